// Menu objects and their items, menus from MENU templates, system menus and accelerator tables.
#include "platform/display/MenuInternal.h"

#include "platform/resources/ResourceTemplates.h"
#include "platform/resources/Resources.h"

#include <algorithm>
#include <cctype>
#include <map>
#include <memory>
#include <mutex>
#include <unordered_map>

namespace display_detail {
namespace {

// Owns its items by value in display order, so inserting or erasing one invalidates item pointers
// and indexes taken earlier.
struct MenuObject {
    bool popup = false;
    std::vector<MenuItemData> items;
};

// Holds the state shared by the functions here. Handles are counter values rather than addresses,
// so a stale handle fails its lookup instead of reaching freed memory. Menus and accelerator
// tables live in separate maps, so the same number in both ranges would not clash.
struct MenuStore {
    // Guards the fields below. It is not recursive: helpers ending in Locked expect the caller to
    // hold it, and must not be replaced by the public functions, which take it themselves.
    std::mutex mutex;
    std::unordered_map<HMENU, std::unique_ptr<MenuObject>> menus;
    std::uintptr_t next = 0x30010;
    std::unordered_map<HACCEL, std::vector<ACCEL>> accels;
    std::uintptr_t nextAccel = 0x38010;
    // Filled on demand by GetSystemMenu. An entry can outlast its menu, because DestroyMenu does
    // not touch this map.
    std::map<HWND, HMENU> systemMenus;
};

MenuStore& Store() {
    static MenuStore* store = new MenuStore; // lives to the end: windows may go after static destruction
    return *store;
}

using MenuLock = std::lock_guard<std::mutex>;

// Requires the lock. The pointer is good only until the menu is destroyed or the lock is released.
// A failed lookup also sets the last error, which several callers rely on instead of setting their
// own.
MenuObject* FindMenuLocked(HMENU menu) {
    auto& s = Store();
    auto it = s.menus.find(menu);
    if (it == s.menus.end()) {
        SetLastError(ERROR_INVALID_MENU_HANDLE);
        return nullptr;
    }
    return it->second.get();
}

// The item named by position or (searching submenus depth first) by command.
MenuItemData* FindItemLocked(HMENU menu, UINT item, bool byPosition, HMENU* holder = nullptr,
                             int* index = nullptr, int depth = 0) {
    MenuObject* m = FindMenuLocked(menu);
    // The depth limit ends the recursion even if menus contain each other: levels 0 to 16 are
    // searched.
    if (!m || depth > 16) {
        return nullptr;
    }
    // A position refers to this menu alone, with no descent into submenus, so the holder is the
    // menu passed in.
    if (byPosition) {
        if (item >= m->items.size()) {
            return nullptr;
        }
        // The outputs are written only on a match, so on failure callers keep whatever they
        // initialised them to.
        if (holder) {
            *holder = menu;
        }
        if (index) {
            *index = static_cast<int>(item);
        }
        return &m->items[item];
    }
    for (size_t i = 0; i < m->items.size(); ++i) {
        MenuItemData& it = m->items[i];
        // An item with a submenu is not matched by its own id here. Its submenu is searched
        // instead, and the holder then names the nested menu that really contains the item.
        if (it.sub) {
            if (MenuItemData* found = FindItemLocked(it.sub, item, false, holder, index, depth + 1)) {
                return found;
            }
        } else if (it.id == item) {
            if (holder) {
                *holder = menu;
            }
            if (index) {
                *index = static_cast<int>(i);
            }
            return &it;
        }
    }
    // A submenu item may be named by its handle.
    for (size_t i = 0; i < m->items.size(); ++i) {
        // This second pass runs after the loop above, so a command in this menu wins over one of
        // its own submenus whose handle has the same number.
        if (m->items[i].sub && reinterpret_cast<UINT_PTR>(m->items[i].sub) == item) {
            if (holder) {
                *holder = menu;
            }
            if (index) {
                *index = static_cast<int>(i);
            }
            return &m->items[i];
        }
    }
    return nullptr;
}

// Requires the lock. Handles step by 4: the first menu is 0x30010, the next 0x30014. The counter
// does not go back when a menu is destroyed.
HMENU NewMenuLocked(bool popup) {
    auto& s = Store();
    HMENU h = reinterpret_cast<HMENU>(s.next);
    s.next += 4;
    auto m = std::make_unique<MenuObject>();
    m->popup = popup;
    s.menus.emplace(h, std::move(m));
    return h;
}

// Destroys a menu and, through its items, the submenus below it. An unknown handle is ignored
// without setting the last error, so DestroyMenu checks the handle first.
void DestroyMenuLocked(HMENU menu, int depth = 0) {
    auto& s = Store();
    auto it = s.menus.find(menu);
    if (it == s.menus.end() || depth > 16) {
        return;
    }
    // The object leaves the map before its submenus are visited. If one of them leads back to this
    // handle, the lookup finds nothing and the recursion ends.
    std::unique_ptr<MenuObject> m = std::move(it->second);
    s.menus.erase(it);
    for (auto& item : m->items) {
        if (item.sub) {
            DestroyMenuLocked(item.sub, depth + 1);
        }
    }
}

// The MF_* flags of AppendMenu and friends made into an item.
bool ItemFromFlags(UINT flags, UINT_PTR newItem, LPCWSTR content, MenuItemData& item) {
    // The type and state bits share one flags word, so each group is masked out separately. Bits
    // outside both masks are handled by the tests below or by the caller.
    item.type =
        flags & (MFT_MENUBARBREAK | MFT_MENUBREAK | MFT_RIGHTJUSTIFY | MFT_RADIOCHECK | MFT_RIGHTORDER);
    // MFS_GRAYED covers two bits, MF_GRAYED (1) and MF_DISABLED (2), so either one passes through
    // this mask.
    item.state = flags & (MFS_GRAYED | MFS_CHECKED | MFS_HILITE | MFS_DEFAULT);
    // The kinds exclude each other in this order: separator, owner-drawn, bitmap, text. The
    // content pointer is read as a string only in the last case; before that it is an opaque value
    // or a bitmap handle. MF_STRING is zero, so text has no flag to test.
    if (flags & MF_SEPARATOR) {
        item.type |= MFT_SEPARATOR;
    } else if (flags & MF_OWNERDRAW) {
        item.type |= MFT_OWNERDRAW;
        item.data = reinterpret_cast<ULONG_PTR>(content);
    } else if (flags & MF_BITMAP) {
        item.type |= MFT_BITMAP;
        item.bitmap = reinterpret_cast<HBITMAP>(const_cast<LPWSTR>(content));
    } else if (content) {
        item.text = content;
    }
    if (flags & MF_POPUP) {
        item.sub = reinterpret_cast<HMENU>(newItem);
        // A popup must name an existing menu. FindMenuLocked has set the last error by then, and
        // callers drop the half-filled item.
        if (!FindMenuLocked(item.sub)) {
            return false;
        }
        item.id = static_cast<UINT>(newItem);
    } else {
        item.id = static_cast<UINT>(newItem);
    }
    return true;
}

// Changes only the properties selected by fMask. It may fail after some fields are already
// changed, so callers pass a scratch item and store it only on success.
bool ApplyInfo(const MENUITEMINFOW* info, MenuItemData& item) {
    // The size must cover at least cbSize and fMask, two UINTs or 8 bytes, because fMask is read
    // next.
    if (!info || info->cbSize < sizeof(UINT) * 2) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return false;
    }
    // MIIM_TYPE is the older combined form that replaces type, text and bitmap together, with
    // dwTypeData read according to fType. It goes first so that the separate masks below can
    // override its parts.
    if (info->fMask & MIIM_TYPE) {
        item.type = info->fType;
        item.text.clear();
        item.bitmap = nullptr;
        if (!(info->fType & (MFT_SEPARATOR | MFT_BITMAP | MFT_OWNERDRAW)) && info->dwTypeData) {
            item.text = info->dwTypeData;
        } else if (info->fType & MFT_BITMAP) {
            item.bitmap = reinterpret_cast<HBITMAP>(info->dwTypeData);
        }
    }
    if (info->fMask & MIIM_FTYPE) {
        // The bitmap bit comes from the item and not from fType. An item of type MFT_BITMAP (0x4)
        // given fType MFT_SEPARATOR (0x800) ends up as 0x804.
        item.type = (item.type & MFT_BITMAP) | (info->fType & ~MFT_BITMAP);
    }
    if (info->fMask & MIIM_STRING) {
        item.text = info->dwTypeData ? info->dwTypeData : u"";
    }
    if (info->fMask & MIIM_BITMAP) {
        item.bitmap = info->hbmpItem;
    }
    if (info->fMask & MIIM_STATE) {
        item.state = info->fState;
    }
    if (info->fMask & MIIM_ID) {
        item.id = info->wID;
    }
    if (info->fMask & MIIM_SUBMENU) {
        // A null submenu detaches the current one; any other handle must exist in the store.
        if (info->hSubMenu && !FindMenuLocked(info->hSubMenu)) {
            return false;
        }
        item.sub = info->hSubMenu;
    }
    if (info->fMask & MIIM_DATA) {
        item.data = info->dwItemData;
    }
    return true;
}

// Requires the lock. The position is an index or a command id depending on byPosition, except that
// -1 means append in both cases.
BOOL InsertItem(HMENU menu, UINT position, bool byPosition, const MenuItemData& item) {
    MenuObject* m = FindMenuLocked(menu);
    if (!m) {
        return FALSE;
    }
    if (byPosition || position == static_cast<UINT>(-1)) {
        // Positions past the end are clamped: with 3 items, position 9 inserts at index 3, which
        // appends.
        size_t at = std::min<size_t>(position, m->items.size());
        m->items.insert(m->items.begin() + static_cast<std::ptrdiff_t>(at), item);
        return TRUE;
    }
    HMENU holder = nullptr;
    int index = 0;
    // The command may sit in a nested submenu. The new item then goes into that submenu, just
    // before the command, and not into the menu passed in.
    if (!FindItemLocked(menu, position, false, &holder, &index)) {
        // Inserting before a command that is not there appends.
        m->items.push_back(item);
        return TRUE;
    }
    MenuObject* h = FindMenuLocked(holder);
    h->items.insert(h->items.begin() + index, item);
    return TRUE;
}

// Requires the lock, and builds nested popups by recursion. The items must come from a template
// that has already parsed in full, since there is no failure path here to undo a partly built
// menu.
void AddTemplateItems(HMENU menu, const std::vector<ParsedMenuItem>& items) {
    for (const auto& p : items) {
        MenuItemData item;
        item.state = p.flags & (MFS_GRAYED | MFS_CHECKED | MFS_DEFAULT);
        item.type = p.flags & (MFT_MENUBARBREAK | MFT_MENUBREAK | MFT_RIGHTJUSTIFY | MFT_OWNERDRAW);
        if (p.IsPopup()) {
            item.sub = NewMenuLocked(true);
            AddTemplateItems(item.sub, p.popup);
            // A popup's id is the low 32 bits of its submenu handle, the same convention that
            // ItemFromFlags follows for MF_POPUP.
            item.id = static_cast<UINT>(reinterpret_cast<UINT_PTR>(item.sub));
            item.text = p.text;
        } else if (p.IsSeparator() || (p.flags & MF_SEPARATOR)) {
            // A separator keeps the default id and text, even if the template supplied some.
            item.type |= MFT_SEPARATOR;
        } else {
            item.id = p.id;
            item.text = p.text;
        }
        FindMenuLocked(menu)->items.push_back(std::move(item));
    }
}

// An MDI child's menu names the keys that close and cycle the client's children: Alt+F4 closes the frame.
HMENU MakeSystemMenuLocked(bool mdiChild) {
    HMENU m = NewMenuLocked(true);
    // Null text makes a separator. The lambda uses FindMenuLocked directly because the caller
    // already holds the lock.
    auto add = [&](UINT id, const char16_t* text, UINT state = 0) {
        MenuItemData item;
        item.id = id;
        item.state = state;
        if (text) {
            item.text = text;
        } else {
            item.type = MFT_SEPARATOR;
        }
        FindMenuLocked(m)->items.push_back(std::move(item));
    };
    add(SC_RESTORE, u"&Restore");
    add(SC_MOVE, u"&Move");
    add(SC_SIZE, u"&Size");
    add(SC_MINIMIZE, u"Mi&nimize");
    add(SC_MAXIMIZE, u"Ma&ximize");
    add(0, nullptr);
    // Close is the default item. The tab divides the label from the shortcut text.
    add(SC_CLOSE, mdiChild ? u"&Close\tCtrl+F4" : u"&Close\tAlt+F4", MFS_DEFAULT);
    if (mdiChild) {
        add(0, nullptr);
        add(SC_NEXTWINDOW, u"Nex&t\tCtrl+F6");
    }
    return m;
}

} // namespace

// Copies the items so that the caller can work on them without the lock. Submenu handles in the
// copy may be destroyed meanwhile and have to be looked up again. On failure the output is left
// alone.
bool MenuSnapshot(HMENU menu, std::vector<MenuItemData>& items) {
    MenuLock lock(Store().mutex);
    MenuObject* m = FindMenuLocked(menu);
    if (!m) {
        return false;
    }
    items = m->items;
    return true;
}

bool MenuFindCommand(HMENU menu, UINT id, HMENU* holder, int* pos) {
    MenuLock lock(Store().mutex);
    return FindItemLocked(menu, id, false, holder, pos) != nullptr;
}

// A negative position needs no check of its own: -1 becomes 4294967295 as a UINT and fails the
// range test.
void MenuSetHilite(HMENU menu, int pos, bool on) {
    MenuLock lock(Store().mutex);
    if (MenuItemData* it = FindItemLocked(menu, static_cast<UINT>(pos), true)) {
        it->state = on ? (it->state | MFS_HILITE) : (it->state & ~MFS_HILITE);
    }
}

// Returns the character after the first single ampersand, or 0 if there is none. "Mi&nimize" gives
// 'n', and "Save && E&xit" gives 'x' because the doubled ampersand is a literal one and is
// skipped. The loop stops one short of the end, so a trailing ampersand yields 0.
char16_t MenuMnemonic(const std::u16string& text) {
    for (size_t i = 0; i + 1 < text.size(); ++i) {
        if (text[i] == u'&') {
            if (text[i + 1] == u'&') {
                ++i;
                continue;
            }
            char16_t c = text[i + 1];
            // Only ASCII is lowered, which keeps the argument within the range std::tolower
            // accepts. Other characters are returned as they are, so callers must compare them
            // exactly.
            return c < 128 ? static_cast<char16_t>(std::tolower(static_cast<int>(c))) : c;
        }
    }
    return 0;
}

} // namespace display_detail

using namespace display_detail;

HMENU CreateMenu() {
    MenuLock lock(Store().mutex);
    return NewMenuLocked(false);
}

HMENU CreatePopupMenu() {
    MenuLock lock(Store().mutex);
    return NewMenuLocked(true);
}

BOOL DestroyMenu(HMENU menu) {
    MenuLock lock(Store().mutex);
    if (!FindMenuLocked(menu)) {
        return FALSE;
    }
    DestroyMenuLocked(menu);
    return TRUE;
}

BOOL IsMenu(HMENU menu) {
    MenuLock lock(Store().mutex);
    // Counts in the map directly rather than through FindMenuLocked, so a negative answer leaves
    // the last error unchanged.
    return Store().menus.count(menu) != 0;
}

BOOL AppendMenuW(HMENU menu, UINT flags, UINT_PTR newItem, LPCWSTR content) {
    MenuLock lock(Store().mutex);
    MenuObject* m = FindMenuLocked(menu);
    MenuItemData item;
    if (!m || !ItemFromFlags(flags, newItem, content, item)) {
        return FALSE;
    }
    m->items.push_back(std::move(item));
    return TRUE;
}

BOOL InsertMenuW(HMENU menu, UINT position, UINT flags, UINT_PTR newItem, LPCWSTR content) {
    MenuLock lock(Store().mutex);
    MenuItemData item;
    if (!FindMenuLocked(menu) || !ItemFromFlags(flags, newItem, content, item)) {
        return FALSE;
    }
    // Without MF_BYPOSITION the position is a command id, because MF_BYCOMMAND is zero.
    return InsertItem(menu, position, (flags & MF_BYPOSITION) != 0, item);
}

BOOL ModifyMenuW(HMENU menu, UINT position, UINT flags, UINT_PTR newItem, LPCWSTR content) {
    MenuLock lock(Store().mutex);
    MenuItemData* it = FindItemLocked(menu, position, (flags & MF_BYPOSITION) != 0);
    MenuItemData item;
    // The replacement is built completely before the old item is touched, so a bad popup handle
    // leaves the menu as it was.
    if (!it || !ItemFromFlags(flags, newItem, content, item)) {
        // When building the item failed instead, the error set by FindMenuLocked is kept.
        if (!it) {
            SetLastError(ERROR_MENU_ITEM_NOT_FOUND);
        }
        return FALSE;
    }
    // The old submenu goes with the item it belonged to, unless the new item names the same handle
    // again.
    if (it->sub && it->sub != item.sub) {
        DestroyMenuLocked(it->sub);
    }
    *it = std::move(item);
    return TRUE;
}

BOOL InsertMenuItemW(HMENU menu, UINT position, BOOL byPosition, LPCMENUITEMINFOW info) {
    MenuLock lock(Store().mutex);
    MenuItemData item;
    if (!FindMenuLocked(menu) || !ApplyInfo(info, item)) {
        return FALSE;
    }
    return InsertItem(menu, position, byPosition != FALSE, item);
}

BOOL SetMenuItemInfoW(HMENU menu, UINT position, BOOL byPosition, LPCMENUITEMINFOW info) {
    MenuLock lock(Store().mutex);
    MenuItemData* it = FindItemLocked(menu, position, byPosition != FALSE);
    if (!it) {
        SetLastError(ERROR_MENU_ITEM_NOT_FOUND);
        return FALSE;
    }
    // ApplyInfo can fail halfway, so it works on a copy. Unlike ModifyMenuW, replacing the submenu
    // here does not destroy the old one, whose handle remains usable.
    MenuItemData copy = *it;
    if (!ApplyInfo(info, copy)) {
        return FALSE;
    }
    *it = std::move(copy);
    return TRUE;
}

BOOL GetMenuItemInfoW(HMENU menu, UINT position, BOOL byPosition, LPMENUITEMINFOW info) {
    MenuLock lock(Store().mutex);
    if (!info) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    MenuItemData* it = FindItemLocked(menu, position, byPosition != FALSE);
    if (!it) {
        SetLastError(ERROR_MENU_ITEM_NOT_FOUND);
        return FALSE;
    }
    if (info->fMask & (MIIM_TYPE | MIIM_FTYPE)) {
        info->fType = it->type;
    }
    if (info->fMask & (MIIM_TYPE | MIIM_STRING)) {
        bool text = !(it->type & (MFT_SEPARATOR | MFT_BITMAP | MFT_OWNERDRAW));
        // Under MIIM_TYPE a non-text item reports its bitmap handle through dwTypeData, so the
        // caller's buffer pointer is overwritten and no text is copied.
        if ((info->fMask & MIIM_TYPE) && !text) {
            info->dwTypeData = reinterpret_cast<LPWSTR>(it->bitmap);
            info->cch = 0;
        } else if (info->dwTypeData && info->cch > 0) {
            info->cch = static_cast<UINT>(CopyText(it->text, info->dwTypeData, static_cast<int>(info->cch)));
        } else {
            // With no buffer, cch receives the length without a terminator. For "&Open" that is 5,
            // so the caller needs room for 6 before asking again.
            info->cch = static_cast<UINT>(it->text.size());
        }
    }
    if (info->fMask & MIIM_BITMAP) {
        info->hbmpItem = it->bitmap;
    }
    if (info->fMask & MIIM_STATE) {
        info->fState = it->state;
    }
    if (info->fMask & MIIM_ID) {
        info->wID = it->id;
    }
    if (info->fMask & MIIM_SUBMENU) {
        info->hSubMenu = it->sub;
    }
    // Items carry no check mark bitmaps of their own, so both are reported as null.
    if (info->fMask & MIIM_CHECKMARKS) {
        info->hbmpChecked = nullptr;
        info->hbmpUnchecked = nullptr;
    }
    if (info->fMask & MIIM_DATA) {
        info->dwItemData = it->data;
    }
    return TRUE;
}

namespace {

// Shared by RemoveMenu and DeleteMenu, which differ only in destroySub. It takes the lock itself,
// so it must not be called with the lock held.
BOOL RemoveItem(HMENU menu, UINT position, UINT flags, bool destroySub) {
    MenuLock lock(Store().mutex);
    HMENU holder = nullptr;
    int index = 0;
    if (!FindItemLocked(menu, position, (flags & MF_BYPOSITION) != 0, &holder, &index)) {
        SetLastError(ERROR_MENU_ITEM_NOT_FOUND);
        return FALSE;
    }
    MenuObject* h = FindMenuLocked(holder);
    // The submenu handle is read before the erase, which ends the item's life.
    HMENU sub = h->items[static_cast<size_t>(index)].sub;
    h->items.erase(h->items.begin() + index);
    if (destroySub && sub) {
        DestroyMenuLocked(sub);
    }
    return TRUE;
}

} // namespace

// Leaves the item's submenu in the store, so the caller can attach it elsewhere or destroy it.
BOOL RemoveMenu(HMENU menu, UINT position, UINT flags) {
    return RemoveItem(menu, position, flags, false);
}

BOOL DeleteMenu(HMENU menu, UINT position, UINT flags) {
    return RemoveItem(menu, position, flags, true);
}

int GetMenuItemCount(HMENU menu) {
    MenuLock lock(Store().mutex);
    MenuObject* m = FindMenuLocked(menu);
    return m ? static_cast<int>(m->items.size()) : -1;
}

UINT GetMenuItemID(HMENU menu, int pos) {
    MenuLock lock(Store().mutex);
    MenuItemData* it = pos < 0 ? nullptr : FindItemLocked(menu, static_cast<UINT>(pos), true);
    // An item that opens a submenu has no command to report and gives -1, the same as a bad
    // position.
    if (!it || it->sub) {
        return static_cast<UINT>(-1);
    }
    return it->id;
}

int GetMenuStringW(HMENU menu, UINT item, LPWSTR buffer, int maxCount, UINT flags) {
    MenuLock lock(Store().mutex);
    MenuItemData* it = FindItemLocked(menu, item, (flags & MF_BYPOSITION) != 0);
    if (!it) {
        // A failed lookup still leaves an empty string for callers that ignore the return value.
        if (buffer && maxCount > 0) {
            buffer[0] = 0;
        }
        return 0;
    }
    // Without a usable buffer, the result is the text length, not counting a terminator.
    if (!buffer || maxCount <= 0) {
        return static_cast<int>(it->text.size());
    }
    return CopyText(it->text, buffer, maxCount);
}

HMENU GetSubMenu(HMENU menu, int pos) {
    MenuLock lock(Store().mutex);
    MenuItemData* it = pos < 0 ? nullptr : FindItemLocked(menu, static_cast<UINT>(pos), true);
    return it ? it->sub : nullptr;
}

UINT GetMenuState(HMENU menu, UINT id, UINT flags) {
    MenuLock lock(Store().mutex);
    MenuItemData* it = FindItemLocked(menu, id, (flags & MF_BYPOSITION) != 0);
    if (!it) {
        return static_cast<UINT>(-1);
    }
    UINT state = it->state | (it->type & (MFT_SEPARATOR | MFT_BITMAP | MFT_OWNERDRAW | MFT_MENUBARBREAK |
                                          MFT_MENUBREAK | MFT_RADIOCHECK | MFT_RIGHTJUSTIFY));
    if (it->sub) {
        MenuObject* sub = FindMenuLocked(it->sub);
        UINT count = sub ? static_cast<UINT>(sub->items.size()) : 0;
        // For a popup the bits from 8 upward carry the item count, so higher flags are cut off
        // first. A grayed popup (3) with 3 items gives 0x3 | 0x10 | 0x300 = 0x313.
        state = (state & 0xFF) | MF_POPUP | (count << 8);
    }
    return state;
}

DWORD CheckMenuItem(HMENU menu, UINT item, UINT check) {
    MenuLock lock(Store().mutex);
    MenuItemData* it = FindItemLocked(menu, item, (check & MF_BYPOSITION) != 0);
    if (!it) {
        return static_cast<DWORD>(-1);
    }
    // Only the check bit is returned and replaced, so other bits in the argument, such as
    // MF_BYPOSITION, do not reach the item's state.
    DWORD previous = it->state & MF_CHECKED;
    it->state = (it->state & ~MF_CHECKED) | (check & MF_CHECKED);
    return previous;
}

BOOL CheckMenuRadioItem(HMENU menu, UINT first, UINT last, UINT check, UINT flags) {
    MenuLock lock(Store().mutex);
    bool byPos = (flags & MF_BYPOSITION) != 0;
    HMENU holder = nullptr;
    int firstIndex = 0;
    int lastIndex = 0;
    if (!FindItemLocked(menu, first, byPos, &holder, &firstIndex)) {
        return FALSE;
    }
    HMENU lastHolder = nullptr;
    // Both ends must lie in the same menu, because the loop below walks indexes of one item list.
    // They may come in either order.
    if (!FindItemLocked(menu, last, byPos, &lastHolder, &lastIndex) || lastHolder != holder) {
        return FALSE;
    }
    MenuObject* m = FindMenuLocked(holder);
    bool found = false;
    for (int i = std::min(firstIndex, lastIndex); i <= std::max(firstIndex, lastIndex); ++i) {
        MenuItemData& it = m->items[static_cast<size_t>(i)];
        if (it.Separator()) {
            continue;
        }
        // By position the choice is an index in the holder; by command it is an id, and items with
        // submenus are not candidates.
        bool on = byPos ? static_cast<UINT>(i) == check : (!it.sub && it.id == check);
        if (on) {
            it.state |= MF_CHECKED;
            it.type |= MFT_RADIOCHECK;
            found = true;
        } else {
            // Only the check is cleared. The radio type stays, so an item once chosen is still a
            // radio item.
            it.state &= ~MF_CHECKED;
        }
    }
    return found;
}

BOOL EnableMenuItem(HMENU menu, UINT item, UINT enable) {
    MenuLock lock(Store().mutex);
    MenuItemData* it = FindItemLocked(menu, item, (enable & MF_BYPOSITION) != 0);
    if (!it) {
        // A missing item gives -1, which callers must tell apart from 0, meaning the item was
        // enabled.
        return -1;
    }
    BOOL previous = static_cast<BOOL>(it->state & MFS_GRAYED);
    // Both bits of MFS_GRAYED are replaced together, so MF_ENABLED, which is zero, clears grayed
    // and disabled alike.
    it->state = (it->state & ~MFS_GRAYED) | (enable & MFS_GRAYED);
    return previous;
}

// The lock covers only the state change. The window calls run after it is released, since any path
// from them back into a menu function would deadlock on the mutex.
BOOL HiliteMenuItem(HWND hwnd, HMENU menu, UINT item, UINT hilite) {
    {
        MenuLock lock(Store().mutex);
        MenuItemData* it = FindItemLocked(menu, item, (hilite & MF_BYPOSITION) != 0);
        if (!it) {
            return FALSE;
        }
        it->state = (hilite & MF_HILITE) ? (it->state | MFS_HILITE) : (it->state & ~MFS_HILITE);
    }
    if (hwnd && GetMenu(hwnd) == menu) {
        DrawMenuBar(hwnd);
    }
    return TRUE;
}

BOOL SetMenuDefaultItem(HMENU menu, UINT item, UINT byPosition) {
    MenuLock lock(Store().mutex);
    MenuObject* m = FindMenuLocked(menu);
    if (!m) {
        return FALSE;
    }
    int target = -1;
    // An item of -1 skips the search and leaves target at -1, so the last loop clears the default
    // from all items.
    if (item != static_cast<UINT>(-1)) {
        for (size_t i = 0; i < m->items.size(); ++i) {
            // Only this menu's own items are considered. There is no early exit, so with duplicate
            // ids the last one becomes the default.
            if (byPosition ? i == item : (!m->items[i].sub && m->items[i].id == item)) {
                target = static_cast<int>(i);
            }
        }
        if (target < 0) {
            SetLastError(ERROR_MENU_ITEM_NOT_FOUND);
            return FALSE;
        }
    }
    for (size_t i = 0; i < m->items.size(); ++i) {
        auto& st = m->items[i].state;
        // Walking all the items leaves at most one of them marked as default.
        st = static_cast<int>(i) == target ? (st | MFS_DEFAULT) : (st & ~MFS_DEFAULT);
    }
    return TRUE;
}

UINT GetMenuDefaultItem(HMENU menu, UINT byPosition, UINT flags) {
    MenuLock lock(Store().mutex);
    MenuObject* m = FindMenuLocked(menu);
    if (!m) {
        return static_cast<UINT>(-1);
    }
    for (size_t i = 0; i < m->items.size(); ++i) {
        const auto& it = m->items[i];
        // A disabled default is passed over unless the caller asks for it with GMDI_USEDISABLED.
        if ((it.state & MFS_DEFAULT) && (!it.Disabled() || (flags & GMDI_USEDISABLED))) {
            return byPosition ? static_cast<UINT>(i) : it.id;
        }
    }
    return static_cast<UINT>(-1);
}

HMENU GetSystemMenu(HWND hwnd, BOOL revert) {
    if (!IsWindow(hwnd)) {
        return nullptr;
    }
    // Read before the lock is taken, so that no window function runs while the menu store is held.
    const bool mdiChild = (GetWindowLongW(hwnd, GWL_EXSTYLE) & WS_EX_MDICHILD) != 0;
    MenuLock lock(Store().mutex);
    auto& s = Store();
    auto it = s.systemMenus.find(hwnd);
    // Reverting drops the customised menu and returns null. The next call without revert builds a
    // fresh one.
    if (revert) {
        if (it != s.systemMenus.end()) {
            DestroyMenuLocked(it->second);
            s.systemMenus.erase(it);
        }
        return nullptr;
    }
    // The remembered handle may have been passed to DestroyMenu since, so it must still exist in
    // the store; otherwise a new menu replaces the entry.
    if (it != s.systemMenus.end() && s.menus.count(it->second)) {
        return it->second;
    }
    HMENU m = MakeSystemMenuLocked(mdiChild);
    s.systemMenus[hwnd] = m;
    return m;
}

HMENU LoadMenuIndirectW(const void* menuTemplate) {
    if (!menuTemplate) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    // The template carries no size: parse against a generous bound; the parser stops at the end marks.
    ParsedMenu parsed;
    // Parsing comes before the lock and before any menu is created, so a bad template leaves
    // nothing behind in the store.
    if (!ParseMenuTemplate(menuTemplate, 64 * 1024, parsed)) {
        return nullptr;
    }
    MenuLock lock(Store().mutex);
    HMENU menu = NewMenuLocked(false);
    AddTemplateItems(menu, parsed.items);
    return menu;
}

HMENU LoadMenuW(HINSTANCE instance, LPCWSTR name) {
    size_t size = 0;
    const BYTE* data = DolivaResourceBytes(reinterpret_cast<HMODULE>(instance), name, RT_MENU, &size);
    if (!data) {
        return nullptr;
    }
    ParsedMenu parsed;
    // Here the resource supplies its real size, which bounds the parse in place of the fixed limit
    // LoadMenuIndirectW uses.
    if (!ParseMenuTemplate(data, size, parsed)) {
        return nullptr;
    }
    MenuLock lock(Store().mutex);
    HMENU menu = NewMenuLocked(false);
    AddTemplateItems(menu, parsed.items);
    return menu;
}

// ---- Accelerators

HACCEL CreateAcceleratorTableW(LPACCEL entries, int count) {
    if (!entries || count <= 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    MenuLock lock(Store().mutex);
    auto& s = Store();
    HACCEL h = reinterpret_cast<HACCEL>(s.nextAccel);
    s.nextAccel += 4;
    std::vector<ACCEL> table(entries, entries + count);
    for (auto& a : table) {
        // Keeps the five defined flags, mask 0x1F. Resource tables mark their last entry with
        // 0x80, so 0x8D is stored as 0x0D: Ctrl, Shift and virtual key.
        a.fVirt &= FVIRTKEY | FNOINVERT | FSHIFT | FCONTROL | FALT;
    }
    s.accels.emplace(h, std::move(table));
    return h;
}

HACCEL LoadAcceleratorsW(HINSTANCE instance, LPCWSTR name) {
    size_t size = 0;
    const BYTE* data = DolivaResourceBytes(reinterpret_cast<HMODULE>(instance), name, RT_ACCELERATOR, &size);
    if (!data) {
        return nullptr;
    }
    std::vector<AcceleratorEntry> parsed;
    // A table with no entries counts as invalid data, and CreateAcceleratorTableW would refuse a
    // count of 0 anyway.
    if (!ParseAcceleratorTable(data, size, parsed) || parsed.empty()) {
        SetLastError(ERROR_INVALID_DATA);
        return nullptr;
    }
    std::vector<ACCEL> table;
    for (const auto& e : parsed) {
        table.push_back(ACCEL{e.fVirt, e.key, e.cmd});
    }
    // The lock is not held here, because the called function takes it.
    return CreateAcceleratorTableW(table.data(), static_cast<int>(table.size()));
}

BOOL DestroyAcceleratorTable(HACCEL table) {
    MenuLock lock(Store().mutex);
    if (!Store().accels.erase(table)) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    return TRUE;
}

int CopyAcceleratorTableW(HACCEL table, LPACCEL entries, int count) {
    MenuLock lock(Store().mutex);
    auto it = Store().accels.find(table);
    if (it == Store().accels.end()) {
        SetLastError(ERROR_INVALID_HANDLE);
        return 0;
    }
    int n = static_cast<int>(it->second.size());
    // A null buffer asks for the number of entries, so the caller can size its array first.
    if (!entries) {
        return n;
    }
    // Copies no more than the caller has room for: of 5 entries with count 3, the first 3 are
    // copied. A negative count is raised to 0.
    n = std::min(n, count);
    std::copy_n(it->second.begin(), std::max(n, 0), entries);
    return std::max(n, 0);
}

namespace display_detail {
namespace {

// Tests one entry against a message. Modifiers come from GetKeyState, which follows the messages
// this thread has retrieved, so the test belongs right after the message is taken from the queue.
bool AccelMatches(const ACCEL& a, const MSG& msg) {
    bool shift = (GetKeyState(VK_SHIFT) & 0x8000) != 0;
    bool ctrl = (GetKeyState(VK_CONTROL) & 0x8000) != 0;
    bool alt = (GetKeyState(VK_MENU) & 0x8000) != 0;
    if (a.fVirt & FVIRTKEY) {
        if (msg.message != WM_KEYDOWN && msg.message != WM_SYSKEYDOWN) {
            return false;
        }
        if (msg.wParam != a.key) {
            return false;
        }
        // All three modifiers must match exactly, so an entry for Ctrl+S does not fire on
        // Ctrl+Shift+S.
        return shift == ((a.fVirt & FSHIFT) != 0) && ctrl == ((a.fVirt & FCONTROL) != 0) &&
               alt == ((a.fVirt & FALT) != 0);
    }
    if (msg.message != WM_CHAR && msg.message != WM_SYSCHAR) {
        return false;
    }
    if (msg.wParam != a.key) {
        return false;
    }
    // Character entries ignore Shift and Ctrl, whose effect is already in the character. Alt is
    // recognised by the message being WM_SYSCHAR.
    bool sysChar = msg.message == WM_SYSCHAR;
    return sysChar == ((a.fVirt & FALT) != 0);
}

} // namespace
} // namespace display_detail

int TranslateAcceleratorW(HWND hwnd, HACCEL table, LPMSG msg) {
    if (!msg || !hwnd) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    if (msg->message != WM_KEYDOWN && msg->message != WM_SYSKEYDOWN && msg->message != WM_CHAR &&
        msg->message != WM_SYSCHAR) {
        return 0;
    }
    // The entries are copied so that the messages below go out without the lock. Their handlers
    // can then call menu functions or even destroy this table.
    std::vector<ACCEL> entries;
    {
        MenuLock lock(Store().mutex);
        auto it = Store().accels.find(table);
        if (it == Store().accels.end()) {
            SetLastError(ERROR_INVALID_HANDLE);
            return 0;
        }
        entries = it->second;
    }
    for (const ACCEL& a : entries) {
        if (!AccelMatches(a, *msg)) {
            continue;
        }
        // The command may be a menu item: the owner updates its menus as if the user opened them, and a
        // disabled item sends nothing.
        HMENU bar = GetMenu(hwnd);
        // Only a system menu that GetSystemMenu has already built is used; none is created here.
        HMENU sys = nullptr;
        {
            MenuLock lock(Store().mutex);
            auto s = Store().systemMenus.find(hwnd);
            if (s != Store().systemMenus.end()) {
                sys = s->second;
            }
        }
        HMENU holder = nullptr;
        int pos = 0;
        bool inSys = false;
        // The menu bar is searched first, so a command present in both menus counts as a menu bar
        // command.
        bool found = bar && MenuFindCommand(bar, a.cmd, &holder, &pos);
        if (!found && sys && MenuFindCommand(sys, a.cmd, &holder, &pos)) {
            found = inSys = true;
        }
        // A minimised window, or any mouse capture in this thread, skips the menu update and the
        // disabled check, but the command is still sent.
        if (found && !IsIconic(hwnd) && GetCapture() == nullptr) {
            HMENU root = inSys ? sys : bar;
            SendMessageW(hwnd, WM_INITMENU, reinterpret_cast<WPARAM>(root), 0);
            // An item directly in the root menu has no popup to announce. In lParam the high word
            // tells whether the popup belongs to the system menu.
            if (holder != root) {
                SendMessageW(hwnd, WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(holder),
                             MAKELPARAM(0, inSys ? 1 : 0));
            }
            // The state is read after the messages above, because their handlers may have just
            // enabled or disabled the item.
            UINT state = GetMenuState(holder, static_cast<UINT>(pos), MF_BYPOSITION);
            // The -1 test comes first: a handler may have removed the item, and -1 has all bits
            // set, so it would pass for grayed.
            if (state != static_cast<UINT>(-1) && (state & MFS_GRAYED)) {
                // The key counts as handled although nothing is sent, so the caller does not
                // process it as ordinary input.
                return 1;
            }
        }
        if (inSys) {
            SendMessageW(hwnd, WM_SYSCOMMAND, a.cmd, 0);
        } else {
            // The 1 in the high word marks the command as coming from an accelerator: command 101
            // gives wParam 0x10065.
            SendMessageW(hwnd, WM_COMMAND, MAKEWPARAM(a.cmd, 1), 0);
        }
        // The first matching entry ends the search, so table order decides between duplicates.
        return 1;
    }
    return 0;
}
