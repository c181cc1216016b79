// Text whose font is turned: the font selected in the DC (its escapement) turns it; this places the turned
// run in the rectangle as the format's alignment asks (DT_CENTER or DT_RIGHT, DT_VCENTER or DT_BOTTOM), clipped
// to the clip rectangle or else to the rectangle.
#pragma once

#include "grid/runtime/GridFeatureInterfaces.h"

class CGXDrawRotatedTextImp : public CGXAbstractDrawRotatedTextImp {
public:
    // A length of -1 takes the whole zero-terminated text; the orientation is in tenths of a degree. 0.
    int DrawRotatedText(CDC* dc, LPCTSTR text, int length, int left, int top, int right, int bottom, UINT format,
                        LONG orientation, const RECT* clip) override;
};

void InstallDrawRotatedText();
