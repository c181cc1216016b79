// The radio-button cells' group of buttons: one button per non-empty line of the choice list, in a column
// (line i one line high from the top) or in a row at the top. A button is a 12 x 12 picture, 3 pixels into
// its line, with its text 18 pixels into it; the 3-D picture comes from the library's radio bitmap.
#pragma once

#include "platform/base/CString.h"
#include "platform/base/Win32Types.h"
#include "platform/base/WindowTypes.h"

#include <vector>

class CDC;

// The choice list's lines, split at CR and LF, empty lines left out.
std::vector<CString> RadioGroupChoices(const CString& choices);
// The value's index: -1 without a value.
int RadioGroupIndex(const CString& value);
// The height of a line in the dc's font: text height and external leading, 12 at least.
int RadioGroupLineHeight(CDC* dc);
// One button in the line from lineTop to lineBottom, checked or not; `bitmapDC` holds the 3-D pictures
// (unused when flat).
void DrawRadioButton(CDC* dc, int x, int lineTop, int lineBottom, BOOL checked, BOOL threeD, CDC* bitmapDC);
// The group in a column filling the cell, clipped to it; the number of buttons, 0 when the 3-D pictures
// cannot be had.
int DrawRadioGroup(CDC* dc, const RECT& rect, const CString& value, const CString& choices, BOOL threeD);
// The group in a row at the cell's top; each button area is as wide as the font's widest character.
int DrawRadioGroupHorizontal(CDC* dc, const RECT& rect, const CString& value, const CString& choices,
                             BOOL threeD);
// The button whose picture or text holds the point, or -1.
int HitTestRadioGroup(CDC* dc, int left, int top, int right, const CString& choices, POINT point);
int HitTestRadioGroupHorizontal(CDC* dc, int left, int top, int right, const CString& choices, POINT point);
