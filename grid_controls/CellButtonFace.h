// What the cell controls' small buttons share: the button face and the black pixels of their glyphs.
#pragma once

#include "platform/base/CRect.h"

class CDC;
class CGXButton;

// The face in the button colour inside a raised edge, sunken when pressed.
void DrawCellButtonFace(CDC* dc, const CRect& rect, BOOL pressed);
// A button looks pressed only in the current cell, while it is its owner's active child and held down.
BOOL CellButtonLooksPressed(const CGXButton& button, BOOL current);
// A black block of a glyph, cut to the button.
void FillGlyphBlock(CDC* dc, const CRect& button, int x, int y, int width, int height);
