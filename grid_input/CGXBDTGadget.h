// A windowless piece of the date-time edit: a field, a piece of text between fields, or a button. Gadgets draw
// into their owner's DC, take the keys while they have the focus and the mouse when hit, and tell their owner
// of every change as a notification (code, gadget id, value); the owner does the date arithmetic.
#pragma once

#include "grid_input/GridDateTimeDefs.h"
#include "platform/base/CObject.h"
#include "platform/base/CRect.h"
#include "platform/base/CString.h"
#include "platform/gdi/GdiTypes.h"

class CDC;
class CGXBDateTimeCtrl;

class CGXBDTGadget : public CObject {
    DECLARE_DYNCREATE(CGXBDTGadget)

public:
    CGXBDTGadget() = default;
    ~CGXBDTGadget() override;
    CGXBDTGadget(const CGXBDTGadget&) = delete;
    CGXBDTGadget& operator=(const CGXBDTGadget&) = delete;

    BOOL Initialise(CGXBDateTimeCtrl* owner, int id);

    // Sets the rectangle's size at the origin; a bottom of -1 asks for the owner's full height.
    virtual void CalcSize(CDC* dc);
    virtual void Draw(CDC* dc);
    // FALSE for a gadget that cannot take the focus.
    virtual BOOL SetSelected(BOOL selected);
    virtual void OnKeyDown(UINT key);
    virtual void OnChar(UINT character);
    virtual void OnLButtonDown(UINT flags, int x, int y);
    virtual void OnLButtonUp(UINT flags, int x, int y);
    virtual void OnMouseMove(UINT flags, int x, int y);
    virtual void OnCancelMode();
    virtual void OnTimer();
    virtual void OnSysColorChange();

    DWORD GetStyle() const { return m_style; }
    void SetStyle(DWORD style) { m_style = style; }
    int GetID() const { return m_id; }
    int GetValue() const { return m_value; }
    void SetValue(int value) { m_value = value; }
    const CRect& GetRect() const { return m_rect; }
    void SetRect(const RECT& rect) { m_rect = rect; }
    BOOL IsSelected() const { return m_selected; }
    CGXBDateTimeCtrl* GetOwner() const { return m_owner; }

    // The owner's answer to the notification.
    BOOL Notify(int code, int id, int value);
    void Invalidate(BOOL update);
    void CaptureMouse(BOOL capture);
    COLORREF GetBkColor() const;

    // A thread timer of the gadget (a running one is replaced); its ticks reach OnTimer.
    void StartTimer(UINT elapse);
    void StopTimer();
    BOOL HasTimer() const { return m_timer != 0; }

protected:
    // Text measured and drawn as the fields show it.
    static CSize MeasureGadgetText(CDC* dc, const CString& text);

    CRect m_rect;
    BOOL m_selected = FALSE;
    DWORD m_style = kGadgetTakesFocus;
    int m_id = kGadgetStatic;
    int m_value = 0;
    CGXBDateTimeCtrl* m_owner = nullptr;

private:
    static void CALLBACK GadgetTimerProc(HWND, UINT, UINT_PTR timer, DWORD);
    UINT_PTR m_timer = 0;
};

// Text between the fields.
class CGXBDTStaticGadget : public CGXBDTGadget {
    DECLARE_DYNCREATE(CGXBDTStaticGadget)

public:
    CGXBDTStaticGadget() { m_style = 0; }

    BOOL Initialise(CGXBDateTimeCtrl* owner, const CString& text, int id = kGadgetStatic);
    CString GetText() const { return m_text; }

    void CalcSize(CDC* dc) override;
    void Draw(CDC* dc) override;

private:
    CString m_text;
};
