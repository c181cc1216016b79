// One button of the calculator: its label or picture, the typed characters and the key that press it, its
// width in button columns, its place and state, and the operation it stands for.
#pragma once

#include "platform/base/CObject.h"
#include "platform/base/CRect.h"
#include "platform/base/CString.h"
#include "platform/base/WindowTypes.h"

class CDC;

class CGXBCalcBtn : public CObject {
public:
    // The state bits.
    static constexpr int kPressed = 0x1;
    static constexpr int kStartsRow = 0x2;

    struct Attributes {
        HFONT font = nullptr;
        // The picture drawn before the label; null for none.
        HBITMAP* bitmap = nullptr;
        COLORREF textColor = 0;
        DWORD reserved = 0;
    };

    CGXBCalcBtn(const Attributes& attributes, LPCTSTR label, LPCTSTR keys, int virtualKey, int columns,
                BOOL startsRow, int operation);

    virtual void Draw(CDC* dc);

    BOOL IsPressed() const { return (m_state & kPressed) != 0; }
    void SetPressed(BOOL pressed) { m_state = pressed ? (m_state | kPressed) : (m_state & ~kPressed); }
    BOOL StartsRow() const { return (m_state & kStartsRow) != 0; }

    Attributes m_attributes;
    CString m_label;
    // Lower case.
    CString m_keys;
    int m_virtualKey = 0;
    int m_columns = 1;
    CRect m_rect;
    int m_state = 0;
    int m_operation = 0;
};
