// A numeric field of the date-time edit: digits typed in are collected until the field has all it can hold
// (or the user moves on), then offered to the owner, which stores them or refuses them with a beep.
#pragma once

#include "grid_input/CGXBDTGadget.h"

class CGXBDTNumericGadget : public CGXBDTGadget {
    DECLARE_DYNCREATE(CGXBDTNumericGadget)

public:
    CGXBDTNumericGadget() = default;

    // The digit count follows from the maximum: 1 up to 9, 2 up to 99, 3 up to 999, else 4.
    BOOL Initialise(CGXBDateTimeCtrl* owner, int minimum, int maximum, int initial, BOOL zeroFill, int id);

    void CalcSize(CDC* dc) override;
    void Draw(CDC* dc) override;
    // Losing the highlight commits what was typed.
    BOOL SetSelected(BOOL selected) override;
    void OnKeyDown(UINT key) override;
    void OnChar(UINT character) override;
    void OnCancelMode() override;

    // Offers the typed number to the owner; TRUE when it was stored.
    BOOL Commit();
    BOOL IsTyping() const { return m_typedDigits > 0; }
    int GetTypedValue() const { return m_typed; }
    // Puts a number into the field as typed digits, without committing it.
    void SetTyped(int value, int digits);
    int GetDigits() const { return m_digits; }
    int GetMinimum() const { return m_minimum; }
    int GetMaximum() const { return m_maximum; }
    BOOL IsZeroFill() const { return m_zeroFill; }
    // The number as the field shows it: zero-filled to its digits when asked.
    CString FormatNumber(int number) const;
    // What the field shows now (the typed digits while typing).
    CString GetDisplayText() const { return FormatNumber(IsTyping() ? m_typed : m_value); }

private:
    int m_minimum = 0;
    int m_maximum = 0;
    int m_digits = 1;
    int m_typed = 0;
    int m_typedDigits = 0;
    BOOL m_zeroFill = FALSE;
};
