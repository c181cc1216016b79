// Toolbars in a frame's saved layout: through the frame's toolbar manager a toolbar's record carries its
// title and buttons, a user toolbar the layout names comes back at the next start, a damaged record is
// refused with the layout, layouts saved before records carried them still load, and positions saved on
// one screen size come back scaled on another.
#include "DockTestSupport.h"
#include "OldLayoutFixture.h"
#include "ToolBarTestSupport.h"

#include "platform/base/CArchive.h"
#include "platform/base/CMemFile.h"
#include "platform/base/MulDiv.h"
#include "toolkit/bars/SECDockState.h"
#include "toolkit/base/SECPersistentTreeNode.h"
#include "toolkit/base/ToolkitResourceIds.h"
#include "toolkit/frames/SECFrameDocking.h"
#include "toolkit/toolbars/SECCustomToolBarInfoEx.h"
#include "toolkit/toolbars/SECToolBarManager.h"

#include <functional>

namespace docktest {
namespace {

// MakeUserBar() relies on a fresh manager giving its first user toolbar this id. UserBar() looks
// the toolbar up by it, and the damage helpers find its saved record by the same number.
constexpr UINT kUserBar = SEC_IDW_FIRST_USER_TOOLBAR;
// The 0 is a separator between two commands, so comparing against this list also shows that
// separators survive in their place.
const std::vector<UINT> kButtons = {1000, 0, 1001};

// A dock state on a screen of the test's choosing.
class ScreenDockState : public SECDockState {
public:
    ScreenDockState(SECControlBarManager* pFactory, CSize screen)
        : SECDockState(pFactory), m_screen(screen) {}
    // The saver and the loader of the scaling test each report their own size through this
    // override, so the result does not hang on the monitor the test runs on.
    CSize GetCurrentScreenSize() const override { return m_screen; }
    CSize m_screen;
};

// The values index kFormNames, so a new form must be added at the same position in both lists.
enum class Form { Profile, Archive, Tree };

// A test arranges bars, saves, restarts and loads. Save leaves its copy in the application's
// profile, in m_bytes or in m_root, depending on the form, and Load reads the same place. Restart
// replaces the frame, the manager and the bars but leaves those copies alone, so what comes back
// after it can only have come from the saved layout or from bars the test made again.
class ToolBarLayoutStateTest : public DockTest {
protected:
    void SetUp() override {
        DockTest::SetUp();
        Attach();
    }
    void TearDown() override {
        m_manager.reset(); // lets go of its toolbars while the frame is there
        DockTest::TearDown();
    }
    void Attach() {
        m_manager = std::make_unique<SECToolBarManager>(m_frame);
        // The frame gets a plain pointer while m_manager keeps ownership, so each new frame and
        // manager pair has to be joined here again.
        m_frame->SetToolBarManager(m_manager.get());
    }
    // The next start: a new frame and manager with the sizing bars the program makes, no user toolbar.
    void Restart(std::size_t bars = 0) {
        // The order matters: the manager lets go of its toolbars while their frame still exists,
        // then the sizing bars go, and the main window is destroyed last.
        m_manager.reset();
        m_bars.clear();
        m_app.m_pMainWnd->DestroyWindow();
        // Cleared so the destroyed window cannot be reached through the application while the base
        // set-up runs again.
        m_app.m_pMainWnd = nullptr;
        DockTest::SetUp();
        Attach();
        // Restart(2) makes "A" and then "C", which the tests address as m_bars[0] and m_bars[1].
        // With the default of 0 there are no sizing bars.
        for (std::size_t i = 0; i < bars; ++i) {
            AddBar(i == 0 ? u"A" : u"C");
        }
    }
    // Returns null when the manager makes no toolbar, so callers assert on the result. The buttons
    // are set before docking and the layout is recalculated last, so a rectangle read afterwards
    // belongs to the finished toolbar.
    SECCustomToolBar* MakeUserBar() {
        SECCustomToolBar* bar = m_manager->CreateUserToolBar(u"Mine");
        if (bar) {
            bar->SetButtons(kButtons.data(), static_cast<int>(kButtons.size()));
            m_frame->DockControlBarEx(bar, AFX_IDW_DOCKBAR_BOTTOM, 0, 0, 1.0f, 30);
            m_frame->RecalcLayout();
        }
        return bar;
    }
    SECCustomToolBar* UserBar() { return m_manager->FindToolBar(kUserBar); }

    // The frame's layout saved in one form and read back in the same: the saved copy is kept between starts.
    void Save(Form form, SECDockState& state) {
        // Collecting and normalising happen once, before the form is chosen, so all three forms
        // write the same state.
        state.CollectFromFrame(m_frame);
        state.Normalize();
        switch (form) {
        case Form::Profile:
            state.SaveState(u"Layout");
            break;
        case Form::Archive: {
            CMemFile file;
            {
                // The inner block ends the archive before the file is measured. Its destructor
                // flushes what is still buffered, and without that GetLength() could miss the tail
                // of the layout.
                CArchive ar(&file, CArchive::store);
                state.Serialize(ar);
            }
            m_bytes.assign(static_cast<std::size_t>(file.GetLength()), 0);
            // Writing left the position at the end, so reading without this step would fetch
            // nothing.
            file.SeekToBegin();
            file.Read(m_bytes.data(), static_cast<UINT>(m_bytes.size()));
            break;
        }
        case Form::Tree:
            m_root = std::make_unique<SECPersistentTreeNode>();
            m_root->Create(u"Layouts");
            state.SaveToTree(m_root.get());
            break;
        }
    }
    // The frame is touched only after the whole state has been read. A refused layout returns
    // false with nothing applied, which the damage test depends on.
    bool Load(Form form, SECDockState& state) {
        bool loaded = false;
        switch (form) {
        case Form::Profile:
            loaded = state.LoadState(u"Layout");
            break;
        case Form::Archive: {
            CMemFile file(m_bytes.data(), static_cast<UINT>(m_bytes.size()));
            CArchive ar(&file, CArchive::load);
            // Serialize returns no result, so refusal shows as an exception, and loaded becomes
            // true only once the call has come back. An exception caught by pointer has to be
            // released with Delete().
            try {
                state.Serialize(ar);
                loaded = true;
            } catch (CException* e) {
                e->Delete();
            }
            break;
        }
        case Form::Tree:
            loaded = state.LoadFromTree(m_root.get());
            break;
        }
        if (loaded) {
            state.ApplyToFrame(m_frame);
            m_frame->RecalcLayout();
        }
        return loaded;
    }
    void Save(Form form) {
        SECDockState state(m_manager.get());
        Save(form, state);
    }
    bool Load(Form form) {
        // The state is built on the current manager, so after a restart the new one is asked for
        // toolbars. Tests that need another screen size, or want to inspect the state afterwards,
        // pass their own to the other overload.
        SECDockState state(m_manager.get());
        return Load(form, state);
    }

    std::unique_ptr<SECToolBarManager> m_manager;
    std::vector<BYTE> m_bytes;
    std::unique_ptr<SECPersistentTreeNode> m_root;
};

const Form kForms[] = {Form::Profile, Form::Archive, Form::Tree};
const char* const kFormNames[] = {"profile", "archive", "tree"};

TEST_F(ToolBarLayoutStateTest, AUserToolBarComesBackWithItsTitleButtonsAndPlaceInEachForm) {
    for (Form form : kForms) {
        const char* name = kFormNames[static_cast<int>(form)];
        Restart();
        ASSERT_NE(MakeUserBar(), nullptr);
        CRect saved;
        UserBar()->GetWindowRect(&saved);
        Save(form);

        Restart();
        // Proves the restart left no user toolbar, so the one found after loading was made by the
        // load.
        ASSERT_EQ(UserBar(), nullptr) << name;
        ASSERT_TRUE(Load(form)) << name;
        SECCustomToolBar* bar = UserBar();
        ASSERT_NE(bar, nullptr) << name;
        CString title;
        bar->GetWindowTextW(title);
        EXPECT_EQ(title, CString(u"Mine")) << name;
        EXPECT_EQ(tbtest::ButtonIds(*bar), kButtons) << name;
        EXPECT_EQ(bar->GetManager(), m_manager.get()) << name;
        ASSERT_NE(bar->m_pDockBar, nullptr) << name;
        EXPECT_EQ(bar->m_pDockBar->GetDlgCtrlID(), static_cast<int>(AFX_IDW_DOCKBAR_BOTTOM)) << name;
        CRect back;
        bar->GetWindowRect(&back);
        // These are screen coordinates, so the comparison also needs the new frame to stand where
        // the old one stood.
        EXPECT_EQ(back, saved) << name;
    }
}

TEST_F(ToolBarLayoutStateTest, AnEmptyToolBarKeepsItsPlaceAndStaysEmpty) {
    for (Form form : kForms) {
        const char* name = kFormNames[static_cast<int>(form)];
        Restart();
        SECCustomToolBar* bar = m_manager->CreateToolBar(
            AFX_IDW_TOOLBAR, u"Empty", WS_CHILD | WS_VISIBLE | CBRS_ALIGN_TOP | CBRS_SIZE_DYNAMIC);
        ASSERT_NE(bar, nullptr);
        m_frame->DockControlBarEx(bar, AFX_IDW_DOCKBAR_TOP, 0, 0, 1.0f, 30);
        m_frame->RecalcLayout();
        Save(form);
        // The button is added after saving and there is no restart, so loading has to remove it. A
        // load that skipped an empty button list would leave 1000 on the bar and fail.
        const UINT ids[] = {1000};
        bar->SetButtons(ids, 1);
        EXPECT_TRUE(Load(form)) << name;
        EXPECT_TRUE(bar->m_btns.empty()) << name;
    }
}

// Each damage on a fresh copy: the layout is refused and the frame keeps its own.
TEST_F(ToolBarLayoutStateTest, ADamagedToolBarRecordIsRefusedWithTheLayout) {
    const BYTE cut[] = {0xE8, 0x03, 0x00}; // a button record three bytes long
    struct Damage {
        const char* what;
        Form form;
        std::function<void()> apply;
    };
    // Finds the toolbar's node by its BarID among the children of DockState, or gives null. The id
    // starts at 0 for each node, so a value cannot carry over from the one before.
    auto barNode = [this] {
        SECPersistentTreeNode* found = nullptr;
        for (SECPersistentTreeNode* node : m_root->FindChild(u"DockState")->GetChildren()) {
            UINT id = 0;
            node->GetUInt(u"BarID", id);
            found = id == kUserBar ? node : found;
        }
        return found;
    };
    // Tries Layout-Bar0 to Layout-Bar15. A section without a BarID reads as 0 and is passed over,
    // and an empty name comes back when none matches.
    auto userSection = [this] {
        for (int i = 0; i < 16; ++i) {
            CString section;
            section.Format(u"Layout-Bar%d", i);
            if (m_app.GetProfileInt(section, u"BarID", 0) == kUserBar) {
                return section;
            }
        }
        return CString();
    };
    // Each action runs after Save, so the helpers look up the record in the copy just written.
    // Writing a null string deletes the profile entry. The last case leaves the saved bytes alone
    // and takes the manager from the frame instead.
    const Damage damages[] = {
        {"profile: buttons cut", Form::Profile,
         [&] { m_app.WriteProfileBinary(userSection(), u"Buttons", const_cast<BYTE*>(cut), 3); }},
        {"profile: buttons missing", Form::Profile,
         [&] { m_app.WriteProfileString(userSection(), u"Buttons", nullptr); }},
        {"tree: buttons cut", Form::Tree,
         [&] { barNode()->FindChild(u"ToolBarInfoEx")->SetBinary(u"Buttons", cut, 3); }},
        {"tree: no toolbar node", Form::Tree,
         [&] {
             SECPersistentTreeNode* node = barNode();
             node->GetFactory().DestroyChild(node->FindChild(u"ToolBarInfoEx"));
         }},
        {"archive: a kind no manager reads", Form::Archive, [&] { m_frame->SetToolBarManager(nullptr); }},
    };
    for (const Damage& d : damages) {
        Restart(1);
        m_frame->DockControlBarEx(m_bars[0].get(), AFX_IDW_DOCKBAR_TOP, 0, 0, 1.0f, 80);
        ASSERT_NE(MakeUserBar(), nullptr);
        Save(d.form);
        // The bar was saved at the top and is now moved to the left, so a layout applied even in
        // part would show up as a bar back at the top.
        m_frame->DockControlBarEx(m_bars[0].get(), AFX_IDW_DOCKBAR_LEFT, 0, 0, 1.0f, 80);
        m_frame->RecalcLayout();
        d.apply();
        // The manager is taken from the frame, not from m_manager, so the archive case loads with
        // none.
        SECDockState state(m_frame->GetToolBarManager());
        EXPECT_FALSE(Load(d.form, state)) << d.what;
        EXPECT_EQ(m_bars[0]->m_pDockBar, Dock(AFX_IDW_DOCKBAR_LEFT)) << d.what;
        // A refused load must also leave the state without records, not with those read before the
        // damage.
        EXPECT_EQ(state.m_arrBarInfo.GetSize(), 0) << d.what;
    }
}

// A layout the code wrote before toolbar records carried titles and buttons, as the program starts: its
// bars made, then the layout applied.
TEST_F(ToolBarLayoutStateTest, ALayoutSavedBeforeToolBarRecordsStillLoads) {
    for (Form form : {Form::Profile, Form::Archive}) {
        const char* name = kFormNames[static_cast<int>(form)];
        Restart(2);
        // The old record carries no title or buttons to build a toolbar from, so the toolbar has
        // to exist before the layout is applied.
        ASSERT_NE(MakeUserBar(), nullptr);
        bool loaded = false;
        if (form == Form::Profile) {
            for (const oldlayout::ProfileEntry& e : oldlayout::kProfile) {
                // An entry with text is written as a string, and one without as a number.
                e.text ? m_app.WriteProfileString(e.section, e.key, e.text)
                       : m_app.WriteProfileInt(e.section, e.key, e.value);
            }
            loaded = m_frame->LoadBarLayout(u"Old");
        } else {
            std::vector<BYTE> bytes(std::begin(oldlayout::kArchive), std::end(oldlayout::kArchive));
            CMemFile file(bytes.data(), static_cast<UINT>(bytes.size()));
            CArchive ar(&file, CArchive::load);
            loaded = SECLoadFrameBarLayout(m_frame, ar);
        }
        ASSERT_TRUE(loaded) << name;
        m_frame->RecalcLayout();
        EXPECT_EQ(m_bars[0]->m_pDockBar, Dock(AFX_IDW_DOCKBAR_TOP)) << name;
        ASSERT_TRUE(m_bars[1]->IsFloating()) << name;
        CRect floating;
        m_bars[1]->GetParentFrame()->GetWindowRect(&floating);
        EXPECT_EQ(floating.TopLeft(), CPoint(500, 300)) << name;
        EXPECT_EQ(UserBar()->m_pDockBar, Dock(AFX_IDW_DOCKBAR_BOTTOM)) << name;
        EXPECT_EQ(tbtest::ButtonIds(*UserBar()), kButtons) << name << ": the toolbar's own buttons stay";
    }
}

// Saved on 1280 x 1024, read on other screens: places scale with the screen, floating frames stay on it.
TEST_F(ToolBarLayoutStateTest, PositionsSavedOnOneScreenSizeComeBackScaledOnAnother) {
    const CSize savedOn(1280, 1024);
    const CPoint floatAt(1000, 800);
    struct Case {
        CSize screen;
    };
    const Case cases[] = {{{1280, 1024}}, {{2560, 2048}}, {{1024, 768}}, {{640, 480}}};
    for (Form form : kForms) {
        for (const Case& c : cases) {
            const std::string what = std::string(kFormNames[static_cast<int>(form)]) + " on " +
                                     std::to_string(c.screen.cx) + "x" + std::to_string(c.screen.cy);
            Restart(2);
            m_frame->DockControlBarEx(m_bars[0].get(), AFX_IDW_DOCKBAR_TOP, 0, 0, 1.0f, 80);
            m_frame->DockControlBarEx(m_bars[1].get(), AFX_IDW_DOCKBAR_LEFT, 0, 0, 1.0f, 100);
            m_frame->FloatControlBarEx(m_bars[1].get(), floatAt.x, floatAt.y);
            m_frame->RecalcLayout();
            CRect frameRect;
            // The frame's size and last floating position are read now because the restart
            // destroys these bars. The size is needed later for the limit at the screen's edge.
            m_bars[1]->GetParentFrame()->GetWindowRect(&frameRect);
            const CPoint mruFloat = m_bars[1]->m_pDockContext->m_ptMRUFloatPos;
            ScreenDockState saver(m_manager.get(), savedOn);
            Save(form, saver);

            Restart(2);
            ScreenDockState loader(m_manager.get(), c.screen);
            ASSERT_TRUE(Load(form, loader)) << what;
            ASSERT_TRUE(m_bars[1]->IsFloating()) << what;
            // The point (1000, 800) becomes (2000, 1600) on 2560 x 2048, (800, 600) on 1024 x 768
            // and (500, 375) on 640 x 480.
            const CPoint scaled(::MulDiv(floatAt.x, c.screen.cx, savedOn.cx),
                                ::MulDiv(floatAt.y, c.screen.cy, savedOn.cy));
            // The frame keeps its saved size, so the scaled corner is pulled back when the frame
            // would pass the right or bottom edge. On 640 x 480 a frame wider than 140 starts at
            // 640 minus its width instead of at 500.
            const CPoint expected(std::min<LONG>(scaled.x, c.screen.cx - frameRect.Width()),
                                  std::min<LONG>(scaled.y, c.screen.cy - frameRect.Height()));
            CRect back;
            m_bars[1]->GetParentFrame()->GetWindowRect(&back);
            EXPECT_EQ(back.TopLeft(), expected) << what;
            EXPECT_LE(back.right, c.screen.cx) << what;
            EXPECT_LE(back.bottom, c.screen.cy) << what;
            // The remembered floating position is expected to be scaled only, without the limit at
            // the screen's edge that applies to the visible frame.
            EXPECT_EQ(m_bars[1]->m_pDockContext->m_ptMRUFloatPos,
                      CPoint(::MulDiv(mruFloat.x, c.screen.cx, savedOn.cx),
                             ::MulDiv(mruFloat.y, c.screen.cy, savedOn.cy)))
                << what;
            EXPECT_EQ(m_bars[0]->m_pDockBar, Dock(AFX_IDW_DOCKBAR_TOP)) << what;
        }
    }
}

} // namespace
} // namespace docktest
