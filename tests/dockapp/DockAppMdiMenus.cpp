/*
 * Builds the frame's and the documents' menu bars from id and text pairs: small helpers make the
 * popups, and each public function hangs them on a new bar and returns its handle.
 * DockAppMdiFrame::OnCreate hands one to SetFrameMenu and the other to AddMenuForId. No state is
 * kept between calls.
 */
#include "DockAppMdiMenus.h"

#include "DockApp.h"
#include "DockAppIds.h"
#include "DockAppProperties.h"

#include "platform/framework/AfxRes.h"

namespace dockapp {
namespace {

// A null text makes a separator, so {0, nullptr} in the Help popup draws the line between Contents
// and About.
HMENU Popup(std::initializer_list<std::pair<UINT, const char16_t*>> items) {
    HMENU popup = ::CreatePopupMenu();
    for (const auto& [id, text] : items) {
        ::AppendMenuW(popup, text ? MF_STRING : MF_SEPARATOR, id, text);
    }
    return popup;
}

// The popup belongs to the menu from here on: DestroyMenu on a bar destroys its popups too, so
// each bar needs popups of its own.
void Append(HMENU menu, HMENU popup, const char16_t* title) {
    ::AppendMenuW(menu, MF_POPUP, reinterpret_cast<UINT_PTR>(popup), title);
}

HMENU WindowPopup() {
    return Popup({{ID_WINDOW_CASCADE, u"&Cascade"},
                  {ID_WINDOW_TILE_HORZ, u"&Tile"},
                  {ID_WINDOW_ARRANGE, u"&Arrange Icons"}});
}

HMENU HelpPopup() {
    return Popup({{ID_HELP_INDEX, u"&Contents"}, {0, nullptr}, {ID_APP_ABOUT, u"&About Docking"}});
}

} // namespace

HMENU MakeMdiFrameMenu() {
    HMENU menu = ::CreateMenu();
    Append(menu, Popup({{ID_DOCK_CONNECT, u"&Connect"}, {0, nullptr}, {ID_APP_EXIT, u"E&xit"}}), u"&File");
    Append(menu,
           Popup({{ID_BAR_SATELLITES, u"&Satellites"},
                  {ID_BAR_LOG, u"&Log"},
                  {ID_BAR_PROPERTIES, u"&Properties"},
                  {0, nullptr},
                  {ID_DOCK_CUSTOMIZE_SHEET, u"&Customize..."}}),
           u"&View");
    Append(menu, WindowPopup(), u"&Window");
    Append(menu, HelpPopup(), u"&Help");
    return menu;
}

HMENU MakeMdiDocumentMenu() {
    HMENU menu = ::CreateMenu();
    Append(menu,
           Popup({{ID_DOCK_OPEN, u"&Open"}, {ID_DOCK_SAVE, u"&Save"}, {0, nullptr}, {ID_APP_EXIT, u"E&xit"}}),
           u"&File");
    Append(menu, Popup({{ID_DOCK_SURVEY, u"S&urvey"}}), u"&Edit");
    // The same ids as in the frame's View menu, so the same handlers toggle and check the panes
    // whichever bar shows.
    Append(menu,
           Popup({{ID_BAR_SATELLITES, u"&Satellites"},
                  {ID_BAR_LOG, u"&Log"},
                  {ID_BAR_PROPERTIES, u"&Properties"},
                  {0, nullptr},
                  {ID_DOCK_CUSTOMIZE_SHEET, u"&Customize..."}}),
           u"&View");
    Append(menu, WindowPopup(), u"&Window");
    Append(menu, HelpPopup(), u"&Help");
    return menu;
}

} // namespace dockapp
