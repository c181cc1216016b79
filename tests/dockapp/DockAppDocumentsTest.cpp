// The multiple-document docking application's documents moved between the window forms by the window-mode
// command: an MDI child docked, floated and made a child again keeps its view, its document and its text; a
// document docked below a log floating inside the main window leaves the documents' area drawn right; and
// documents docked when the frame closes leave no bars behind in the saved layout, which comes back.
#include "DockAppDocuments.h"
#include "DockAppMdi.h"

#include "platform/display/DisplayBackend.h"
#include "platform/framework/FrameworkTestSupport.h"
#include "toolkit/captions/SECCaptionControlMsgFilter.h"
#include "toolkit/frames/SECDocTemplateUtils.h"
#include "toolkit/frames/ScxButtonMsgFilter.h"
#include "toolkit/frames/SysCommandEx.h"

#include <algorithm>

namespace dockapp {
namespace {

using namespace nsSysCommandEx;

class DockAppDocumentsTest : public fwtest::FrameworkTest {
protected:
    void SetUp() override {
        m_app.WriteProfileInt(u"DockApp MDI Layout-Summary", u"Bars", 0); // no saved layout: the default
        Open();
    }
    void TearDown() override {
        if (m_frame) {
            m_frame->DestroyWindow();
        }
        m_app.m_pMainWnd = nullptr;
        fwtest::FrameworkTest::TearDown();
    }
    void Open() {
        m_frame = OpenDockAppMdiFrame();
        ASSERT_NE(m_frame, nullptr);
    }
    // The window-mode command for the view's frame, as the frame's filters carry it out when the mode menu,
    // the mode button or a caption click sends it; whether a frame resulted.
    static LRESULT SwitchMode(CView* view, int mode) {
        CFrameWnd* frame = view->GetParentFrame();
        Record record;
        record.hWnd = frame->m_hWnd;
        record.nTargetMode = mode;
        ScxMsgFilter filter(frame, 257);
        LRESULT result = FALSE;
        filter.FilterMessage(GetMessageId(), SCX_APPLYMODE, reinterpret_cast<LPARAM>(&record), &result);
        return result;
    }
    // A window's rectangle in the frame's client coordinates.
    CRect InFrame(HWND hwnd) const {
        CRect r;
        ::GetWindowRect(hwnd, &r);
        m_frame->ScreenToClient(&r);
        return r;
    }

    CWinApp m_app{u"DockApp"};
    DockAppMdiFrame* m_frame = nullptr;
};

TEST_F(DockAppDocumentsTest, ADocumentGoesDockedFloatingAndBackToAChildWithItsViewAndText) {
    ASSERT_EQ(m_frame->m_documents.size(), 3u);
    CView* view = m_frame->m_documents.front()->GetActiveView();
    ASSERT_NE(view, nullptr);
    auto* note = dynamic_cast<NoteDocument*>(view->GetDocument());
    ASSERT_NE(note, nullptr);
    const CString text = note->m_text;
    SECMultiDocTemplate* pTemplate = DocumentTemplate();

    ASSERT_TRUE(SwitchMode(view, -1)) << "the default from a child: docked";
    auto* docked = dynamic_cast<SECDockableFrame*>(view->GetParentFrame());
    ASSERT_NE(docked, nullptr);
    EXPECT_EQ(pTemplate->GetDockSide(docked), SECMultiDocTemplate::sideBottom);
    EXPECT_EQ(m_frame->m_documents.size(), 2u) << "the child is gone";
    EXPECT_TRUE(SECIsFullyVisible(view));
    CString caption;
    docked->GetWindowTextW(caption);
    EXPECT_EQ(caption, CString(u"Survey"));
    // The docked document does not cover the documents' area.
    CRect bar;
    CRect client;
    CRect overlap;
    docked->GetHostBar()->GetWindowRect(&bar);
    ::GetWindowRect(m_frame->m_hWndMDIClient, &client);
    EXPECT_FALSE(overlap.IntersectRect(&bar, &client));

    ASSERT_TRUE(SwitchMode(view, ModeFloating));
    EXPECT_EQ(pTemplate->GetDockSide(view->GetParentFrame()), SECMultiDocTemplate::sideFloating);
    EXPECT_TRUE(SECIsFullyVisible(view));

    ASSERT_TRUE(SwitchMode(view, ModeMDIChild));
    ASSERT_EQ(m_frame->m_documents.size(), 3u);
    DocumentFrame* child = m_frame->m_documents.back();
    EXPECT_EQ(child->GetActiveView(), view);
    EXPECT_EQ(m_frame->MDIGetActive(), child);
    EXPECT_EQ(view->GetDocument(), note);
    EXPECT_EQ(note->m_text, text);
    child->GetWindowTextW(caption);
    EXPECT_EQ(caption, CString(u"Survey"));
    EXPECT_EQ(m_frame->GetControlBar(0xEA00), nullptr) << "the docked form's bar went with it";
}

// The whole path a user takes: a click on the document's window-mode caption button docks it.
TEST_F(DockAppDocumentsTest, AClickOnTheModeButtonDocksTheDocument) {
    DocumentFrame* child = m_frame->m_documents.front();
    CView* view = child->GetActiveView();
    m_frame->MDIActivate(child);
    child->SendMessageW(WM_NCPAINT, 1, 0);
    auto* mode = dynamic_cast<SECCaptionControlMsgFilter*>(child->m_filters.Find(SEC_FILTER_MODE_BUTTON));
    ASSERT_NE(mode, nullptr);
    ASSERT_FALSE(mode->m_rect.IsRectEmpty());
    CRect window;
    child->GetWindowRect(&window);
    const CPoint click = mode->m_rect.CenterPoint() + window.TopLeft();
    DisplayInjectMouse(WM_LBUTTONDOWN, click);
    DisplayInjectMouse(WM_LBUTTONUP, click);
    fwtest::DrainQueue();
    auto* docked = dynamic_cast<SECDockableFrame*>(view->GetParentFrame());
    ASSERT_NE(docked, nullptr) << "still an MDI child";
    EXPECT_NE(DocumentTemplate()->GetDockSide(docked), SECMultiDocTemplate::sideFloating);
    EXPECT_EQ(m_frame->m_documents.size(), 2u);
}

// The document on top shows its title and its notes once the frame has painted, though its window showed
// before the document had them: two lines of text at least, not "Untitled" alone.
TEST_F(DockAppDocumentsTest, TheDocumentOnTopShowsItsTitleAndNotesOnceOpened) {
    auto* child = dynamic_cast<DocumentFrame*>(m_frame->MDIGetActive());
    ASSERT_NE(child, nullptr);
    CView* view = child->GetActiveView();
    ASSERT_NE(view, nullptr);
    fwtest::DrainQueue();
    m_frame->UpdateWindow();
    CRect client;
    view->GetClientRect(&client);
    // Bands of rows with dark pixels, told apart by the blank rows between them.
    int lines = 0;
    bool inLine = false;
    for (int y = 0; y < client.bottom; ++y) {
        bool dark = false;
        for (int x = 0; x < client.right && !dark; ++x) {
            dark = GetRValue(::DisplayGetPixel(view->m_hWnd, x, y)) < 128;
        }
        lines += dark && !inLine ? 1 : 0;
        inLine = dark;
    }
    EXPECT_GE(lines, 2);
}

// A document docked at the bottom takes the documents' area up past the bottom of the log floated inside it:
// the area's sunken edge is drawn across the log there, and stays so when the log docks again (a strip of the
// log's colour stayed on it until the frame was minimised and restored).
TEST_F(DockAppDocumentsTest, TheDocumentsAreaDrawsItsEdgeAcrossALogFloatedInsideIt) {
    PanelBar& log = m_frame->m_log;
    auto expectEdge = [this](const CRect& span, const char* when) {
        const CRect area = InFrame(m_frame->m_hWndMDIClient);
        m_frame->UpdateWindow();
        fwtest::DrainQueue();
        int wrong = 0;
        for (int x = std::max(span.left, area.left + 2); x < std::min(span.right, area.right - 2); ++x) {
            wrong += ::DisplayGetPixel(m_frame->m_hWnd, x, area.bottom - 1) != ::GetSysColor(COLOR_3DHILIGHT);
            wrong += ::DisplayGetPixel(m_frame->m_hWnd, x, area.bottom - 2) != ::GetSysColor(COLOR_3DLIGHT);
        }
        EXPECT_EQ(wrong, 0) << when;
    };
    log.SendMessageW(WM_COMMAND, ID_SEC_MDIFLOAT);
    ASSERT_TRUE(log.IsMDIFloating());
    CFrameWnd* host = log.GetParentFrame();
    m_frame->MDIActivate(host);
    m_frame->UpdateWindow();
    ASSERT_TRUE(SwitchMode(m_frame->m_documents.front()->GetActiveView(), -1)) << "docked at the bottom";
    const CRect below = InFrame(host->m_hWnd);
    ASSERT_GT(below.bottom, InFrame(m_frame->m_hWndMDIClient).bottom)
        << "the log's host reaches past the area";
    expectEdge(below, "across the floating log");
    log.SendMessageW(WM_COMMAND, ID_SEC_MDIFLOAT);
    ASSERT_FALSE(log.IsFloating());
    expectEdge(below, "where the log was");
}

// The rest of the layout comes back as it was left (the docked document's place made it refused whole). A
// dockable frame floating on its own is not part of the layout: the properties pane comes back where the
// program makes it.
TEST_F(DockAppDocumentsTest, DocumentsDockedAtCloseLeaveNoBarsInTheNextLayout) {
    CView* view = m_frame->m_documents.back()->GetActiveView();
    ASSERT_TRUE(SwitchMode(view, ModeDockedLeft));
    ASSERT_NE(m_frame->GetControlBar(0xEA00), nullptr);
    m_frame->FloatControlBarEx(&m_frame->m_log, 420, 330);
    m_frame->FloatControlBarEx(m_frame->m_pProperties->GetHostBar(), 300, 300);
    m_frame->SendMessageW(WM_CLOSE);
    fwtest::DrainQueue();
    Open();
    EXPECT_EQ(m_frame->GetControlBar(0xEA00), nullptr);
    EXPECT_EQ(m_frame->m_documents.size(), 3u);
    EXPECT_EQ(m_app.GetOpenDocumentCount(), 3);
    EXPECT_TRUE(m_frame->m_log.IsFloating()) << "the layout left";
    EXPECT_FALSE(m_frame->m_pProperties->GetHostBar()->IsFloating());
}

} // namespace
} // namespace dockapp
