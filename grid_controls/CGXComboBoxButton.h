// The drop-down buttons of the combobox cells: the button face with the library's drop-down arrow. The
// grid-drawn combobox shows its button in the current cell, the combobox-window cell while its own window
// (which has a button of its own) is not shown; other cells show one only when the owner asks for a button
// in every cell (the flag the owner hands over).
#pragma once

#include "grid/cells/CGXButton.h"

class CGXComboBoxButton : public CGXButton {
public:
    // `everyCell`, when given, is the owner's flag for a button in every cell; it outlives the button.
    explicit CGXComboBoxButton(CGXControl* owner, const BOOL* everyCell = nullptr)
        : CGXButton(owner), m_pEveryCell(everyCell) {}

    void Draw(CDC* dc, BOOL current) override;

protected:
    BOOL ShownInEveryCell() const { return m_pEveryCell && *m_pEveryCell; }
    // The face and the arrow centred in it.
    void DrawArrowFace(CDC* dc, BOOL current);

    const BOOL* m_pEveryCell;
};

class CGXComboBoxWndButton : public CGXComboBoxButton {
public:
    explicit CGXComboBoxWndButton(CGXControl* owner, const BOOL* everyCell = nullptr)
        : CGXComboBoxButton(owner, everyCell) {}

    void Draw(CDC* dc, BOOL current) override;
};
