// The toolkit's multiple-document template: new views in MDI children, docked or floating dockable frames;
// a view moved between the forms with its document and its state; the forms switched by the extended
// system command as the window-mode menu and caption clicks send it.
#include "platform/framework/FrameworkTestSupport.h"

#include "platform/framework/CDocument.h"
#include "platform/framework/CView.h"
#include "toolkit/frames/SECDocTemplateUtils.h"
#include "toolkit/frames/SECDockableFrame.h"
#include "toolkit/frames/SECMDIFrameWnd.h"
#include "toolkit/frames/SECMultiDocTemplate.h"
#include "toolkit/frames/SysCommandEx.h"

using namespace nsSysCommandEx;

namespace {

class TextDoc : public CDocument {
    // The template builds its document, frame and view from the runtime classes given to its
    // constructor, so TextDoc and TextView must be dynamically creatable.
    DECLARE_DYNCREATE(TextDoc)
};
IMPLEMENT_DYNCREATE(TextDoc, CDocument)

constexpr UINT ID_TEXT_REFRESH = 0x8300;

// A view with state of its own that a re-created view would not have.
class TextView : public CView {
    DECLARE_DYNCREATE(TextView)
public:
    void OnDraw(CDC*) override {}
    void OnRefresh() { ++m_nRefreshes; }
    CString m_typed;
    // Counts the ID_TEXT_REFRESH commands that reached this view; the accelerator test reads it to
    // see that a key press arrived as a command.
    int m_nRefreshes = 0;
    DECLARE_MESSAGE_MAP()
};
IMPLEMENT_DYNCREATE(TextView, CView)

BEGIN_MESSAGE_MAP(TextView, CView)
ON_COMMAND(ID_TEXT_REFRESH, OnRefresh)
END_MESSAGE_MAP()

class MultiDocTemplateTest : public fwtest::FrameworkTest {
protected:
    // The order matters: the template is registered before any document is opened, so that
    // CloseAllDocuments can reach its documents, and the main window exists before a test opens
    // its first view.
    void SetUp() override {
        m_template = new SECMultiDocTemplate(320, RUNTIME_CLASS(TextDoc), RUNTIME_CLASS(SECMDIChildWnd),
                                             RUNTIME_CLASS(TextView));
        // Set directly, so no string resource 320 is needed. The second field is the base name of
        // new documents, which get a running number: the first is Text1, the second Text2.
        m_template->m_strDocStrings = u"\nText\nText\n\n\n\n";
        m_template->m_hMenuDockable = ::CreateMenu();
        m_app.AddDocTemplate(m_template);
        m_frame = new SECMDIFrameWnd;
        ASSERT_TRUE(m_frame->Create(nullptr, u"Main", WS_OVERLAPPEDWINDOW, CRect(0, 0, 900, 700)));
        // An MDI child created without a parent takes the application's main window as its parent,
        // so this must be set before the first OpenText.
        m_app.m_pMainWnd = m_frame;
        // Docking needs a dock bar on each side used; the tests below dock at the bottom, top and
        // left.
        m_frame->EnableDocking(CBRS_ALIGN_ANY);
        m_frame->ShowWindow(SW_SHOW);
    }
    // Documents close first, while their frames still have a living main window. The frame object
    // deletes itself with its window, so there is no delete here, and m_pMainWnd is cleared
    // because it would otherwise dangle.
    void TearDown() override {
        m_app.CloseAllDocuments(TRUE);
        m_frame->DestroyWindow();
        m_app.m_pMainWnd = nullptr;
        fwtest::FrameworkTest::TearDown();
    }
    // A new document with its view's own text set.
    TextView* OpenText(const char16_t* typed) {
        CDocument* doc = m_template->OpenDocumentFile(nullptr);
        if (!doc) {
            return nullptr;
        }
        POSITION pos = doc->GetFirstViewPosition();
        // The cast holds because the template creates TextView objects only, and a new document
        // has exactly one. GetNextView also advances pos, which is not needed again.
        auto* view = static_cast<TextView*>(doc->GetNextView(pos));
        view->m_typed = typed;
        return view;
    }
    // Sends the window-mode command for `frame` through the filter that carries it out; pResult's answer.
    LRESULT Apply(CFrameWnd* frame, int target, Record record = Record{}) {
        // The record is a copy: the window and the target are overwritten here, while flags and
        // position set by the caller go through as given.
        record.hWnd = frame->m_hWnd;
        record.nTargetMode = target;
        ScxMsgFilter filter(frame, 257);
        // Neither TRUE nor FALSE, so a filter that leaves the result unwritten fails either
        // expectation.
        LRESULT result = -1;
        // The filter's own return value is kept apart from the answer in result, because the tests
        // check both.
        m_handled = filter.FilterMessage(GetMessageId(), SCX_APPLYMODE, reinterpret_cast<LPARAM>(&record), &result);
        return result;
    }
    // Walks the list until the position becomes null. A count of 1 after a switch shows that the
    // old view was moved, with no second one created beside it.
    static int ViewCount(CDocument* doc) {
        int count = 0;
        for (POSITION pos = doc->GetFirstViewPosition(); pos; doc->GetNextView(pos)) {
            ++count;
        }
        return count;
    }

    CWinApp m_app{u"MultiDocToolkitTest"};
    SECMultiDocTemplate* m_template = nullptr;
    SECMDIFrameWnd* m_frame = nullptr;
    UINT m_handled = 0;
};

TEST_F(MultiDocTemplateTest, NewViewsComeInTheFormAskedForWithTheSharedMenu) {
    EXPECT_TRUE(SECHasMultiDocTemplate());
    TextView* child = OpenText(u"a");
    ASSERT_NE(child, nullptr);
    EXPECT_NE(dynamic_cast<SECMDIChildWnd*>(child->GetParentFrame()), nullptr);

    // The form is read when a view is created, so the change affects the next OpenText and leaves
    // the MDI child opened above alone.
    m_template->m_nNewForm = SECMultiDocTemplate::formDocked;
    TextView* docked = OpenText(u"b");
    ASSERT_NE(docked, nullptr);
    auto* frame = dynamic_cast<SECDockableFrame*>(docked->GetParentFrame());
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(m_template->GetDockSide(frame), SECMultiDocTemplate::sideBottom) << "the first default place";
    EXPECT_EQ(frame->m_hMenu, m_template->m_hMenuDockable);
    EXPECT_EQ(frame->GetFrameResourceID(), 320u);
    CString caption;
    frame->GetWindowTextW(caption);
    // The number runs across the forms: the MDI child took Text1, so the docked document is the
    // template's second.
    EXPECT_EQ(caption, CString(u"Text2"));
    SECDocTemplateUtils utils;
    EXPECT_EQ(utils.FindTemplate(docked->GetDocument(), docked, frame), m_template);
    // The template was constructed with SECMDIChildWnd; with TRUE the utility answers the class of
    // the dockable form instead.
    EXPECT_EQ(utils.GetTemplateFrameClass(m_template, TRUE), RUNTIME_CLASS(SECDockableFrame));

    m_template->m_nNewForm = SECMultiDocTemplate::formFloating;
    TextView* floating = OpenText(u"c");
    ASSERT_NE(floating, nullptr);
    EXPECT_EQ(m_template->GetDockSide(floating->GetParentFrame()), SECMultiDocTemplate::sideFloating);

    // The shared menu is the template's: it outlives the frames.
    m_app.CloseAllDocuments(TRUE);
    // Fails if closing a frame destroys the menu handle it shares with the others, which would
    // leave later dockable frames with a dead menu.
    EXPECT_TRUE(::IsMenu(m_template->m_hMenuDockable));
}

TEST_F(MultiDocTemplateTest, TheTemplatesAcceleratorsWorkWhileADockedFrameHasTheFocus) {
    // FVIRTKEY makes the entry match the virtual key code, and with no modifier flags it stands
    // for F5 pressed alone.
    ACCEL f5{FVIRTKEY, VK_F5, static_cast<WORD>(ID_TEXT_REFRESH)};
    m_template->m_hAccelDockable = ::CreateAcceleratorTableW(&f5, 1);
    m_template->m_nNewForm = SECMultiDocTemplate::formDocked;
    TextView* view = OpenText(u"r");
    ASSERT_NE(view, nullptr);
    CFrameWnd* frame = view->GetParentFrame();
    EXPECT_EQ(frame->GetDefaultAccelerator(), m_template->m_hAccelDockable);
    m_frame->SetActiveDockableFrame(frame);
    view->SetFocus();
    MSG key{view->m_hWnd, WM_KEYDOWN, VK_F5, 0, 0, {}};
    // The key is addressed to the view but offered to its frame, which looks it up in the
    // template's table and sends the command on to the active view. This happens within the call,
    // so the count can be checked at once.
    EXPECT_TRUE(frame->PreTranslateMessage(&key));
    EXPECT_EQ(view->m_nRefreshes, 1);
    ::DestroyAcceleratorTable(m_template->m_hAccelDockable);
    // The docked frame stays open until TearDown, so the template must not go on naming a table
    // that has been destroyed.
    m_template->m_hAccelDockable = nullptr;
}

TEST_F(MultiDocTemplateTest, ToggleMovesTheViewItselfBetweenChildAndDockedFrame) {
    TextView* view = OpenText(u"typed here");
    ASSERT_NE(view, nullptr);
    CDocument* doc = view->GetDocument();
    CFrameWnd* child = view->GetParentFrame();
    // The handle is saved because the child frame object goes away with its window: after the
    // toggle the child pointer must not be used, but the handle can still be tested.
    const HWND childWnd = child->m_hWnd;

    CFrameWnd* docked = m_template->ToggleFrame(child);
    ASSERT_NE(docked, nullptr);
    EXPECT_FALSE(::IsWindow(childWnd)) << "the child is gone";
    EXPECT_EQ(view->GetParentFrame(), docked);
    EXPECT_EQ(docked->GetActiveView(), view);
    EXPECT_EQ(view->GetDocument(), doc);
    EXPECT_EQ(ViewCount(doc), 1);
    EXPECT_EQ(m_frame->GetActiveDockableFrame(), docked);
    EXPECT_EQ(m_template->GetDockSide(docked), SECMultiDocTemplate::sideBottom);

    CFrameWnd* back = m_template->ToggleFrame(docked);
    ASSERT_NE(back, nullptr);
    EXPECT_NE(dynamic_cast<SECMDIChildWnd*>(back), nullptr);
    EXPECT_EQ(view->GetParentFrame(), back);
    EXPECT_EQ(view->m_typed, CString(u"typed here"));
    EXPECT_EQ(m_frame->MDIGetActive(), back);
    EXPECT_EQ(m_frame->GetActiveDockableFrame(), nullptr);
    EXPECT_EQ(m_frame->GetControlBar(0xEA00), nullptr) << "the docked frame's bar went with it";
    // As large as a document window opened now: sized in the whole client, not in what the docked pane left
    // of it.
    CRect backRect, newRect;
    // Measured before another document is opened, so that the new child cannot influence the size
    // being compared.
    back->GetWindowRect(&backRect);
    TextView* another = OpenText(u"another");
    ASSERT_NE(another, nullptr);
    another->GetParentFrame()->GetWindowRect(&newRect);
    EXPECT_EQ(backRect.Size(), newRect.Size());
    CString caption;
    back->GetWindowTextW(caption);
    // The document moved along with its view and keeps its title; a newly opened document would
    // have taken the next number.
    EXPECT_EQ(caption, CString(u"Text1"));

    // Nothing to move: no view, or not a frame of either form.
    auto* empty = new SECMDIChildWnd;
    // Created directly, not through the template, so this child has neither a document nor a view
    // to move.
    ASSERT_TRUE(empty->LoadFrame(0, WS_CHILD | WS_VISIBLE | WS_OVERLAPPEDWINDOW, m_frame, nullptr));
    EXPECT_EQ(m_template->ToggleFrame(empty), nullptr);
    EXPECT_EQ(m_template->ToggleFrame(nullptr), nullptr);
    empty->DestroyWindow();
}

TEST_F(MultiDocTemplateTest, DockFramePlacesAChildOrADockedFrameOnTheSideAsked) {
    TextView* view = OpenText(u"x");
    ASSERT_NE(view, nullptr);
    const SECDockPos pos{0, 0, SECDockPos::newRow};
    // For a bar docked at the left the width counts: 210 is asked for here and measured on the
    // host bar below. The height of 0 is not checked.
    const SECDockSize size{1.0f, CSize(210, 0)};
    CFrameWnd* left = m_template->DockFrame(view->GetParentFrame(), AFX_IDW_DOCKBAR_LEFT, &pos, &size);
    ASSERT_NE(left, nullptr);
    EXPECT_EQ(view->GetParentFrame(), left);
    EXPECT_EQ(m_template->GetDockSide(left), SECMultiDocTemplate::sideLeft);
    auto* bar = static_cast<SECDockableFrame*>(left)->GetHostBar();
    EXPECT_EQ(bar->m_dwStyle & CBRS_ALIGN_ANY, static_cast<DWORD>(CBRS_ALIGN_LEFT));
    CRect rect;
    bar->GetWindowRect(&rect);
    EXPECT_EQ(rect.Width(), 210);

    // Docking an MDI child returns a new frame, whereas docking an already docked one moves it and
    // returns the same pointer, so left stays valid.
    EXPECT_EQ(m_template->DockFrame(left, AFX_IDW_DOCKBAR_TOP), left) << "a docked frame stays itself";
    EXPECT_EQ(m_template->GetDockSide(left), SECMultiDocTemplate::sideTop);
    // Null here means refused, not gone: the frame keeps the top side it had before the call.
    EXPECT_EQ(m_template->DockFrame(left, 1234), nullptr) << "not a dock bar";
    EXPECT_EQ(m_template->GetDockSide(left), SECMultiDocTemplate::sideTop);
}

TEST_F(MultiDocTemplateTest, TheModeCommandSwitchesFormsAndTheViewSurvivesEach) {
    TextView* view = OpenText(u"kept");
    ASSERT_NE(view, nullptr);
    struct Step {
        int target;
        int side; // the dock side after it; -1: an MDI child
        bool maximised;
    };
    // The steps run in this order on one view, and each starts from the form the previous one
    // left. ModeDocked expects the left side only because ModeDockedLeft came before the floating
    // step, so reordering rows changes the expected sides.
    const Step steps[] = {
        {-1, SECMultiDocTemplate::sideBottom, false},       // the default from a child: docked
        {ModeDockedTop, SECMultiDocTemplate::sideTop, false},
        {ModeDockedLeft, SECMultiDocTemplate::sideLeft, false},
        {ModeFloating, SECMultiDocTemplate::sideFloating, false},
        {ModeDocked, SECMultiDocTemplate::sideLeft, false}, // docked again where it was
        {-1, -1, false},                                    // the default from a docked frame: child
        {ModeFloating, SECMultiDocTemplate::sideFloating, false},
        {ModeMDIMaximized, -1, true},
        {ModeMDIRestored, -1, false},
    };
    for (const Step& step : steps) {
        // Fetched anew for each step, since a switch between the forms replaces the frame and a
        // pointer kept from an earlier step may be dead.
        CFrameWnd* before = view->GetParentFrame();
        EXPECT_EQ(Apply(before, step.target), TRUE) << step.target;
        EXPECT_EQ(m_handled & 15u, 15u);
        CFrameWnd* after = view->GetParentFrame();
        ASSERT_NE(after, nullptr);
        EXPECT_EQ(view->m_typed, CString(u"kept"));
        EXPECT_EQ(ViewCount(view->GetDocument()), 1);
        if (step.side < 0) {
            EXPECT_NE(dynamic_cast<SECMDIChildWnd*>(after), nullptr) << step.target;
            // IsZoomed returns a BOOL, in which any nonzero value means true, so it is reduced to
            // a bool before the comparison.
            EXPECT_EQ(after->IsZoomed() != FALSE, step.maximised) << step.target;
        } else {
            EXPECT_EQ(m_template->GetDockSide(after), step.side) << step.target;
        }
    }
    // Destroying the old frame must not close the document, although in a normal close the last
    // frame takes its document with it.
    EXPECT_EQ(m_app.GetOpenDocumentCount(), 1);
}

TEST_F(MultiDocTemplateTest, AFloatingFrameComesUpWhereTheChildWasAndTheRecordCanPlaceIt) {
    TextView* view = OpenText(u"p");
    ASSERT_NE(view, nullptr);
    CFrameWnd* child = view->GetParentFrame();
    child->SetWindowPos(nullptr, 40, 30, 300, 200, SWP_NOZORDER);
    CRect was;
    // SetWindowPos took coordinates relative to the MDI client, while GetWindowRect gives screen
    // coordinates, which can be compared with those of a floating window.
    child->GetWindowRect(&was);
    ASSERT_EQ(Apply(child, ModeFloating), TRUE);
    // The view's parent is the dockable frame; the parent frame of that is the window that floats
    // it, whose position is what counts.
    CFrameWnd* floating = view->GetParentFrame()->GetParentFrame();
    CRect now;
    floating->GetWindowRect(&now);
    EXPECT_EQ(now.TopLeft(), was.TopLeft());

    Record place;
    place.dwFlags = 1;
    place.x = 120;
    place.y = 90;
    // The frame is floating already, so only its place changes. The floating pointer is read again
    // afterwards, which relies on the window being moved and not created anew.
    ASSERT_EQ(Apply(view->GetParentFrame(), ModeFloating, place), TRUE);
    floating->GetWindowRect(&now);
    EXPECT_EQ(now.TopLeft(), CPoint(120, 90));
}

TEST_F(MultiDocTemplateTest, ACommandWithoutATemplateOrAViewChangesNothing) {
    auto* plain = new SECMDIChildWnd;
    ASSERT_TRUE(plain->LoadFrame(0, WS_CHILD | WS_VISIBLE | WS_OVERLAPPEDWINDOW, m_frame, nullptr));
    EXPECT_EQ(Apply(plain, ModeDocked), FALSE);
    // Without a template the filter reports nothing handled, besides answering FALSE.
    EXPECT_EQ(m_handled, 0u);
    EXPECT_TRUE(::IsWindow(plain->m_hWnd));
    plain->DestroyWindow();
    // A side that is no mode is refused by a frame that has a template.
    TextView* view = OpenText(u"q");
    ASSERT_NE(view, nullptr);
    CFrameWnd* child = view->GetParentFrame();
    // FALSE and not the initial -1: the filter did answer, and the view below is still in the same
    // child.
    EXPECT_EQ(Apply(child, 42), FALSE);
    EXPECT_EQ(view->GetParentFrame(), child);
}

} // namespace
