// The currency cell's hidden second editor: it formats and reads the values of cells other than the one
// being edited.
#pragma once

#include "grid_input/CGXBCurrencyEdit.h"

class CGXCaptiveCurEdit : public CGXBCurrencyEdit {
public:
    CGXCaptiveCurEdit() = default;
    ~CGXCaptiveCurEdit() override;
};
