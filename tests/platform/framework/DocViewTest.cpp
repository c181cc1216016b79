/*
 * Runs a small single-document application through the framework and checks how document, frame
 * and view are created, updated, laid out, saved and closed. The test classes append a line to one
 * shared event log when they are constructed, created, updated or sent a command, and the tests
 * compare that log with the expected order, clearing it before the step they look at. Bars and
 * controls made for the tests take part in layout and idle updates as real ones would. The fixture
 * supplies the template string and answers message boxes, so prompts can be counted and steered
 * without a user.
 */
#include "FrameworkTestSupport.h"

#include "platform/display/MessageBox.h"

#include <functional>
#include <string>
#include <vector>

using namespace fwtest;

namespace {

#define IDR_TESTFRAME 300
// Who maps an ID decides what it tests. ROUTE is handled by all four targets, ONLY_APP and
// COMMAND_ONLY by the application alone, and NO_HANDLER by nobody. DOC_DISABLES and CHECKED have
// just an update handler in the document, while CONTINUE has one in the document and one in the
// application.
#define ID_TEST_ROUTE 400
#define ID_TEST_ONLY_APP 401
#define ID_TEST_DOC_DISABLES 402
#define ID_TEST_CHECKED 403
#define ID_TEST_NO_HANDLER 404
#define ID_TEST_COMMAND_ONLY 405
#define ID_TEST_CONTINUE 406
// Must differ from AFX_IDW_PANE_FIRST, the ID of the view, because the layout gives that child
// whatever room the bars leave.
#define IDW_TEST_BAR 0xE810

// Global because the framework itself constructs document, frame and view from their runtime
// classes, which leaves no way to hand them a log.
std::vector<std::string> g_events;

class TestApp : public CWinApp {
public:
    TestApp() : CWinApp(u"FrameworkTest") {}
    BOOL OnRoute(UINT) {
        g_events.push_back("app");
        // FALSE means the command is not finished, so routing goes on to the next target; TRUE
        // would end it here. The other OnRoute handlers do the same.
        return FALSE;
    }
    void OnOnlyApp() { g_events.push_back("app only"); }
    void OnUpdateContinue(CCmdUI* ui) {
        g_events.push_back("app update");
        // The document has passed this update on, so the state set here is the one the control
        // ends up with.
        ui->Enable(FALSE);
    }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(TestApp, CWinApp)
ON_COMMAND_EX(ID_TEST_ROUTE, OnRoute)
ON_COMMAND(ID_TEST_ONLY_APP, OnOnlyApp)
ON_COMMAND(ID_TEST_COMMAND_ONLY, OnOnlyApp)
ON_UPDATE_COMMAND_UI(ID_TEST_CONTINUE, OnUpdateContinue)
END_MESSAGE_MAP()

class TestDoc : public CDocument {
    DECLARE_DYNCREATE(TestDoc)

public:
    TestDoc() { g_events.push_back("doc constructed"); }
    ~TestDoc() override { g_events.push_back("doc destroyed"); }
    BOOL OnNewDocument() override {
        g_events.push_back("doc new");
        return CDocument::OnNewDocument();
    }
    // Reading must follow the order of writing, since the archive holds the bare values without
    // names.
    void Serialize(CArchive& ar) override {
        if (ar.IsStoring()) {
            ar << m_text << m_number;
        } else {
            ar >> m_text >> m_number;
        }
    }
    BOOL OnRoute(UINT) {
        g_events.push_back("doc");
        return FALSE;
    }
    void OnUpdateDisables(CCmdUI* ui) { ui->Enable(FALSE); }
    void OnUpdateChecked(CCmdUI* ui) { ui->SetCheck(1); }
    void OnUpdateContinue(CCmdUI* ui) {
        g_events.push_back("doc update");
        ui->ContinueRouting(); // lets the targets after this one decide
    }
    CString m_text;
    int m_number = 0;
    DECLARE_MESSAGE_MAP()
};

IMPLEMENT_DYNCREATE(TestDoc, CDocument)

BEGIN_MESSAGE_MAP(TestDoc, CDocument)
ON_COMMAND_EX(ID_TEST_ROUTE, OnRoute)
ON_UPDATE_COMMAND_UI(ID_TEST_DOC_DISABLES, OnUpdateDisables)
ON_UPDATE_COMMAND_UI(ID_TEST_CHECKED, OnUpdateChecked)
ON_UPDATE_COMMAND_UI(ID_TEST_CONTINUE, OnUpdateContinue)
END_MESSAGE_MAP()

class TestView : public CView {
    DECLARE_DYNCREATE(TestView)

public:
    TestView() { g_events.push_back("view constructed"); }
    ~TestView() override { g_events.push_back("view destroyed"); }
    void OnDraw(CDC*) override {}
    void OnInitialUpdate() override {
        // Notes whether the document is already attached, since a view may rely on it from its
        // initial update on.
        g_events.push_back(std::string("view initial update, doc ") + (GetDocument() ? "set" : "missing"));
        CView::OnInitialUpdate();
    }
    void OnUpdate(CView* sender, LPARAM hint, CObject* object) override {
        // The initial update also arrives here, with hint 0. Leaving it out keeps the log to the
        // hints a test sends itself.
        if (hint != 0) {
            g_events.push_back("view update " + std::to_string(hint));
        }
        CView::OnUpdate(sender, hint, object);
    }
    int OnCreate(LPCREATESTRUCT cs) {
        g_events.push_back("view created");
        return CView::OnCreate(cs);
    }
    BOOL OnRoute(UINT) {
        g_events.push_back("view");
        return FALSE;
    }
    DECLARE_MESSAGE_MAP()
};

IMPLEMENT_DYNCREATE(TestView, CView)

BEGIN_MESSAGE_MAP(TestView, CView)
ON_WM_CREATE()
ON_COMMAND_EX(ID_TEST_ROUTE, OnRoute)
END_MESSAGE_MAP()

// A bar along the top edge: takes 20 pixels in the layout and updates its child controls at idle time,
// against the frame, as the framework's bars do.
class TestBar : public CWnd {
public:
    LRESULT OnSizeParent(WPARAM, LPARAM lParam) {
        auto* layout = reinterpret_cast<AFX_SIZEPARENTPARAMS*>(lParam);
        // Takes the strip before the remaining room is reduced: from (0, 0, 200, 100) the bar gets
        // (0, 0, 200, 20) and leaves (0, 20, 200, 100) for the children after it.
        RECT r{layout->rect.left, layout->rect.top, layout->rect.right, layout->rect.top + 20};
        layout->rect.top += 20;
        // Goes through the layout structure instead of moving the window directly, so a pass that
        // only measures leaves the bar where it is.
        AfxRepositionWindow(layout, m_hWnd, &r);
        return 0;
    }
    LRESULT OnIdleUpdate(WPARAM, LPARAM) {
        if (CFrameWnd* frame = GetParentFrame()) {
            // TRUE disables controls whose command has no handler anywhere on the route. Routing
            // starts at the frame, so the active view and its document are asked too.
            UpdateDialogControls(frame, TRUE);
        }
        return 0;
    }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(TestBar, CWnd)
ON_MESSAGE(WM_SIZEPARENT, OnSizeParent)
ON_MESSAGE(WM_IDLEUPDATECMDUI, OnIdleUpdate)
END_MESSAGE_MAP()

// A check-box stand-in: answers as a button and keeps the check state it is given.
class CheckControl : public CWnd {
public:
    // Starts at -1 so that a control never told its state differs from one told 0, unchecked.
    int check = -1;
    // A check mark is sent only to a control that says it is a button; without this answer
    // OnSetCheck would not be reached.
    UINT OnGetDlgCode() { return DLGC_BUTTON; }
    LRESULT OnSetCheck(WPARAM w, LPARAM) {
        check = static_cast<int>(w);
        return 0;
    }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CheckControl, CWnd)
ON_WM_GETDLGCODE()
ON_MESSAGE(0x00F1, OnSetCheck)
END_MESSAGE_MAP()

class TestFrame : public CFrameWnd {
    DECLARE_DYNCREATE(TestFrame)

public:
    TestFrame() { g_events.push_back("frame constructed"); }
    ~TestFrame() override { g_events.push_back("frame destroyed"); }
    int OnCreate(LPCREATESTRUCT cs) {
        // Logged before the base call, which creates the view: that is why "frame created"
        // precedes "view constructed" in the expected order.
        g_events.push_back("frame created");
        return CFrameWnd::OnCreate(cs);
    }
    BOOL OnRoute(UINT) {
        g_events.push_back("frame");
        return FALSE;
    }
    DECLARE_MESSAGE_MAP()
};

IMPLEMENT_DYNCREATE(TestFrame, CFrameWnd)

BEGIN_MESSAGE_MAP(TestFrame, CFrameWnd)
ON_WM_CREATE()
ON_COMMAND_EX(ID_TEST_ROUTE, OnRoute)
END_MESSAGE_MAP()

class DocViewTest : public FrameworkTest {
protected:
    void SetUp() override {
        g_events.clear();
        SetStringResourceLoader([](UINT id, std::u16string& text) {
            // Only the frame's resource has a text; for other IDs the loader reports that there is
            // none.
            if (id != IDR_TESTFRAME) {
                return false;
            }
            // Fields are separated by line feeds. The first is the window title and the second the
            // document name, which together give the title "Receiver - Test App".
            text = u"Test App\nReceiver\nReceiver\n\n\nTest.Document\nTest Document";
            return true;
        });
        m_previousResponder = DisplaySetMessageBoxResponder(
            [this](HWND, const std::u16string&, const std::u16string& text, UINT) {
                m_boxes.push_back(text);
                if (m_whileAsking) {
                    std::function<void()> step = std::move(m_whileAsking);
                    // Runs before the answer is returned, so for the framework the box is still
                    // open during the step.
                    step();
                }
                return m_boxAnswer;
            });
        // These tests do not go through AfxWinMain, so the show command is set by hand; the frame
        // is expected to be visible.
        m_app.m_nCmdShow = SW_SHOWNORMAL;
        // The application takes over the template, so there is no delete for it here.
        m_app.AddDocTemplate(new CSingleDocTemplate(IDR_TESTFRAME, RUNTIME_CLASS(TestDoc),
                                                    RUNTIME_CLASS(TestFrame), RUNTIME_CLASS(TestView)));
    }
    // Windows go first, then any documents left. The responder and the string loader are put back
    // last, so they still serve whatever closing asks for, but before the fixture the responder
    // points to is gone.
    void TearDown() override {
        // Null when the test has already closed the main frame or never opened one.
        if (m_app.m_pMainWnd) {
            m_app.m_pMainWnd->DestroyWindow();
        }
        m_app.CloseAllDocuments(TRUE);
        FrameworkTest::TearDown();
        DisplaySetMessageBoxResponder(m_previousResponder);
        SetStringResourceLoader(nullptr);
    }
    // With a single template registered, OnFileNew has no choice to offer. The document is then
    // looked up through the template, and the result is null if none was created.
    TestDoc* NewDocument() {
        m_app.OnFileNew();
        POSITION pos = m_app.GetFirstDocTemplatePosition();
        CDocTemplate* tmpl = m_app.GetNextDocTemplate(pos);
        POSITION docPos = tmpl->GetFirstDocPosition();
        return docPos ? static_cast<TestDoc*>(tmpl->GetNextDoc(docPos)) : nullptr;
    }

    TestApp m_app;
    MessageBoxResponder m_previousResponder;
    std::vector<std::u16string> m_boxes;
    // To a save prompt this means: drop the changes and carry on.
    int m_boxAnswer = IDNO;
    std::function<void()> m_whileAsking; // done once while the next box is up, as a user's click would be
};

TEST_F(DocViewTest, SingleDocumentTemplateCreatesDocumentThenFrameThenView) {
    TestDoc* doc = NewDocument();
    ASSERT_NE(doc, nullptr);
    std::vector<std::string> expected = {
        "doc constructed", "frame constructed",           "frame created", "view constructed", "view created",
        "doc new",         "view initial update, doc set"};
    EXPECT_EQ(g_events, expected);

    auto* frame = dynamic_cast<TestFrame*>(m_app.m_pMainWnd);
    ASSERT_NE(frame, nullptr);
    CView* view = frame->GetActiveView();
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->GetDocument(), doc);
    EXPECT_EQ(frame->GetActiveDocument(), doc);
    EXPECT_TRUE(frame->IsWindowVisible());
    // The layout finds the view by this ID when it hands out the remaining room.
    EXPECT_EQ(view->GetDlgCtrlID(), AFX_IDW_PANE_FIRST);
    // The title comes from the template's string: the document name, then the application's.
    EXPECT_EQ(doc->GetTitle(), CString(u"Receiver"));
    CString title;
    frame->GetWindowTextW(title);
    EXPECT_EQ(title, CString(u"Receiver - Test App"));

    // A second "new" reuses the document and the frame.
    g_events.clear();
    m_app.OnFileNew();
    EXPECT_EQ(g_events, (std::vector<std::string>{"doc new", "view initial update, doc set"}));
}

TEST_F(DocViewTest, UpdateAllViewsSkipsTheSender) {
    TestDoc* doc = NewDocument();
    ASSERT_NE(doc, nullptr);
    POSITION pos = doc->GetFirstViewPosition();
    CView* view = doc->GetNextView(pos);
    // GetNextView moves the position on, so null here shows that the document has exactly one
    // view.
    EXPECT_EQ(pos, nullptr);
    g_events.clear();
    doc->UpdateAllViews(nullptr, 7);
    // Hint 8 names the only view as its sender, so nobody is left to tell and only hint 7 reaches
    // the log.
    doc->UpdateAllViews(view, 8);
    EXPECT_EQ(g_events, std::vector<std::string>{"view update 7"});
}

TEST_F(DocViewTest, CommandsRouteViewDocumentFrameApplication) {
    ASSERT_NE(NewDocument(), nullptr);
    g_events.clear();
    CWnd* frame = m_app.m_pMainWnd;
    ::SendMessageW(frame->m_hWnd, WM_COMMAND, MAKEWPARAM(ID_TEST_ROUTE, 0), 0);
    // The message goes to the frame, yet the frame comes third: it offers a command to its active
    // view first, the view passes it to its document, and the application is asked last.
    EXPECT_EQ(g_events, (std::vector<std::string>{"view", "doc", "frame", "app"}));

    g_events.clear();
    ::SendMessageW(frame->m_hWnd, WM_COMMAND, MAKEWPARAM(ID_TEST_ONLY_APP, 0), 0);
    EXPECT_EQ(g_events, std::vector<std::string>{"app only"});
    // Disabled by the document's update handler: the command does not run.
    g_events.clear();
    ::SendMessageW(frame->m_hWnd, WM_COMMAND, MAKEWPARAM(ID_TEST_DOC_DISABLES, 0), 0);
    EXPECT_TRUE(g_events.empty());
}

TEST_F(DocViewTest, IdleUpdateEnablesAndChecksBarControlsAndLaysOutTheBar) {
    ASSERT_NE(NewDocument(), nullptr);
    auto* frame = static_cast<CFrameWnd*>(m_app.m_pMainWnd);
    LPCTSTR cls = AfxRegisterWndClass(0);
    TestBar bar;
    // The empty rectangle does not matter, as the layout gives the bar its place.
    ASSERT_TRUE(bar.Create(cls, u"", WS_CHILD | WS_VISIBLE, CRect(0, 0, 0, 0), frame, IDW_TEST_BAR));
    CWnd disabled;
    CheckControl checked;
    CWnd noHandler;
    CWnd commandOnly;
    CWnd continued;
    ASSERT_TRUE(
        disabled.Create(cls, u"", WS_CHILD | WS_VISIBLE, CRect(0, 0, 5, 5), &bar, ID_TEST_DOC_DISABLES));
    ASSERT_TRUE(checked.Create(cls, u"", WS_CHILD | WS_VISIBLE, CRect(5, 0, 10, 5), &bar, ID_TEST_CHECKED));
    ASSERT_TRUE(
        noHandler.Create(cls, u"", WS_CHILD | WS_VISIBLE, CRect(10, 0, 15, 5), &bar, ID_TEST_NO_HANDLER));
    ASSERT_TRUE(
        commandOnly.Create(cls, u"", WS_CHILD | WS_VISIBLE, CRect(15, 0, 20, 5), &bar, ID_TEST_COMMAND_ONLY));
    ASSERT_TRUE(
        continued.Create(cls, u"", WS_CHILD | WS_VISIBLE, CRect(20, 0, 25, 5), &bar, ID_TEST_CONTINUE));
    g_events.clear();

    // Idle step 0 updates the controls and returns TRUE to ask for another step; step 1 finds
    // nothing more to do and returns FALSE.
    EXPECT_TRUE(m_app.OnIdle(0));
    EXPECT_FALSE(disabled.IsWindowEnabled());
    EXPECT_EQ(checked.check, 1);
    EXPECT_FALSE(noHandler.IsWindowEnabled()); // nobody would run it
    // There is no update handler for this one, but the application handles the command itself,
    // which is enough to keep it enabled.
    EXPECT_TRUE(commandOnly.IsWindowEnabled());
    EXPECT_FALSE(continued.IsWindowEnabled());
    // The document is asked first and continues the routing, so the application's handler runs as
    // well and disables the control.
    EXPECT_EQ(g_events, (std::vector<std::string>{"doc update", "app update"}));
    EXPECT_FALSE(m_app.OnIdle(1));

    // Measuring gives the space left for the view without moving anything.
    CRect left;
    // The range 0 to 0xFFFF takes in every child ID, and the pane named next is the one that gets
    // the rest.
    frame->RepositionBars(0, 0xFFFF, AFX_IDW_PANE_FIRST, CWnd::reposQuery, &left);
    CRect clientNow;
    frame->GetClientRect(&clientNow);
    EXPECT_EQ(left, CRect(0, 20, clientNow.right, clientNow.bottom));

    frame->RecalcLayout();
    CRect client;
    frame->GetClientRect(&client);
    CRect barRect;
    bar.GetWindowRect(&barRect);
    // GetWindowRect answers in screen coordinates, so the rectangle has to be converted before it
    // can be compared with the client area.
    frame->ScreenToClient(&barRect);
    EXPECT_EQ(barRect, CRect(0, 0, client.Width(), 20));
    CRect viewRect;
    frame->GetActiveView()->GetWindowRect(&viewRect);
    frame->ScreenToClient(&viewRect);
    EXPECT_EQ(viewRect.top, 20);
    EXPECT_EQ(viewRect.bottom, client.bottom);
}

// An embedded object's own bars take widths from the room the frame's bars leave: the view moves in by them.
TEST_F(DocViewTest, BorderSpaceTakenFromTheViewsRoom) {
    ASSERT_NE(NewDocument(), nullptr);
    auto* frame = static_cast<CFrameWnd*>(m_app.m_pMainWnd);
    TestBar bar;
    ASSERT_TRUE(bar.Create(AfxRegisterWndClass(0), u"", WS_CHILD | WS_VISIBLE, CRect(0, 0, 0, 0), frame,
                           IDW_TEST_BAR));
    frame->RecalcLayout();
    CRect client;
    frame->GetClientRect(&client);
    CRect room;
    ASSERT_TRUE(frame->NegotiateBorderSpace(CFrameWnd::borderGet, &room));
    EXPECT_EQ(room, CRect(0, 20, client.right, client.bottom));
    // Read as widths for the left, top, right and bottom edges, not as corner points: 5 on the
    // left and 10 at the top.
    CRect widths(5, 10, 0, 0);
    EXPECT_TRUE(frame->NegotiateBorderSpace(CFrameWnd::borderRequest, &widths));
    // A left border as wide as the whole client area leaves the view no room, so the request is
    // refused.
    CRect tooWide(client.Width(), 0, 0, 0);
    EXPECT_FALSE(frame->NegotiateBorderSpace(CFrameWnd::borderRequest, &tooWide));
    auto viewRect = [&] {
        CRect r;
        frame->GetActiveView()->GetWindowRect(&r);
        frame->ScreenToClient(&r);
        return r;
    };
    ASSERT_TRUE(frame->NegotiateBorderSpace(CFrameWnd::borderSet, &widths));
    // The widths add to what the bar has taken: left 0 + 5 = 5 and top 20 + 10 = 30.
    EXPECT_EQ(viewRect(), CRect(5, 30, client.right, client.bottom));
    // Null gives the borders back, and the view returns to the room below the bar.
    ASSERT_TRUE(frame->NegotiateBorderSpace(CFrameWnd::borderSet, nullptr));
    EXPECT_EQ(viewRect(), CRect(0, 20, client.right, client.bottom));
    // A command that is none of the three border commands is refused.
    EXPECT_FALSE(frame->NegotiateBorderSpace(0, &widths));
}

TEST_F(DocViewTest, DocumentRoundTripsThroughItsFile) {
    TestDoc* doc = NewDocument();
    ASSERT_NE(doc, nullptr);
    // A character outside ASCII and a negative number would show text or sign lost on the way
    // through the file.
    doc->m_text = u"Sekunde \u00e4";
    doc->m_number = -31;
    doc->SetModifiedFlag();
    std::u16string path = ScratchPath("doc.bin");
    ASSERT_TRUE(doc->OnSaveDocument(path.c_str()));
    EXPECT_FALSE(doc->IsModified());

    // Wiped so that the values checked later must come from the file. Assigning the members does
    // not set the modified flag, so reopening has no changes to ask about.
    doc->m_text.Empty();
    doc->m_number = 0;
    TestDoc* reopened = static_cast<TestDoc*>(m_app.OpenDocumentFile(path.c_str()));
    ASSERT_EQ(reopened, doc); // the single document is reused
    EXPECT_EQ(doc->m_text, CString(u"Sekunde \u00e4"));
    EXPECT_EQ(doc->m_number, -31);
    EXPECT_FALSE(doc->IsModified());
    EXPECT_EQ(doc->GetPathName(), CString(path.c_str()));

    // A missing file fails with a message and leaves the document as it was.
    std::u16string missing = ScratchPath("missing.bin");
    EXPECT_FALSE(doc->OnOpenDocument(missing.c_str()));
    // The failed open is the only box of the whole test, so saving and reopening went through
    // without a prompt.
    EXPECT_EQ(m_boxes.size(), 1u);
}

TEST_F(DocViewTest, ClosingTheMainFrameAsksAboutChangesAndEndsTheLoop) {
    TestDoc* doc = NewDocument();
    ASSERT_NE(doc, nullptr);
    // Keeps the handle itself, because the frame object and m_pMainWnd do not outlast the final
    // close.
    HWND frame = m_app.m_pMainWnd->m_hWnd;
    doc->SetModifiedFlag();

    m_boxAnswer = IDCANCEL;
    ::SendMessageW(frame, WM_CLOSE, 0, 0);
    EXPECT_EQ(m_boxes.size(), 1u);
    EXPECT_TRUE(::IsWindow(frame));

    // Closing again while the prompt is up asks nothing more: the prompts do not stack.
    m_whileAsking = [frame] { ::SendMessageW(frame, WM_CLOSE, 0, 0); };
    ::SendMessageW(frame, WM_CLOSE, 0, 0);
    // One box from the first close and one from this one; the close sent from inside the prompt
    // would have made it three. The answer is still IDCANCEL, so the frame stays.
    EXPECT_EQ(m_boxes.size(), 2u);
    EXPECT_TRUE(::IsWindow(frame));

    m_boxAnswer = IDNO;
    g_events.clear();
    ::SendMessageW(frame, WM_CLOSE, 0, 0);
    EXPECT_FALSE(::IsWindow(frame));
    EXPECT_EQ(m_app.m_pMainWnd, nullptr);
    // Nobody closes the document directly: it goes once its last view is gone, after the frame.
    EXPECT_EQ(g_events, (std::vector<std::string>{"view destroyed", "frame destroyed", "doc destroyed"}));
    MSG msg{};
    bool quit = false;
    // PeekMessageW also returns WM_QUIT as an ordinary message, so the loop empties the queue and
    // leaves no quit behind for a later test.
    while (::PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
        quit = quit || msg.message == WM_QUIT;
    }
    EXPECT_TRUE(quit);
}

} // namespace
