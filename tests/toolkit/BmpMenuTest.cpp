// Bitmap menus: which items a host's pop-up menus hand to the plug-in, how they measure and draw, mnemonic
// keys, items the host relabels, and plain items again when the plug-in goes.
#include "DrawnFills.h"
#include "ToolBarTestSupport.h"

#include "toolkit/menus/SECBmpMenuPlugIn.h"

#include "platform/framework/AfxRes.h"
#include "platform/resources/Resources.h"
#include "toolkit/base/ToolkitResourceIds.h"

#include <algorithm>
#include <climits>
#include <set>
#include <utility>
#include <vector>

using namespace tbtest;

namespace {

// Builds one six-item pop-up menu in a hidden host window and checks what the bitmap-menu plug-in
// does to it. A test sends WM_INITMENUPOPUP, upon which the plug-in turns the plain text items it
// accepts into owner-drawn ones, with a record of its own as item data. The tests then send the
// host the measure, draw, key and idle messages the system would send, and read the answers back
// from the structures, the pixels or a log of drawing calls. Positions in the menu, 0 to 5, are
// written into the tests, so the order in which SetUp appends the items matters.
constexpr UINT ID_FOREIGN = 2000;
constexpr UINT ID_NO_IMAGE = 2001;

// A host as the frames build it: the plug-in sees each message first.
class HostWnd : public CWnd {
public:
    // Borrowed, not owned: the fixture deletes the plug-in, and clears this pointer first so that
    // a later message cannot reach a deleted object. It is still null while CreateEx sends the
    // window's first messages.
    SECBmpMenuPlugIn* m_pPlugIn = nullptr;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
        LRESULT result = 0;
        // A message the plug-in handles ends here with the plug-in's result, and CWnd does not see
        // it.
        if (PlugInHandled(m_pPlugIn, message, wParam, lParam, result)) {
            return result;
        }
        result = CWnd::WindowProc(message, wParam, lParam);
        // The second call comes after CWnd has dealt with the message, so the plug-in works on the
        // menu as the framework's own handling left it.
        if (message == WM_INITMENUPOPUP && m_pPlugIn) {
            m_pPlugIn->AfterInitMenuPopup(wParam, lParam);
        }
        return result;
    }
};

// Owns the host, the plug-in and the menu for one test. The items at 0, 4 and 5 are there to be
// converted; those at 1, 2 and 3 (separator, system command, someone else's owner-drawn item) are
// there to be left alone.
class BmpMenuTest : public ToolBarTest {
protected:
    void SetUp() override {
        // The base goes first because it supplies m_manager, whose bitmap manager the plug-in is
        // given below.
        ToolBarTest::SetUp();
        ASSERT_TRUE(m_host.CreateEx(0, AfxRegisterWndClass(0), u"Host", WS_POPUP, CRect(0, 0, 50, 50), nullptr, 0));
        m_plugIn = new SECBmpMenuPlugIn(TRUE);
        m_plugIn->SetBitmapManager(m_manager->GetBmpMgr());
        ASSERT_TRUE(m_plugIn->AttachToHost(&m_host));
        m_host.m_pPlugIn = m_plugIn;
        ASSERT_TRUE(m_menu.CreatePopupMenu());
        m_menu.AppendMenu(MF_STRING, ID_FIRST_CMD, u"&Open\tCtrl+O");
        m_menu.AppendMenu(MF_SEPARATOR);
        m_menu.AppendMenu(MF_STRING, 0xF060, u"&System close");
        // With MF_OWNERDRAW the last argument is item data, not text. The 77 marks the item as
        // belonging to someone else, and the tests look for it again.
        m_menu.AppendMenu(MF_OWNERDRAW, ID_FOREIGN, reinterpret_cast<LPCTSTR>(static_cast<UINT_PTR>(77)));
        m_menu.AppendMenu(MF_STRING, ID_NO_IMAGE, u"&Other");
        m_menu.AppendMenu(MF_STRING, ID_FIRST_CMD + 1, u"&Close");
    }
    void TearDown() override {
        // The order matters: the host lets go of the plug-in, then the plug-in goes while the menu
        // and the window it worked on still exist. A test that has deleted the plug-in itself
        // leaves m_plugIn null, and deleting null does nothing.
        m_host.m_pPlugIn = nullptr;
        delete m_plugIn;
        m_menu.DestroyMenu();
        m_host.DestroyWindow();
        ToolBarTest::TearDown();
    }
    // SendMessage returns after the host has handled the message, so the conversion is finished
    // when this returns. No menu is shown on the screen.
    void InitPopup() { m_host.SendMessage(WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(m_menu.m_hMenu), 0); }
    MENUITEMINFOW Item(int pos) {
        MENUITEMINFOW mii{};
        mii.cbSize = sizeof mii;
        // The text is not asked for: a converted item's text is read from its record, and a plain
        // item's through GetMenuString.
        mii.fMask = MIIM_ID | MIIM_FTYPE | MIIM_DATA | MIIM_STATE;
        ::GetMenuItemInfoW(m_menu.m_hMenu, static_cast<UINT>(pos), TRUE, &mii);
        return mii;
    }
    // Meaningful for converted items alone. At position 3 the data is the number 77, which must
    // not be followed as a pointer.
    SECBmpMenuItemInfo* Record(int pos) { return reinterpret_cast<SECBmpMenuItemInfo*>(Item(pos).dwItemData); }
    // Draws the item at pos into a 200 x 24 bitmap with the given state and hands back the DC.
    HDC DrawItem(int pos, UINT state, HBITMAP& bmp) {
        // The caller gets both the DC and the bitmap and hands them to FreeDC. The bitmap is made
        // from the screen's DC because a new memory DC holds a monochrome bitmap, and one
        // compatible with that would lose the colours the tests read.
        HDC screen = ::GetDC(nullptr);
        HDC dc = ::CreateCompatibleDC(screen);
        bmp = ::CreateCompatibleBitmap(screen, 200, 24);
        ::ReleaseDC(nullptr, screen);
        ::SelectObject(dc, bmp);
        MENUITEMINFOW mii = Item(pos);
        DRAWITEMSTRUCT dis{};
        dis.CtlType = ODT_MENU;
        dis.itemID = mii.wID;
        dis.itemState = state;
        // For a menu item this field carries the menu's handle, not a window's.
        dis.hwndItem = reinterpret_cast<HWND>(m_menu.m_hMenu);
        dis.hDC = dc;
        dis.rcItem = RECT{0, 0, 200, 24};
        dis.itemData = mii.dwItemData;
        m_host.SendMessage(WM_DRAWITEM, 0, reinterpret_cast<LPARAM>(&dis));
        return dc;
    }
    // The DC goes first: a bitmap cannot be deleted while it is selected into a DC.
    static void FreeDC(HDC dc, HBITMAP bmp) {
        ::DeleteDC(dc);
        ::DeleteObject(bmp);
    }

    HostWnd m_host;
    SECBmpMenuPlugIn* m_plugIn = nullptr;
    CMenu m_menu;
};

TEST_F(BmpMenuTest, OnlyPlainTextItemsOutsideTheSystemRangeAreConverted) {
    InitPopup();
    struct Case {
        int pos;
        bool ours;
    } cases[] = {{0, true}, {1, false}, {2, false}, {3, false}, {4, true}, {5, true}};
    for (const Case& c : cases) {
        MENUITEMINFOW mii = Item(c.pos);
        // The owner-draw flag alone would not tell, since the foreign item at 3 has it too; its
        // data of 77 rules it out.
        EXPECT_EQ((mii.fType & MFT_OWNERDRAW) != 0 && mii.dwItemData != 77, c.ours) << c.pos;
    }
    EXPECT_EQ(Record(0)->m_strText, CString(u"&Open\tCtrl+O"));
    // The mnemonic is kept in lower case: "&Open" gives 'o', not 'O'.
    EXPECT_EQ(Record(0)->m_chMnemonic, u'o');
    EXPECT_EQ(m_plugIn->m_mapForeignIds.count(ID_FOREIGN), 1u);
    // An ampersand with nothing after it names no key, which is reported as 0.
    EXPECT_EQ(SECBmpMenuItemInfo::MnemonicOf(u"Trailing&"), 0);

    // Someone else's item is neither measured nor drawn.
    MEASUREITEMSTRUCT mis{};
    mis.CtlType = ODT_MENU;
    mis.itemID = ID_FOREIGN;
    mis.itemData = 77;
    m_host.SendMessage(WM_MEASUREITEM, 0, reinterpret_cast<LPARAM>(&mis));
    // The width is still the 0 the structure was initialised with, so nobody filled it in.
    EXPECT_EQ(mis.itemWidth, 0u);
}

TEST_F(BmpMenuTest, AnItemMeasuresItsTextBesideTheImageColumn) {
    InitPopup();
    MEASUREITEMSTRUCT mis{};
    mis.CtlType = ODT_MENU;
    mis.itemID = ID_FIRST_CMD;
    mis.itemData = Item(0).dwItemData;
    m_host.SendMessage(WM_MEASUREITEM, 0, reinterpret_cast<LPARAM>(&mis));
    CClientDC dc(nullptr);
    // The expected width holds only if the text is measured in the plug-in's own menu font.
    HGDIOBJ old = ::SelectObject(dc.m_hDC, m_plugIn->GetMenuFont());
    CRect text(0, 0, 0, 0);
    dc.DrawTextW(CString(u"&Open\tCtrl+O"), &text, DT_CALCRECT | DT_SINGLELINE | DT_VCENTER);
    ::SelectObject(dc.m_hDC, old);
    // The item is 46 pixels wider than its text: a text of 80 pixels gives 126. The height is the
    // largest of the text's height, 19 and the system's menu height, so a small font cannot
    // squeeze the image frame, which is 19 high.
    EXPECT_EQ(mis.itemWidth, static_cast<UINT>(text.Width() + 16 + 30));
    EXPECT_EQ(mis.itemHeight,
              static_cast<UINT>(std::max({static_cast<int>(text.Height()), 19, ::GetSystemMetrics(SM_CYMENU)})));
    // The default item's font is the menu font in bold.
    LOGFONTW menuFont{}, defaultFont{};
    ASSERT_TRUE(::GetObjectW(m_plugIn->GetMenuFont(), sizeof menuFont, &menuFont));
    ASSERT_TRUE(::GetObjectW(m_plugIn->GetDefaultItemFont(), sizeof defaultFont, &defaultFont));
    EXPECT_EQ(defaultFont.lfWeight, FW_BOLD);
    EXPECT_EQ(defaultFont.lfHeight, menuFont.lfHeight);
}

TEST_F(BmpMenuTest, MnemonicsExecuteASingleMatchAndCycleThroughSeveral) {
    InitPopup();
    // The answer packs an item's position in the low word and what to do with it in the high word.
    auto menuChar = [&](char16_t ch) {
        return m_host.SendMessage(WM_MENUCHAR, MAKEWPARAM(ch, MF_POPUP), reinterpret_cast<LPARAM>(m_menu.m_hMenu));
    };
    // A capital C finds "&Close" at 5, so case does not count; being the single match, it is
    // executed at once.
    EXPECT_EQ(menuChar(u'C'), MAKELRESULT(5, MNC_EXECUTE));
    // No item has this key, and 0 leaves the key to the system's default.
    EXPECT_EQ(menuChar(u'x'), 0);
    // "&Open" at 0 and "&Other" at 4 share the key, so the answer selects and does not execute.
    // The search starts after the highlighted item: from 0 it finds 4, from 4 it wraps to 0. The
    // highlight is taken off 0 before it is put on 4, so that one item at a time has it.
    EXPECT_EQ(menuChar(u'o'), MAKELRESULT(0, MNC_SELECT)) << "nothing highlighted: the first";
    ::HiliteMenuItem(m_host.m_hWnd, m_menu.m_hMenu, 0, MF_BYPOSITION | MF_HILITE);
    EXPECT_EQ(menuChar(u'o'), MAKELRESULT(4, MNC_SELECT));
    ::HiliteMenuItem(m_host.m_hWnd, m_menu.m_hMenu, 0, MF_BYPOSITION | MF_UNHILITE);
    ::HiliteMenuItem(m_host.m_hWnd, m_menu.m_hMenu, 4, MF_BYPOSITION | MF_HILITE);
    EXPECT_EQ(menuChar(u'o'), MAKELRESULT(0, MNC_SELECT)) << "wraps to the first";
}

TEST_F(BmpMenuTest, TheLabelStandsLeftTheAcceleratorRightAndTheImageInItsBox) {
    InitPopup();
    HBITMAP bmp = nullptr;
    HDC dc = DrawItem(0, 0, bmp);
    const COLORREF menu = ::GetSysColor(COLOR_MENU);
    const COLORREF ink = ::GetSysColor(COLOR_MENUTEXT);
    // Starting values that no ink would leave standing: with nothing drawn, 200 and -1 fail the
    // checks below instead of passing them.
    int leftmost = 200;
    int rightmost = -1;
    // The image box covers columns 1 to 20, so the search for text begins at 21.
    for (int x = 21; x < 200; ++x) {
        for (int y = 0; y < 24; ++y) {
            if (::GetPixel(dc, x, y) == ink) {
                leftmost = std::min(leftmost, x);
                rightmost = std::max(rightmost, x);
            }
        }
    }
    EXPECT_LT(leftmost, 30) << "the label starts after the image column";
    EXPECT_LT(rightmost, 200 - 23);
    // With the check above, the last ink must fall in columns 174 to 176. The few pixels of play
    // allow for the blank edge of the last letter.
    EXPECT_GT(rightmost, 200 - 23 - 4) << "the accelerator is right-aligned";
    // Image 0's black square sits at (5, 5) of the image, drawn at (3, 5) in the box.
    EXPECT_EQ(::GetPixel(dc, 1 + 2 + 5 + 2, 12), RGB(0, 0, 0));
    FreeDC(dc, bmp);

    // Without an image: checked shows a check mark, unchecked an empty box.
    dc = DrawItem(4, ODS_CHECKED, bmp);
    int marked = 0;
    for (int x = 1; x < 21; ++x) {
        for (int y = 0; y < 24; ++y) {
            marked += ::GetPixel(dc, x, y) == ::GetSysColor(COLOR_BTNTEXT);
        }
    }
    EXPECT_GT(marked, 5);
    FreeDC(dc, bmp);
    dc = DrawItem(4, 0, bmp);
    for (int x = 1; x < 21; ++x) {
        for (int y = 0; y < 24; ++y) {
            // ASSERT, not EXPECT, so that a wrong box reports its first pixel and not up to 480 of
            // them.
            ASSERT_EQ(::GetPixel(dc, x, y), menu) << x << "," << y;
        }
    }
    FreeDC(dc, bmp);
}

// The pixels of a picture in the button text colour, moved so that the first row and column of ink are 0.
using Ink = std::set<std::pair<int, int>>;
// Lets two marks be compared by shape, wherever each was drawn: {(4, 7), (5, 8)} becomes {(0, 0),
// (1, 1)}. An empty set comes back empty, the INT_MAX values unused.
Ink Normalised(const Ink& ink) {
    int left = INT_MAX;
    int top = INT_MAX;
    for (const auto& [x, y] : ink) {
        left = std::min(left, x);
        top = std::min(top, y);
    }
    Ink moved;
    for (const auto& [x, y] : ink) {
        moved.insert({x - left, y - top});
    }
    return moved;
}

// A checked item without an image or a check bitmap of its own shows the toolkit's check mark (resource
// 20525, 16 x 15, its ink in the button text colour); a checked radio item the radio dot, five rows high.
// Without its own glyphs the plug-in shows the system's check mark, another shape: the toolkit's is the
// resource's.
TEST_F(BmpMenuTest, ACheckedItemShowsTheCheckMarkAndARadioItemTheDot) {
    LPCWSTR name = MAKEINTRESOURCEW(IDB_SEC_CHECKMARK);
    HBITMAP resource = ::LoadSysColorBitmap(::DolivaFindResourceModule(name, RT_BITMAP), name);
    ASSERT_NE(resource, nullptr);
    BITMAP bm{};
    ::GetObjectW(resource, sizeof bm, &bm);
    EXPECT_EQ(CSize(bm.bmWidth, bm.bmHeight), CSize(16, 15));
    Ink resourceInk;
    {
        CClientDC screen(nullptr);
        CDC dc;
        ASSERT_TRUE(dc.CreateCompatibleDC(&screen));
        // The old bitmap is put back at the end of this block, since the resource could not be
        // deleted while still selected.
        HGDIOBJ old = ::SelectObject(dc.m_hDC, resource);
        for (int y = 0; y < bm.bmHeight; ++y) {
            for (int x = 0; x < bm.bmWidth; ++x) {
                if (::GetPixel(dc.m_hDC, x, y) == ::GetSysColor(COLOR_BTNTEXT)) {
                    resourceInk.insert({x, y});
                }
            }
        }
        ::SelectObject(dc.m_hDC, old);
    }
    ::DeleteObject(resource);
    EXPECT_EQ(resourceInk.size(), 24u) << "the check mark's strokes";

    InitPopup();
    // The ink of the image box.
    auto ink = [&](UINT type) {
        MENUITEMINFOW mii = Item(4);
        // Writing back the type alone leaves the item's id, state and record as they are.
        mii.fMask = MIIM_FTYPE;
        // The radio bit is cleared before the wanted one is set, so ink(0) gives an ordinary check
        // item even after an earlier ink(MFT_RADIOCHECK); the owner-draw bit stays.
        mii.fType = (mii.fType & ~static_cast<UINT>(MFT_RADIOCHECK)) | type;
        ::SetMenuItemInfoW(m_menu.m_hMenu, 4, TRUE, &mii);
        HBITMAP bmp = nullptr;
        HDC dc = DrawItem(4, ODS_CHECKED, bmp);
        Ink found;
        for (int x = 1; x < 21; ++x) {
            for (int y = 0; y < 24; ++y) {
                if (::GetPixel(dc, x, y) == ::GetSysColor(COLOR_BTNTEXT)) {
                    found.insert({x, y});
                }
            }
        }
        FreeDC(dc, bmp);
        return found;
    };
    EXPECT_EQ(Normalised(ink(0)), Normalised(resourceInk)) << "the resource's check mark";
    const Ink dot = ink(MFT_RADIOCHECK);
    // The dot's five rows, 16 pixels together.
    EXPECT_EQ(dot.size(), 2u + 4 + 4 + 4 + 2) << "the dot";
    // The set is sorted by column first, so the top and bottom rows have to be searched for by the
    // second coordinate.
    const auto [low, high] = std::minmax_element(
        dot.begin(), dot.end(), [](const auto& a, const auto& b) { return a.second < b.second; });
    EXPECT_EQ(high->second - low->second, 4) << "five rows";

    // The same item in a host whose plug-in has no glyphs of its own.
    m_plugIn->DetachFromHost();
    delete m_plugIn;
    // FALSE asks for a plug-in without glyphs of its own. It has converted nothing yet, which is
    // why the popup is initialised again before the item is drawn.
    m_plugIn = new SECBmpMenuPlugIn(FALSE);
    m_plugIn->SetBitmapManager(m_manager->GetBmpMgr());
    ASSERT_TRUE(m_plugIn->AttachToHost(&m_host));
    m_host.m_pPlugIn = m_plugIn;
    InitPopup();
    const Ink system = ink(0);
    // Without this check, an item that drew no mark at all would pass the comparison below.
    EXPECT_FALSE(system.empty());
    EXPECT_NE(Normalised(system), Normalised(resourceInk)) << "the system's mark";
}

TEST_F(BmpMenuTest, ARelabelledItemIsConvertedAgainAndTheOldRecordGoesAtIdle) {
    InitPopup();
    // Kept for comparing addresses, not for reading: the record is gone after the idle message.
    SECBmpMenuItemInfo* old = Record(5);
    // MF_STRING makes the item plain again, so the next initialisation takes it for a new one.
    m_menu.ModifyMenu(5, MF_BYPOSITION | MF_STRING, ID_FIRST_CMD + 1, u"&Shut");
    InitPopup();
    EXPECT_EQ(Record(5)->m_strText, CString(u"&Shut"));
    // The old record is still held at this point, so the new one cannot have been given the same
    // address.
    EXPECT_NE(Record(5), old);
    ASSERT_EQ(m_plugIn->m_mapMenus.size(), 1u);
    // Three converted items and the replaced record make 4; the idle message drops the replaced
    // one and leaves 3. The menu keeps its one entry although it was initialised twice.
    EXPECT_EQ(m_plugIn->m_mapMenus.begin()->second->items.size(), 4u);
    m_host.SendMessage(WM_IDLEUPDATECMDUI);
    EXPECT_EQ(m_plugIn->m_mapMenus.begin()->second->items.size(), 3u);
}

TEST_F(BmpMenuTest, ThePlugInLeavesPlainItemsWithTheirTextsBehind) {
    InitPopup();
    m_host.m_pPlugIn = nullptr;
    delete m_plugIn;
    // TearDown deletes this pointer too, so it must not keep the old address.
    m_plugIn = nullptr;
    const std::pair<int, const char16_t*> texts[] = {{0, u"&Open\tCtrl+O"}, {4, u"&Other"}, {5, u"&Close"}};
    for (const auto& [pos, text] : texts) {
        EXPECT_FALSE(Item(pos).fType & MFT_OWNERDRAW) << pos;
        CString s;
        m_menu.GetMenuString(static_cast<UINT>(pos), s, MF_BYPOSITION);
        EXPECT_EQ(s, CString(text)) << pos;
    }
    EXPECT_TRUE(Item(3).fType & MFT_OWNERDRAW) << "someone else's item stays theirs";
    EXPECT_TRUE(::IsWindow(m_host.m_hWnd));
}

// What an item draws in each state: the texts' colours and places, the image box's edge and fills, and the
// disabled and checked images through their masks.
TEST_F(BmpMenuTest, EachItemStateDrawsItsColoursEdgesAndImage) {
    InitPopup();
    const COLORREF menu = ::GetSysColor(COLOR_MENU);
    const COLORREF highlight = ::GetSysColor(COLOR_HIGHLIGHT);
    const COLORREF text = ::GetSysColor(COLOR_MENUTEXT);
    const COLORREF highlightText = ::GetSysColor(COLOR_HIGHLIGHTTEXT);
    const COLORREF grey = ::GetSysColor(COLOR_GRAYTEXT);
    const COLORREF hilite = ::GetSysColor(COLOR_BTNHIGHLIGHT);
    // These two codes serve to tell the blits for a disabled and for a checked image apart from
    // the others in the log.
    constexpr long long DISABLED_ROP = 0xB8074A;
    constexpr long long CHECKED_ROP = 0xE20746;
    // The label's draws: colour and left edge, in order.
    struct Label {
        COLORREF colour;
        int left;
        // Lets whole vectors of labels be compared, so a missing, extra or reordered draw fails.
        bool operator==(const Label&) const = default;
    };
    struct Case {
        const char* name;
        int pos;
        UINT state;
        // A disabled label is drawn twice, first in the light colour at 24, then in grey at 23
        // over it, which gives the engraved look; reversed, the light copy would cover the grey.
        // When also selected it is drawn once.
        std::vector<Label> labels;
        int edge; // the image frame's DrawEdge, 0 for none
        int disabledBlits;
        int checkedBlits;
        // These must occur somewhere among the item's fills; others, and their order, are not
        // checked. With an image, selection leaves the image box in the menu colour; without one,
        // the highlight covers the box as well.
        std::vector<toolkittest::DrawnFill> fills; // among the fills
    } cases[] = {
        {"normal", 0, 0, {{text, 23}}, 0, 0, 0, {{CRect(1, 0, 21, 24), menu}, {CRect(22, 0, 200, 24), menu}}},
        {"selected",
         0,
         ODS_SELECTED,
         {{highlightText, 23}},
         BDR_RAISEDINNER,
         0,
         0,
         {{CRect(1, 0, 21, 24), menu}, {CRect(21, 0, 22, 24), menu}, {CRect(22, 0, 200, 24), highlight}}},
        {"checked", 0, ODS_CHECKED, {{text, 23}}, BDR_SUNKENOUTER, 0, 1, {}},
        {"checked and selected",
         0,
         ODS_CHECKED | ODS_SELECTED,
         {{highlightText, 23}},
         BDR_SUNKENOUTER,
         0,
         0,
         {}},
        {"disabled", 0, ODS_DISABLED, {{hilite, 24}, {grey, 23}}, 0, 2, 0, {}},
        {"disabled and selected", 0, ODS_DISABLED | ODS_SELECTED, {{menu, 23}}, 0, 2, 0, {}},
        {"no image, selected",
         4,
         ODS_SELECTED,
         {{highlightText, 23}},
         0,
         0,
         0,
         {{CRect(1, 0, 21, 24), highlight},
          {CRect(21, 0, 22, 24), highlight},
          {CRect(22, 0, 200, 24), highlight}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        testsupport::DrawingLog log;
        HBITMAP bmp = nullptr;
        HDC dc = DrawItem(c.pos, c.state, bmp);
        // The part before the tab, so that the accelerator's own draw is not counted as a label.
        const std::u16string label = c.pos == 0 ? u"&Open" : u"&Other";
        std::vector<Label> labels;
        // A label drawn before any colour is set would show up with this value and match no case.
        COLORREF colour = CLR_INVALID;
        int edge = 0;
        int disabledBlits = 0;
        int checkedBlits = 0;
        // The log is replayed in order: a text colour holds until the next one is set, so each
        // label is paired with the colour in force when it was drawn.
        for (const GdiRecord& r : log.Records()) {
            if (r.op == "SetTextColor") {
                colour = static_cast<COLORREF>(r.args[0]);
            } else if (r.op == "DrawText" && r.text == label) {
                labels.push_back({colour, static_cast<int>(r.args[0])});
            } else if (r.op == "DrawEdge") {
                edge = static_cast<int>(r.args[4]);
                EXPECT_EQ(CRect(static_cast<int>(r.args[0]), static_cast<int>(r.args[1]),
                                static_cast<int>(r.args[2]), static_cast<int>(r.args[3])),
                          CRect(1, 2, 21, 21))
                    << "19 high, centred in the box";
            } else if (r.op == "BitBlt") {
                // Adds 1 for a match and 0 otherwise.
                disabledBlits += r.args.back() == DISABLED_ROP;
                checkedBlits += r.args.back() == CHECKED_ROP;
            }
        }
        EXPECT_EQ(labels, c.labels) << log.Dump();
        EXPECT_EQ(edge, c.edge);
        EXPECT_EQ(disabledBlits, c.disabledBlits);
        EXPECT_EQ(checkedBlits, c.checkedBlits);
        const std::vector<toolkittest::DrawnFill> fills = toolkittest::DrawnFills(log);
        for (const toolkittest::DrawnFill& f : c.fills) {
            EXPECT_NE(std::find(fills.begin(), fills.end(), f), fills.end()) << f << "\n" << log.Dump();
        }
        if (c.state & ODS_DISABLED) {
            // The point lies inside the image's square: 3 + 5 + 2 = 10 across, 5 + 5 + 2 = 12
            // down. It is black in a normal item and takes the shadow colour here.
            EXPECT_EQ(::GetPixel(dc, 1 + 2 + 5 + 2, 12), ::GetSysColor(COLOR_BTNSHADOW))
                << "the image embossed";
        }
        FreeDC(dc, bmp);
    }

    // The default item's label is drawn in the bold font.
    testsupport::DrawingLog log;
    HBITMAP bmp = nullptr;
    HDC dc = DrawItem(0, ODS_DEFAULT, bmp);
    const std::vector<GdiRecord> fonts = log.Of("SelectFont");
    // Stops the test before front() is called on an empty list.
    ASSERT_FALSE(fonts.empty());
    // The first font selected while drawing is the one checked, by its weight.
    EXPECT_EQ(fonts.front().args[1], FW_BOLD);
    FreeDC(dc, bmp);
}

} // namespace
