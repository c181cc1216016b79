// A small four-function calculator that draws itself: a display line over twenty buttons, worked by the mouse
// and the keyboard. It keeps an accumulator, one pending operation and the text being entered; an error
// (division by zero, a result too long to show) lasts until C or CE.
#pragma once

#include "grid_input/CGXBCalcBtn.h"
#include "platform/framework/CGdiObject.h"
#include "platform/framework/CWnd.h"

#include <memory>
#include <vector>

class CGXBCalculator : public CWnd {
    DECLARE_DYNAMIC(CGXBCalculator)

public:
    using CGXBCalcBtnArray = std::vector<std::unique_ptr<CGXBCalcBtn>>;

    // The operation codes.
    enum Operation {
        kNoOperation = 0, kMultiply = 1, kAdd = 2, kSubtract = 3, kDivide = 4, kPercent = 5, kEquals = 6,
        kClearAll = 7, kClearEntry = 8, kDigit0 = 9, kDigit9 = 18, kDecimalPoint = 19, kBackspace = 20,
    };
    // The window style bits the calculator reads.
    static constexpr DWORD kRaisedBorder = 0x1;
    static constexpr DWORD kEtchedTop = 0x2;
    static constexpr DWORD kPopupStyle = 0x10;
    // The state flags.
    static constexpr DWORD kTracking = 0x1;
    static constexpr DWORD kPreset = 0x4;
    static constexpr DWORD kError = 0x8;

    CGXBCalculator();
    ~CGXBCalculator() override;

    virtual BOOL CreateButtons(CWnd* owner);
    virtual BOOL CreateDisplayFont(CWnd* owner);
    // FALSE for a code outside the table and for what cannot be taken now (it beeps).
    virtual BOOL DoOperation(int code);
    virtual CString GetDecimalPoint();
    virtual UINT GetClassStyle() { return 0; }
    virtual void DrawCalculator(CDC* dc);

    BOOL CreateCalculatorWindow(DWORD exStyle, DWORD style, int x, int y, CWnd* owner, HMENU id,
                                LPVOID param = nullptr);
    void SetValue(double value);
    double GetValue() const { return m_value; }
    void ResetCalculator();
    // Shows the button pressed, runs its operation and shows it released.
    void PressButton(int index);
    static CSize CalcButtonSize(int dluX, int dluY, HFONT font);

    // What the display shows.
    CString GetDisplayText();
    const CString& GetEntryText() const { return m_strEntry; }
    BOOL IsError() const { return (m_dwState & kError) != 0; }
    int GetPendingOperation() const { return m_nPendingOperation; }
    int GetDisplayCapacity() const { return m_nDisplayCapacity; }
    int GetButtonCount() const { return static_cast<int>(m_buttons.size()); }
    CGXBCalcBtn* GetButton(int index) const { return m_buttons[static_cast<size_t>(index)].get(); }
    const CRect& GetDisplayRect() const { return m_displayRect; }
    // The button under a client point, or -1.
    int ButtonFromPoint(CPoint point) const;

protected:
    BOOL EnterDigit(int digit);
    BOOL EnterDecimalPoint();
    BOOL EnterBackspace();
    BOOL Calculate(int code);
    void UpdateDisplayFromValue();
    // Places the display and the buttons; the client size they need.
    CSize Layout(DWORD style);
    void InvalidateDisplay();
    void InvalidateButton(int index);
    void Beep();
    void LoadEnterBitmap();

    void OnPaint();
    void OnNcCalcSize(BOOL calcValidRects, NCCALCSIZE_PARAMS* params);
    void OnNcPaint();
    void OnSysColorChange();
    void OnLButtonDown(UINT flags, CPoint point);
    void OnMouseMove(UINT flags, CPoint point);
    void OnLButtonUp(UINT flags, CPoint point);
    void OnCancelMode();
    UINT OnGetDlgCode();
    void OnChar(UINT character, UINT repeat, UINT flags);
    void OnKeyDown(UINT key, UINT repeat, UINT flags);
    DECLARE_MESSAGE_MAP()

    DWORD m_dwState = 0;
    double m_value = 0.0;
    int m_nPendingOperation = kNoOperation;
    BOOL m_bNewNumber = TRUE;
    int m_nMaxFractionDigits = 15;
    // Until the layout measures the display, no more than the longest entry.
    int m_nDisplayCapacity = 16;
    CRect m_displayRect;
    CString m_strEntry;
    CString m_strDecimalPoint;
    CFont m_buttonFont;
    CFont m_displayFont;
    HBITMAP m_hEnterBitmap = nullptr;
    int m_nButtonWidth = 0;
    int m_nButtonHeight = 0;
    int m_nTopMargin = 1;
    int m_nLeftMargin = 4;
    int m_nRowGap = 1;
    int m_nColumnGap = 0;
    int m_nTrackedButton = -1;
    CGXBCalcBtnArray m_buttons;
};
