// Finding document templates: by registry type name and place, by view, frame and resource id; and
// whether a window shows through all the windows it sits in.
#include "platform/framework/FrameworkTestSupport.h"

#include "platform/framework/CDocument.h"
#include "platform/framework/CView.h"
#include "toolkit/bars/SECControlBar.h"
#include "toolkit/frames/SECDocTemplateUtils.h"

namespace {

// CView leaves OnDraw pure virtual, so a view that can be created needs this empty one. The
// runtime class macros here and below give the templates classes to name and to compare.
class NoteView : public CView {
    DECLARE_DYNCREATE(NoteView)
public:
    void OnDraw(CDC*) override {}
};
IMPLEMENT_DYNCREATE(NoteView, CView)

class OtherView : public NoteView {
    // More derived than the NoteView that the tests create, so a template naming it does not fit
    // their view.
    DECLARE_DYNCREATE(OtherView)
};
IMPLEMENT_DYNCREATE(OtherView, NoteView)

class NoteDoc : public CDocument {
    DECLARE_DYNCREATE(NoteDoc)
};
IMPLEMENT_DYNCREATE(NoteDoc, CDocument)

class NoteFrame : public CFrameWnd {
    DECLARE_DYNCREATE(NoteFrame)
};
IMPLEMENT_DYNCREATE(NoteFrame, CFrameWnd)

class DocTemplateUtilsTest : public fwtest::FrameworkTest {
protected:
    // Templates that differ in resource id only, with the registry type name `type`.
    CSingleDocTemplate* AddTemplate(UINT id, const char16_t* type, CRuntimeClass* doc = RUNTIME_CLASS(CDocument),
                                    CRuntimeClass* frame = RUNTIME_CLASS(CFrameWnd),
                                    CRuntimeClass* view = RUNTIME_CLASS(NoteView)) {
        // The application takes over the template when it is added and deletes it, so tests keep
        // plain pointers that hold as long as m_app. Templates are looked up in the order they
        // were added.
        auto* t = new CSingleDocTemplate(id, doc, frame, view);
        // A document string is a list of fields split by newlines. Six newlines leave the first
        // six empty and put the type in the seventh, index 6, which is the registry type name.
        t->m_strDocStrings = CString(u"\n\n\n\n\n\n") + type;
        m_app.AddDocTemplate(t);
        return t;
    }
    // Belongs to the fixture, so each test starts with an application that has no templates.
    CWinApp m_app{u"TemplateTest"};
};

TEST_F(DocTemplateUtilsTest, TemplatesAreCountedWithinTheirTypeName) {
    CSingleDocTemplate* a = AddTemplate(301, u"Log");
    CSingleDocTemplate* other = AddTemplate(302, u"Chart");
    CSingleDocTemplate* b = AddTemplate(303, u"Log");
    SECDocTemplateUtils utils;
    EXPECT_EQ(utils.GetTemplateIndex(a, u"Log"), 0);
    // Added third, yet at index 1: the Chart template between the two is not counted.
    EXPECT_EQ(utils.GetTemplateIndex(b, u"Log"), 1);
    EXPECT_EQ(utils.GetTemplateIndex(other, u"Chart"), 0);
    EXPECT_EQ(utils.GetTemplateIndex(nullptr, u"Log"), -1);
    EXPECT_EQ(utils.GetTemplateByIndex(u"Log", 0), a);
    EXPECT_EQ(utils.GetTemplateByIndex(u"Log", 1), b);
    EXPECT_EQ(utils.GetTemplateByIndex(u"Log", 5), b) << "fewer than asked: the last";
    // The fallback to the last template works within a type name; a name no template has gives
    // null.
    EXPECT_EQ(utils.GetTemplateByIndex(u"Sky", 0), nullptr);
}

TEST_F(DocTemplateUtilsTest, TheFramesResourceIdTellsApartTemplatesThatDifferInNothingElse) {
    AddTemplate(301, u"Log");
    CSingleDocTemplate* second = AddTemplate(302, u"Log");
    // Frame and view are made with new because they delete themselves when their windows are
    // destroyed. Destroying the frame at the end takes its child view along, so neither is deleted
    // here.
    auto* frame = new CFrameWnd;
    ASSERT_TRUE(frame->LoadFrame(302, WS_OVERLAPPEDWINDOW));
    CDocument doc;
    auto* view = new NoteView;
    ASSERT_TRUE(view->Create(nullptr, u"", WS_CHILD, CRect(0, 0, 10, 10), frame, AFX_IDW_PANE_FIRST));
    SECDocTemplateUtils utils;
    // Both templates match by class, and template 301 comes first, so a search that ignored the
    // frame's id 302 would return the wrong one.
    EXPECT_EQ(utils.FindTemplate(&doc, view, frame), second);
    // Without a view there is nothing to match the view class against, and the frame's id alone is
    // not enough.
    EXPECT_EQ(utils.FindTemplate(&doc, nullptr, frame), nullptr);
    frame->DestroyWindow();
}

// Each step narrows the candidates: view and frame class, then document class; between equals the
// document's own template wins, else the first. Each template the step should drop comes first.
TEST_F(DocTemplateUtilsTest, ATemplateIsFoundByViewFrameAndDocumentAndThenTheDocumentsOwn) {
    // Each of these three misses in one class: the frame here, then the document, then the view.
    // All share id 301 with the frame, so the id cannot decide, and the fitting template is added
    // last.
    AddTemplate(301, u"Log", RUNTIME_CLASS(CDocument), RUNTIME_CLASS(NoteFrame));
    AddTemplate(301, u"Log", RUNTIME_CLASS(NoteDoc));
    AddTemplate(301, u"Log", RUNTIME_CLASS(CDocument), RUNTIME_CLASS(CFrameWnd), RUNTIME_CLASS(OtherView));
    CSingleDocTemplate* plain = AddTemplate(301, u"Log");
    auto* frame = new CFrameWnd;
    ASSERT_TRUE(frame->LoadFrame(301, WS_OVERLAPPEDWINDOW));
    CDocument doc;
    auto* view = new NoteView;
    ASSERT_TRUE(view->Create(nullptr, u"", WS_CHILD, CRect(0, 0, 10, 10), frame, AFX_IDW_PANE_FIRST));
    SECDocTemplateUtils utils;
    EXPECT_EQ(utils.FindTemplate(&doc, view, frame), plain);

    // Equal to plain in all that is compared. It can win only through the document's link to it,
    // which AddDocument sets.
    CSingleDocTemplate* twin = AddTemplate(301, u"Log");
    EXPECT_EQ(utils.FindTemplate(&doc, view, frame), plain) << "the first of equals";
    twin->AddDocument(&doc);
    EXPECT_EQ(utils.FindTemplate(&doc, view, frame), twin) << "the document's own";
    // The document is a local, so it is taken off the template's hands while both still exist.
    twin->RemoveDocument(&doc);
    frame->DestroyWindow();
}

// Builds a chain of child, bar and frame window, all with WS_VISIBLE, so that the bar's own state
// is the one thing that changes between the two checks.
TEST_F(DocTemplateUtilsTest, AWindowInAHiddenBarIsNotFullyVisible) {
    LPCTSTR cls = AfxRegisterWndClass(0);
    CWnd parent;
    ASSERT_TRUE(
        parent.CreateEx(0, cls, u"", WS_OVERLAPPEDWINDOW | WS_VISIBLE, CRect(0, 0, 200, 100), nullptr, 0));
    SECControlBar bar;
    ASSERT_TRUE(bar.Create(&parent, u"Bar", WS_CHILD | WS_VISIBLE | CBRS_TOP, 0, 0xE850));
    CWnd child;
    ASSERT_TRUE(child.Create(cls, u"", WS_CHILD | WS_VISIBLE, CRect(0, 0, 10, 10), &bar, 1));
    EXPECT_TRUE(SECIsFullyVisible(&child));
    bar.DelayShow(FALSE); // hidden as far as the bar is concerned, WS_VISIBLE still set
    EXPECT_TRUE(bar.GetStyle() & WS_VISIBLE);
    // A test of the window styles would still say visible. The walk up the parents has to ask a
    // control bar for its pending state as well.
    EXPECT_FALSE(SECIsFullyVisible(&child));
    EXPECT_FALSE(SECIsFullyVisible(nullptr));
    // From the innermost out: destroying the parent first would take the other windows with it
    // while their local objects still stand.
    child.DestroyWindow();
    bar.DestroyWindow();
    parent.DestroyWindow();
}

} // namespace
