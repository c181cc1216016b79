// A view's print job on the layer's PDF printers: the preparation, the steps around the page loop, as many
// pages as the view counts (one when it counts none), each drawn into the page's rectangle, and nothing when
// there is no printer.
#include "FrameworkTestSupport.h"

#include "platform/framework/CPrintDialog.h"
#include "platform/framework/CPrintInfo.h"
#include "platform/gdi/Printers.h"

#include <fstream>
#include <iterator>
#include <regex>
#include <string>
#include <vector>

using namespace fwtest;

namespace {

class PrintingView : public CView {
public:
    void OnDraw(CDC* dc) override {
        events.push_back("draw");
        dc->TextOutW(10, 10, u"page", 4);
    }
    BOOL OnPreparePrinting(CPrintInfo* info) override {
        events.push_back(std::string("prepare") + (info->m_bDirect ? " direct" : ""));
        return CView::OnPreparePrinting(info);
    }
    void OnBeginPrinting(CDC* dc, CPrintInfo* info) override {
        events.push_back(std::string("begin") + (dc->IsPrinting() ? " printing" : ""));
        // A count of zero leaves the maximum page untouched, which the print job takes as unknown.
        if (pages) {
            info->SetMaxPage(pages);
        }
    }
    // Logs the page and its rectangle before calling the base, which in turn calls OnDraw. That is
    // why each print entry is followed by a draw entry.
    void OnPrint(CDC* dc, CPrintInfo* info) override {
        const CRect& r = info->m_rectDraw;
        events.push_back("print " + std::to_string(info->m_nCurPage) + " in " + std::to_string(r.Width()) + "x" +
                         std::to_string(r.Height()));
        CView::OnPrint(dc, info);
    }
    void OnEndPrinting(CDC*, CPrintInfo*) override { events.push_back("end"); }

    UINT pages = 0;
    std::vector<std::string> events;
};

class ViewPrintingTest : public FrameworkTest {
protected:
    void SetUp() override {
        output = ScratchPath("view-print.pdf");
        // Removes what an earlier run left, so that PdfPages cannot count the pages of an old
        // file.
        std::remove(std::string(output.begin(), output.end()).c_str());
        GdiSetPrinters({{u"Office", output, DMPAPER_A4, DMORIENT_PORTRAIT}}, 0);
        host.CreateEx(0, AfxRegisterWndClass(0), u"host", WS_POPUP, CRect(0, 0, 300, 200), nullptr, 0);
        // Not deleted by the fixture: the view is a child of host and goes when host is destroyed.
        view = new PrintingView;
        view->Create(nullptr, u"view", WS_CHILD | WS_VISIBLE, CRect(0, 0, 300, 200), &host, 1, nullptr);
    }
    void TearDown() override {
        host.DestroyWindow(); // and the view, which deletes itself
        // The printer list is global to the process, so it is emptied again before the next test.
        GdiSetPrinters({}, -1);
        FrameworkTest::TearDown();
    }
    // The pages of the PDF the printer wrote.
    int PdfPages() {
        std::ifstream in(std::string(output.begin(), output.end()), std::ios::binary);
        const std::string pdf((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        // Counts page objects by their type entry. The character after "Page" must not be an s,
        // which leaves out the "/Type /Pages" node that groups them. If the file was never
        // written, the text is empty and the result is 0.
        const std::regex page("/Type\\s*/Page[^s]");
        return static_cast<int>(std::distance(std::sregex_iterator(pdf.begin(), pdf.end(), page),
                                              std::sregex_iterator()));
    }

    std::u16string output;
    CWnd host;
    PrintingView* view = nullptr;
};

TEST_F(ViewPrintingTest, DirectPrintingRunsEveryStepAndPrintsThePagesTheViewCounts) {
    view->pages = 3;
    view->SendMessage(WM_COMMAND, ID_FILE_PRINT_DIRECT, 0);
    // A4 at 300 pixels an inch, in the DC's own units.
    const std::string page = " in 2480x3508";
    EXPECT_EQ(view->events, (std::vector<std::string>{"prepare direct", "begin printing", "print 1" + page, "draw",
                                                      "print 2" + page, "draw", "print 3" + page, "draw", "end"}));
    EXPECT_EQ(PdfPages(), 3);
}

TEST_F(ViewPrintingTest, AViewThatCountsNoPagesPrintsOne) {
    CPrintInfo info;
    info.m_bDirect = TRUE;
    EXPECT_TRUE(view->PrintDocument(info));
    // The five are prepare, begin, print, draw and end, so the page loop ran exactly once.
    EXPECT_EQ(view->events.size(), 5u);
    EXPECT_EQ(PdfPages(), 1);
}

TEST_F(ViewPrintingTest, WithoutAPrinterNothingIsPrinted) {
    GdiSetPrinters({}, -1);
    CPrintInfo info;
    info.m_bDirect = TRUE;
    EXPECT_FALSE(view->PrintDocument(info));
    // The preparation is still asked for, but without a printer the job stops there: no begin, and
    // so no end to match it.
    EXPECT_EQ(view->events, (std::vector<std::string>{"prepare direct"}));
}

// A top-level window that cancels the modal dialog it owns as soon as that dialog waits, noting it.
class CancellingOwner : public CWnd {
public:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
        // A modal dialog sends this message to its owner when its queue runs empty, with its own
        // handle in lParam. Whichever window receives it is therefore the owner, and owned stays
        // null in a window that was passed over.
        if (message == WM_ENTERIDLE && wParam == MSGF_DIALOGBOX) {
            owned = reinterpret_cast<HWND>(lParam);
            ::PostMessageW(owned, WM_COMMAND, IDCANCEL, 0);
        }
        return CWnd::WindowProc(message, wParam, lParam);
    }
    HWND owned = nullptr;
};

// The print dialog belongs to the window the view prints from, also when the application's main window is
// another one.
TEST_F(ViewPrintingTest, ThePrintDialogIsOwnedByTheViewsWindowNotTheMainWindow) {
    CWinApp app(u"ViewPrintingTest");
    CancellingOwner main;
    main.CreateEx(0, AfxRegisterWndClass(0), u"main", WS_POPUP | WS_VISIBLE, CRect(400, 0, 600, 200), nullptr, 0);
    // Main is a decoy. If the dialog fell back to the application's main window, main.owned would
    // be set instead of printing.owned.
    app.m_pMainWnd = &main;
    CancellingOwner printing;
    printing.CreateEx(0, AfxRegisterWndClass(0), u"printing", WS_POPUP | WS_VISIBLE, CRect(0, 0, 300, 200),
                      nullptr, 0);
    // A second view, separate from the fixture's, placed in the printing window. It deletes itself
    // when that window is destroyed.
    auto* own = new PrintingView;
    own->Create(nullptr, u"view", WS_CHILD | WS_VISIBLE, CRect(0, 0, 300, 200), &printing, 1, nullptr);
    CPrintInfo info;
    EXPECT_FALSE(own->DoPreparePrinting(&info)) << "cancelled";
    EXPECT_NE(printing.owned, nullptr);
    EXPECT_EQ(main.owned, nullptr);
    EXPECT_EQ(info.m_pPD->m_pParentWnd, nullptr) << "lent for the dialog only";
    // The application must not keep a pointer to a window that is about to be destroyed.
    app.m_pMainWnd = nullptr;
    printing.DestroyWindow();
    main.DestroyWindow();
}

TEST_F(ViewPrintingTest, ThePrintInfoStartsWithAllPagesOfAnUnknownCount) {
    CPrintInfo info;
    EXPECT_EQ(info.GetMinPage(), 1u);
    // 0xFFFF stands for a count not yet known, and the view narrows it with SetMaxPage.
    EXPECT_EQ(info.GetMaxPage(), 0xFFFFu);
    EXPECT_EQ(info.m_nCurPage, 1u);
    EXPECT_TRUE(info.m_bContinuePrinting);
    EXPECT_TRUE(info.m_pPD->m_pd.Flags & PD_NOSELECTION);
    info.SetMaxPage(7);
    EXPECT_EQ(info.GetToPage(), 7u) << "all pages";
    // This flag decides where the range comes from. Without it the last page is the maximum, 7.
    // With it the range typed into the dialog counts, here 2 to 3.
    info.m_pPD->m_pd.Flags |= PD_PAGENUMS;
    info.m_pPD->m_pd.nFromPage = 2;
    info.m_pPD->m_pd.nToPage = 3;
    EXPECT_EQ(info.GetFromPage(), 2u);
    EXPECT_EQ(info.GetToPage(), 3u);
}

} // namespace
