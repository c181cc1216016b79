// The spin edit's arrow buttons. A press clicks at once; while the button stays pressed, each mouse move
// that comes after the repeat interval clicks again: the second click 500 ms after the first, the third
// 150 ms later, then 5 ms sooner each time down to 50 ms. The release adds no click.
#pragma once

#include "grid/cells/CGXButton.h"

#include <functional>

class CGXArrowButton : public CGXButton {
public:
    explicit CGXArrowButton(CGXControl* owner) : CGXButton(owner) {}

    BOOL MouseMove(UINT flags, int x, int y) override;
    BOOL LButtonDown(UINT flags, int x, int y) override;
    BOOL LButtonUp(UINT flags, int x, int y) override;
    // Clicks that come fast are each a press: the second of a pair, which the system calls a double-click,
    // steps as the first did.
    BOOL LButtonDblClk(UINT flags, int x, int y) override { return LButtonDown(flags, x, y); }

    // The repeat's clock in milliseconds (the tick count); tests put their own in its place.
    static std::function<DWORD()>& RepeatClock();
    DWORD GetRepeatInterval() const { return m_nInterval; }

protected:
    DWORD m_dwLastClick = 0;
    DWORD m_nInterval = 500;
};

class CGXUpArrowButton : public CGXArrowButton {
public:
    explicit CGXUpArrowButton(CGXControl* owner) : CGXArrowButton(owner) {}
    // In the current cell only: the face and an arrow pointing up (three rows below 8 pixels, else four).
    void Draw(CDC* dc, BOOL current) override;
};

class CGXDownArrowButton : public CGXArrowButton {
public:
    explicit CGXDownArrowButton(CGXControl* owner) : CGXArrowButton(owner) {}
    // In the current cell only: the face and an arrow pointing down.
    void Draw(CDC* dc, BOOL current) override;
};
