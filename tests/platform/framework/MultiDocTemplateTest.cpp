// Multiple-document templates: each document in an MDI child of its own with its view, titles numbered per
// template, the template's menu on its children, a document closed with its last view, and the document
// manager choosing among several templates for new and opened files (the New dialog, the file dialog's types).
#include "FrameworkTestSupport.h"

#include "platform/commdlg/CommDlg.h"
#include "support/CStringPrinter.h"

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

using namespace fwtest;

namespace {

// Goes up with each NoteDoc built and down with each one destroyed. ChartDoc counts too, because
// it derives from NoteDoc. Tests read it to prove that closing a window really deleted the
// document instead of just hiding it.
int g_docsAlive = 0;

class NoteDoc : public CDocument {
    DECLARE_DYNCREATE(NoteDoc)

public:
    NoteDoc() { ++g_docsAlive; }
    ~NoteDoc() override { --g_docsAlive; }
    // The flag is static because the template constructs the document itself, so a test has no
    // instance to set up beforehand. It is tested before the base call, so a forced failure skips
    // the base class's own initialisation.
    BOOL OnNewDocument() override { return !failNew && CDocument::OnNewDocument(); }
    // Succeeds without touching the path, so tests can open names such as /data/a.NOTE with no
    // file behind them.
    BOOL OnOpenDocument(LPCTSTR) override { return TRUE; }
    static inline bool failNew = false;
};
IMPLEMENT_DYNCREATE(NoteDoc, CDocument)

class ChartDoc : public NoteDoc {
    DECLARE_DYNCREATE(ChartDoc)
};
IMPLEMENT_DYNCREATE(ChartDoc, NoteDoc)

class NoteView : public CView {
    DECLARE_DYNCREATE(NoteView)

public:
    void OnDraw(CDC*) override {}
};
IMPLEMENT_DYNCREATE(NoteView, CView)

// Picks the last of the templates offered for a new document, and notes how many there were.
class PickingDocManager : public CDocManager {
public:
    // Replaces the New dialog with a fixed answer, so OnFileNew runs without a user. The list must
    // not be empty, since GetTail needs an element. offeredCount changes only here, so a test that
    // zeroes it first can tell whether the manager asked at all.
    CDocTemplate* ChooseNewTemplate(CPtrList& offered) override {
        offeredCount = static_cast<int>(offered.GetCount());
        return static_cast<CDocTemplate*>(offered.GetTail());
    }
    int offeredCount = 0;
};

class MainFrame : public CMDIFrameWnd {
public:
    // Has to run after CreateEx, because it reads the menu back from the live window. The recorded
    // bar is the frame's own, as opposed to the bars that templates bring for their children.
    void KeepMenuAsDefault() { m_hMenuDefault = ::GetMenu(m_hWnd); }
    // The base frame class deletes itself here. This frame is a member of the fixture, not a heap
    // object, so the override must stay empty.
    void PostNcDestroy() override {}
    // Runs once while a modal dialog it owns waits for the user.
    std::function<void(HWND dialog)> onDialogIdle;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
        if (message == WM_ENTERIDLE && wParam == MSGF_DIALOGBOX && onDialogIdle) {
            // The callback is moved out and the member cleared before the call. The step sends
            // messages to the dialog, and a further WM_ENTERIDLE arriving meanwhile would
            // otherwise run the same step again.
            auto step = std::move(onDialogIdle);
            onDialogIdle = nullptr;
            step(reinterpret_cast<HWND>(lParam));
        }
        return CMDIFrameWnd::WindowProc(message, wParam, lParam);
    }
};

class MultiDocTemplateTest : public FrameworkTest {
protected:
    void SetUp() override {
        g_docsAlive = 0;
        NoteDoc::failNew = false;
        // The manager is a fresh heap object for each test and belongs to the application, so
        // m_manager is a borrowed pointer kept only to reach offeredCount.
        m_app.m_pDocManager = m_manager = new PickingDocManager;
        HMENU own = ::CreateMenu();
        ::AppendMenuW(own, MF_STRING, 0x8100, u"&File");
        ASSERT_TRUE(m_frame.CreateEx(0, nullptr, u"Main", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 800, 600, nullptr,
                                     own));
        m_frame.KeepMenuAsDefault();
        // No test hands the frame to a template or to the manager, so this pointer is what ties
        // the application to the window its children and dialogs belong to.
        m_app.m_pMainWnd = &m_frame;
    }
    // Documents are closed while the frame still exists, then the frame goes. The handle is
    // checked because a test may already have destroyed the frame itself. The count is compared
    // last, when nothing should be left to hold a document.
    void TearDown() override {
        m_app.CloseAllDocuments(TRUE);
        if (m_frame.m_hWnd) {
            m_frame.DestroyWindow();
        }
        m_app.m_pMainWnd = nullptr;
        FrameworkTest::TearDown();
        EXPECT_EQ(g_docsAlive, 0);
    }
    // A template of `docClass` with the document strings `strings`, its menu a bar with one popup.
    CMultiDocTemplate* AddTemplate(UINT id, CRuntimeClass* docClass, const char16_t* strings) {
        auto* t = new CMultiDocTemplate(id, docClass, RUNTIME_CLASS(CMDIChildWnd), RUNTIME_CLASS(NoteView));
        // The strings are set by hand where a resource would normally supply them. Fields are
        // split by newlines, in the order window title, document name, new name, filter name,
        // filter extension and two registry names. "\nNote\nNote\nNotes\n*.txt;*.note\n\n" thus
        // has an empty window title, "Note" twice, the filter name "Notes" and two patterns.
        t->m_strDocStrings = strings;
        t->m_hMenuShared = ::CreateMenu();
        ::AppendMenuW(t->m_hMenuShared, MF_POPUP, reinterpret_cast<UINT_PTR>(::CreatePopupMenu()), u"&Note");
        // The application takes over the template, so callers must not delete the returned
        // pointer. The order of these calls matters: it is the order in which templates are
        // offered, and the first one added also serves files that match no type.
        m_app.AddDocTemplate(t);
        return t;
    }
    static std::vector<CDocument*> Documents(CDocTemplate* t) {
        std::vector<CDocument*> docs;
        // GetNextDoc returns the document at pos and moves pos on, so the loop ends when pos
        // becomes null. The order of the result is the template's own, which one test compares
        // with the order of opening.
        for (POSITION pos = t->GetFirstDocPosition(); pos;) {
            docs.push_back(t->GetNextDoc(pos));
        }
        return docs;
    }
    // Looks at the first view only. For a document shown in two windows it gives the frame of the
    // first view, and for one without views it gives null.
    static CFrameWnd* FrameOf(CDocument* doc) {
        POSITION pos = doc->GetFirstViewPosition();
        return pos ? doc->GetNextView(pos)->GetParentFrame() : nullptr;
    }

    CWinApp m_app{u"MultiDocTest"};
    PickingDocManager* m_manager = nullptr; // the application's
    MainFrame m_frame;
};

TEST_F(MultiDocTemplateTest, EachDocumentGetsAChildWithItsViewAndANumberedTitle) {
    CMultiDocTemplate* notes = AddTemplate(310, RUNTIME_CLASS(NoteDoc), u"\nNote\nNote\n\n\n\n");
    CDocument* first = notes->OpenDocumentFile(nullptr);
    CDocument* second = notes->OpenDocumentFile(nullptr);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(Documents(notes), (std::vector<CDocument*>{first, second}));
    EXPECT_EQ(first->GetTitle(), CString(u"Note1"));
    EXPECT_EQ(second->GetTitle(), CString(u"Note2"));
    EXPECT_EQ(first->GetDocTemplate(), notes);

    // The second document is the newest, so its child should be the active one. The checks below
    // follow it from the window tree to the frame's menu.
    auto* child = dynamic_cast<CMDIChildWnd*>(FrameOf(second));
    ASSERT_NE(child, nullptr);
    EXPECT_NE(child, FrameOf(first));
    // MDI children hang under the client window, not directly under the frame, so the parent to
    // compare with is m_hWndMDIClient.
    EXPECT_EQ(::GetParent(child->m_hWnd), m_frame.m_hWndMDIClient);
    EXPECT_EQ(m_frame.MDIGetActive(), child) << "the newest comes up active";
    EXPECT_EQ(child->GetActiveDocument(), second);
    EXPECT_EQ(child->m_hMenuShared, notes->m_hMenuShared);
    EXPECT_EQ(::GetMenu(m_frame.m_hWnd), notes->m_hMenuShared) << "the active child's template menu";
    CString caption;
    child->GetWindowTextW(caption);
    EXPECT_EQ(caption, CString(u"Note2"));
    EXPECT_EQ(m_app.GetOpenDocumentCount(), 2);

    // Destroying a window also destroys the menu attached to it, and at this moment the frame
    // shows the template's bar. The next check passes only if the frame lets go of that bar before
    // it is destroyed.
    m_frame.DestroyWindow();
    EXPECT_TRUE(::IsMenu(notes->m_hMenuShared)) << "the template's menu outlives the frame that showed it";
    EXPECT_EQ(g_docsAlive, 0) << "closed with their views";
}

// The frame names the active document; a maximised child's title shows in brackets after the frame's own
// (the client puts it there), and restored the frame names the document again.
TEST_F(MultiDocTemplateTest, TheFrameTitleFollowsTheActiveChildMaximisedAndRestored) {
    // Without this style the frame leaves the document's name out of its caption, and SetUp
    // creates it without the style. Style and title are both set before the first document opens,
    // so that activation composes "Main - Note1" from them.
    m_frame.ModifyStyle(0, FWS_ADDTOTITLE);
    m_frame.m_strTitle = u"Main";
    CMultiDocTemplate* notes = AddTemplate(310, RUNTIME_CLASS(NoteDoc), u"\nNote\nNote\n\n\n\n");
    CDocument* note = notes->OpenDocumentFile(nullptr);
    ASSERT_NE(note, nullptr);
    auto* child = dynamic_cast<CMDIChildWnd*>(FrameOf(note));
    ASSERT_NE(child, nullptr);
    // Reads the caption from the window on each call, so every check sees the state after the
    // latest maximise or restore.
    auto title = [&] {
        CString text;
        m_frame.GetWindowTextW(text);
        return text;
    };
    EXPECT_EQ(title(), CString(u"Main - Note1"));
    child->MDIMaximize();
    EXPECT_EQ(title(), CString(u"Main - [Note1]"));
    child->MDIRestore();
    EXPECT_EQ(title(), CString(u"Main - Note1"));
}

TEST_F(MultiDocTemplateTest, ADocumentClosesWithItsLastViewNotBefore) {
    CMultiDocTemplate* notes = AddTemplate(310, RUNTIME_CLASS(NoteDoc), u"\nNote\nNote\n\n\n\n");
    CDocument* doc = notes->OpenDocumentFile(nullptr);
    ASSERT_NE(doc, nullptr);
    // Taken before the second window exists, because FrameOf can find only the frame of the first
    // view.
    CFrameWnd* firstFrame = FrameOf(doc);
    // A second window on the same document: Window > New Window.
    m_frame.SendMessageW(WM_COMMAND, ID_WINDOW_NEW);
    // The new window comes up active, which is how the test gets hold of it without searching.
    CFrameWnd* secondFrame = m_frame.MDIGetActive();
    ASSERT_NE(secondFrame, firstFrame);
    EXPECT_EQ(secondFrame->GetActiveDocument(), doc);
    CString caption;
    secondFrame->GetWindowTextW(caption);
    EXPECT_EQ(caption, CString(u"Note1:2"));
    // The first caption is read after the second window was made: a lone window reads "Note1", and
    // gaining a sibling turns it into "Note1:1".
    firstFrame->GetWindowTextW(caption);
    EXPECT_EQ(caption, CString(u"Note1:1"));

    // With two views the count stays at 1 after the first frame goes, and only the second
    // destruction brings it to 0 and empties the template's list.
    firstFrame->DestroyWindow();
    EXPECT_EQ(g_docsAlive, 1);
    EXPECT_EQ(Documents(notes).size(), 1u);
    secondFrame->DestroyWindow();
    EXPECT_EQ(g_docsAlive, 0);
    EXPECT_TRUE(Documents(notes).empty());
}

TEST_F(MultiDocTemplateTest, AFailedNewDocumentLeavesNoDocumentAndNoWindow) {
    CMultiDocTemplate* notes = AddTemplate(310, RUNTIME_CLASS(NoteDoc), u"\nNote\nNote\n\n\n\n");
    NoteDoc::failNew = true;
    // The document object is already constructed when OnNewDocument refuses, so a count of 0
    // afterwards shows that it was deleted again and not merely left out of the list.
    EXPECT_EQ(notes->OpenDocumentFile(nullptr), nullptr);
    EXPECT_EQ(g_docsAlive, 0);
    EXPECT_TRUE(Documents(notes).empty());
    // The client window has no child at all, so no empty or hidden frame was left behind either.
    EXPECT_EQ(::GetWindow(m_frame.m_hWndMDIClient, GW_CHILD), nullptr);
    NoteDoc::failNew = false;
    ASSERT_NE(notes->OpenDocumentFile(nullptr), nullptr);
    // Numbering must advance only on success. Had the failed attempt taken number 1, this title
    // would be "Note2".
    EXPECT_EQ(Documents(notes).front()->GetTitle(), CString(u"Note1")) << "the failure used no number";
}

TEST_F(MultiDocTemplateTest, TheManagerOffersOnlyTemplatesWithANewNameAndOpensFilesByTheirType) {
    // The first makes documents from files only.
    CMultiDocTemplate* hidden = AddTemplate(310, RUNTIME_CLASS(NoteDoc), u"\nLog\n\n\n.log\n\n");
    CMultiDocTemplate* notes = AddTemplate(311, RUNTIME_CLASS(NoteDoc), u"\nNote\nNote\nNotes\n*.txt;*.note\n\n");
    CMultiDocTemplate* charts = AddTemplate(312, RUNTIME_CLASS(ChartDoc), u"\nChart\nChart\nCharts\n*.chart\n\n");
    // Three templates are registered, but the first has an empty new name, so two are offered. The
    // picking manager takes the last of them, which is charts.
    m_app.OnFileNew();
    EXPECT_EQ(m_manager->offeredCount, 2);
    ASSERT_EQ(Documents(charts).size(), 1u) << "the pick";
    EXPECT_TRUE(Documents(notes).empty());

    // The extension matches the second pattern of "*.txt;*.note" although its case differs. The
    // title still keeps the case given in the path.
    CDocument* note = m_app.OpenDocumentFile(u"/data/a.NOTE");
    ASSERT_NE(note, nullptr);
    EXPECT_EQ(note->GetDocTemplate(), notes);
    EXPECT_EQ(note->GetTitle(), CString(u"a.NOTE"));
    // This template's extension is written ".log" without a star, the other common form, and it
    // has to match as well.
    EXPECT_EQ(m_app.OpenDocumentFile(u"/data/b.log")->GetDocTemplate(), hidden);
    // The fallback is the first template added, even though that one never offers new documents.
    EXPECT_EQ(m_app.OpenDocumentFile(u"/data/c.bin")->GetDocTemplate(), hidden) << "no match: the first";
    // The same file again: the open document, brought forward.
    m_frame.MDIActivate(FrameOf(Documents(charts).front()));
    // The path differs from the open one in case alone and must find the same document. A chart
    // was brought to the front just before, so the later check on the active child cannot pass by
    // accident.
    EXPECT_EQ(m_app.OpenDocumentFile(u"/data/A.note"), note);
    EXPECT_EQ(Documents(notes).size(), 1u);
    EXPECT_EQ(m_frame.MDIGetActive(), FrameOf(note));

    // One template with a new name among others: no choice to make.
    notes->m_strDocStrings = u"\nNote\n\n\n*.txt\n\n";
    // Notes has just lost its new name, so charts is the one candidate left. The count staying 0
    // shows that ChooseNewTemplate was not called, while charts growing from one document to two
    // shows that it was used directly.
    m_manager->offeredCount = 0;
    m_app.OnFileNew();
    EXPECT_EQ(m_manager->offeredCount, 0);
    EXPECT_EQ(Documents(charts).size(), 2u);
}

TEST_F(MultiDocTemplateTest, TheNewDialogListsTheOfferedNamesAndAnswersThePick) {
    CMultiDocTemplate* notes = AddTemplate(311, RUNTIME_CLASS(NoteDoc), u"\nNote\nNote\n\n\n\n");
    CMultiDocTemplate* charts = AddTemplate(312, RUNTIME_CLASS(ChartDoc), u"\nChart\nChart\n\n\n\n");
    CPtrList offered;
    offered.AddTail(notes);
    offered.AddTail(charts);
    std::vector<std::u16string> shown;
    // Installs the hook, then runs the real dialog, which blocks until the hook has answered it.
    // The hook fires once, so each call has to install it anew.
    auto pick = [&](int index, UINT command) {
        // The callback lives on in the frame's member, so index and command are copied into it.
        // Only shown is held by reference, and it outlives the calls.
        m_frame.onDialogIdle = [&shown, index, command](HWND dialog) {
            HWND list = ::GetDlgItem(dialog, CNewTypeDlg::kListId);
            shown.clear();
            for (LRESULT i = 0; i < ::SendMessageW(list, LB_GETCOUNT, 0, 0); ++i) {
                // LB_GETTEXT is given no length, so the buffer has to be larger than the longest
                // name listed, here "Chart".
                char16_t text[32] = {};
                ::SendMessageW(list, LB_GETTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(text));
                shown.emplace_back(text);
            }
            ::SendMessageW(list, LB_SETCURSEL, static_cast<WPARAM>(index), 0);
            ::SendMessageW(dialog, WM_COMMAND, command, 0);
        };
        // The qualified call bypasses the override in PickingDocManager, which would return the
        // last template without showing a dialog.
        return m_manager->CDocManager::ChooseNewTemplate(offered);
    };
    EXPECT_EQ(pick(1, IDOK), charts);
    EXPECT_EQ(shown, (std::vector<std::u16string>{u"Note", u"Chart"}));
    EXPECT_EQ(pick(0, IDOK), notes);
    // Entry 1 is selected here as well, so the null result comes from the cancel and not from a
    // missing selection.
    EXPECT_EQ(pick(1, IDCANCEL), nullptr);
}

TEST_F(MultiDocTemplateTest, FileOpenOffersEachTemplatesTypeAndOpensThePickWithItsTemplate) {
    AddTemplate(311, RUNTIME_CLASS(NoteDoc), u"\nNote\nNote\nNotes (*.txt;*.note)\n*.txt;*.note\n\n");
    CMultiDocTemplate* charts = AddTemplate(312, RUNTIME_CLASS(ChartDoc), u"\nChart\nChart\nCharts\n.chart\n\n");
    AddTemplate(313, RUNTIME_CLASS(NoteDoc), u"\nPlain\nPlain\n\n\n\n"); // no type of its own
    const std::u16string path = ScratchPath("open") + u".chart";
    // An empty file is enough, since OnOpenDocument reads nothing. The path is narrowed character
    // by character, which holds only while it is plain ASCII.
    std::FILE* file = std::fopen(std::string(path.begin(), path.end()).c_str(), "w");
    ASSERT_NE(file, nullptr);
    std::fclose(file);
    std::vector<std::u16string> types;
    // Captures by reference are fine because OnFileOpen is modal: the hook runs and ends before
    // that call returns. It types a path but leaves the type box alone, so the extension has to
    // lead to the charts template.
    m_frame.onDialogIdle = [&](HWND dialog) {
        HWND combo = ::GetDlgItem(dialog, cmb1);
        for (LRESULT i = 0; i < ::SendMessageW(combo, CB_GETCOUNT, 0, 0); ++i) {
            char16_t text[64] = {};
            ::SendMessageW(combo, CB_GETLBTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(text));
            types.emplace_back(text);
        }
        ::SetDlgItemTextW(dialog, edt1, path.c_str());
        ::SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
    };
    m_app.OnFileOpen();
    // Three templates give two types, because the third has an empty filter, and the manager adds
    // the entry for all files at the end. Filter names appear as written, with no pattern added to
    // "Charts".
    EXPECT_EQ(types, (std::vector<std::u16string>{u"Notes (*.txt;*.note)", u"Charts", u"All Files (*.*)"}));
    ASSERT_EQ(Documents(charts).size(), 1u);
    EXPECT_EQ(std::u16string(Documents(charts).front()->GetPathName()), path);
    std::remove(std::string(path.begin(), path.end()).c_str());
}

} // namespace
