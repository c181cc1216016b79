// A frame window that keeps its placement in the profile section "Window size": the normal rectangle,
// whether it was minimised or maximised, optionally the maximised position, and the control-bar state.
// The placement is applied at the first activation and stored when the window is destroyed.
#pragma once

#include "platform/framework/CFrameWnd.h"

#include <vector>

class CPersistentFrame : public CFrameWnd {
    DECLARE_DYNAMIC(CPersistentFrame)

public:
    CPersistentFrame();
    ~CPersistentFrame() override = default;

    // 1: restore only the stored position and keep the current size.
    void SetKeepCurrentSize(BOOL flag) { m_keepCurrentSize = flag; }
    // 1: store and restore the maximised position too.
    void SetSaveMaxPosition(BOOL flag) { m_saveMaxPosition = flag; }

    void ActivateFrame(int nCmdShow = -1) override;

    static const TCHAR s_profileSection[];

protected:
    void OnDestroy();
    // The docking state of the control bars, under the application's profile name.
    void LoadControlBarState();
    void SaveControlBarState();

    int m_frameWidth = 0;
    int m_frameHeight = 0;
    int m_firstActivation = 1;
    int m_keepCurrentSize = 0;
    int m_saveMaxPosition = 0;

    DECLARE_MESSAGE_MAP()
};

// The numbers of a stored "Rect" value, read at the four-character fields the writer's "%04d" gives; a
// wider number (a position left of the primary screen) still reads whole.
std::vector<int> ParsePlacementNumbers(const CString& text);

// What a frame's stored "Rect" gives: the normal rectangle (numbers missing read as 0; one with no width or
// height is the default's) and the maximised position (0, 0 unless stored; a negative coordinate reads as 0).
struct StoredFramePlacement {
    CRect normal;
    POINT maxPosition{0, 0};
};
StoredFramePlacement ReadFramePlacement(const CString& text);

// A window's rectangle moved, and shrunk where it is larger, so that the whole of it is within `work`: a
// frame sized to its form, or stored on a larger screen, would run off a small one, status bar and all.
CRect KeepWithinWorkArea(const CRect& window, const CRect& work);
// The screen's work area (SPI_GETWORKAREA).
CRect WorkArea();

// The placement a frame stored in the profile `section` (WriteFramePlacementToProfile), put into `wp` (the
// frame's current one): the normal rectangle (`fallback` when none is stored; with `keepCurrentSize` only its
// corner, the size kept; kept within the work area), minimised or maximised, the maximised position. Answers
// the command to show the frame with.
int ReadFramePlacementFromProfile(LPCTSTR section, WINDOWPLACEMENT& wp, const CRect& fallback,
                                  BOOL keepCurrentSize = FALSE);
// Stores the frame's placement in the profile `section`, with its maximised position when `saveMaxPosition`;
// false when the frame has none to store.
BOOL WriteFramePlacementToProfile(LPCTSTR section, CWnd& frame, BOOL saveMaxPosition = FALSE);
