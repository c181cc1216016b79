/*
 * Decodes the binary forms of string blocks, menus, accelerators, dialogs, dialog data, icon
 * groups and toolbars into plain structures. Each parser wraps the bytes in a ResourceReader,
 * whose failure is sticky and whose reads then give zero, so a run of fields can be read first and
 * checked once. Malformed input ends in FailTemplate, which sets the last error; some parsers
 * leave partial output behind, so results count only after success. The menu search and the image
 * choice work on parsed structures and do not touch the bytes. No state is shared between calls.
 */
#include "platform/resources/ResourceTemplates.h"

#include "platform/base/LastError.h"
#include "platform/resources/ResourceReader.h"

#include <cstdlib>
#include <cstring>
#include <limits>

namespace {

// Limits the recursion, so that deeply nested input cannot exhaust the stack. The top level has
// depth 0.
constexpr int kMaxMenuDepth = 32;
constexpr WORD kAcceleratorLast = 0x80;
constexpr DWORD kDialogSetFont = 0x40; // DS_SETFONT

bool FailTemplate() {
    SetLastError(ERROR_INVALID_DATA);
    return false;
}

// Reads one level of items up to the one carrying the end flag. A popup has no id, and its
// children follow its text directly, so the recursion leaves the reader at the popup's next
// sibling.
bool ParseMenuItems(ResourceReader& reader, std::vector<ParsedMenuItem>& items, int depth) {
    if (depth > kMaxMenuDepth) {
        return false;
    }
    for (;;) {
        ParsedMenuItem item;
        WORD flags = reader.Word();
        // The end bit only marks a position in the list and is not kept with the item.
        item.flags = static_cast<WORD>(flags & ~kMenuFlagEnd);
        if (!(flags & kMenuFlagPopup)) {
            item.id = reader.Word();
        }
        item.text = reader.Text();
        if (!reader.Ok()) {
            return false;
        }
        if ((flags & kMenuFlagPopup) && !ParseMenuItems(reader, item.popup, depth + 1)) {
            return false;
        }
        items.push_back(std::move(item));
        // Tests the local flags, since the stored item has lost this bit and has been moved away.
        if (flags & kMenuFlagEnd) {
            return true;
        }
    }
}

// Searches depth first in template order, so the first of several equal ids wins. A popup is never
// returned itself, only items below it, and separators are passed over.
const ParsedMenuItem* FindIn(const std::vector<ParsedMenuItem>& items, WORD id) {
    for (const ParsedMenuItem& item : items) {
        if (item.IsPopup()) {
            if (const ParsedMenuItem* found = FindIn(item.popup, id)) {
                return found;
            }
        } else if (item.id == id && !item.IsSeparator()) {
            return &item;
        }
    }
    return nullptr;
}

short Short(ResourceReader& reader) {
    // Dialog coordinates are signed: 0xFFFF becomes -1.
    return static_cast<short>(reader.Word());
}

} // namespace

// Steps over the length-prefixed strings before the wanted one. The result is a view into the
// block, not a copy, so it lives only as long as the block does. An empty slot succeeds with an
// empty text.
bool FindStringInBlock(const void* block, size_t size, UINT index, std::u16string_view& text) {
    text = {};
    // A block has 16 slots. The text is read in place as char16_t, so an odd address is refused.
    if (index > 15 || reinterpret_cast<ULONG_PTR>(block) % alignof(char16_t) != 0) {
        return FailTemplate();
    }
    ResourceReader reader(block, size);
    for (UINT i = 0; i <= index; ++i) {
        WORD length = reader.Word();
        if (!reader.Ok()) {
            return FailTemplate();
        }
        if (i == index) {
            const BYTE* start = reader.Here();
            // The whole text must lie inside the block before a view of it is made; `start` is
            // taken first because Skip moves on.
            if (!reader.Skip(size_t{length} * 2)) {
                return FailTemplate();
            }
            text = std::u16string_view(reinterpret_cast<const char16_t*>(start), length);
            return true;
        }
        if (!reader.Skip(size_t{length} * 2)) {
            return FailTemplate();
        }
    }
    return FailTemplate();
}

const ParsedMenuItem* ParsedMenu::FindCommand(WORD id) const {
    return FindIn(items, id);
}

bool ParseMenuTemplate(const void* data, size_t size, ParsedMenu& menu) {
    menu.items.clear();
    ResourceReader reader(data, size);
    WORD version = reader.Word();
    WORD offset = reader.Word();
    // Version 1 is the extended form, which the resource compiler here never writes.
    if (!reader.Ok() || version != 0 || !reader.Skip(offset) || !ParseMenuItems(reader, menu.items, 0)) {
        // Drops the items read before the failure, so that no half-built menu remains.
        menu.items.clear();
        return FailTemplate();
    }
    return true;
}

// Entries take 8 bytes each with their padding. The table has no count: a flag on the last entry
// ends it, and data that runs out before that flag is refused.
bool ParseAcceleratorTable(const void* data, size_t size, std::vector<AcceleratorEntry>& table) {
    table.clear();
    ResourceReader reader(data, size);
    for (;;) {
        WORD flags = reader.Word();
        WORD key = reader.Word();
        WORD cmd = reader.Word();
        reader.Word(); // padding
        if (!reader.Ok()) {
            table.clear();
            return FailTemplate();
        }
        // Removes the end marker: stored flags 0x81 are kept as 0x01, and the loop then ends.
        table.push_back({static_cast<BYTE>(flags & 0x7F), key, cmd});
        if (flags & kAcceleratorLast) {
            return true;
        }
    }
}

// A template may name the standard controls by number; an ordinal not listed here gives an empty
// text.
std::u16string DialogItem::ClassName() const {
    if (!windowClass.isOrdinal) {
        return windowClass.text;
    }
    switch (windowClass.ordinal) {
    case kDialogClassButton:
        return u"Button";
    case kDialogClassEdit:
        return u"Edit";
    case kDialogClassStatic:
        return u"Static";
    case kDialogClassListBox:
        return u"ListBox";
    case kDialogClassScrollBar:
        return u"ScrollBar";
    case kDialogClassComboBox:
        return u"ComboBox";
    default:
        return {};
    }
}

// Reads the plain and the extended dialog form into one structure. The order and width of the
// fields differ between the two, so the branches on `extended` must follow the stored order
// exactly.
bool ParseDialogTemplate(const void* data, size_t size, ParsedDialog& dialog) {
    dialog = ParsedDialog();
    ResourceReader reader(data, size);
    // The extended form has 0xFFFF in its second word, where a plain template has the upper half
    // of its style. Peeking goes round the reader's own checks, hence the size test.
    if (size >= 4 && reader.Here()[2] == 0xFF && reader.Here()[3] == 0xFF) {
        WORD version = reader.Word();
        reader.Word();
        if (version != 1) {
            return FailTemplate();
        }
        dialog.extended = true;
        dialog.helpId = reader.Dword();
        dialog.exStyle = reader.Dword();
        dialog.style = reader.Dword();
    } else {
        dialog.style = reader.Dword();
        dialog.exStyle = reader.Dword();
    }
    WORD count = reader.Word();
    dialog.x = Short(reader);
    dialog.y = Short(reader);
    dialog.cx = Short(reader);
    dialog.cy = Short(reader);
    dialog.menu = reader.NameOrOrdinal();
    // A single zero word means no menu but reads as an empty text. It becomes the default ResName,
    // so callers have one form of "none" to test; the class below is treated alike.
    if (!dialog.menu.isOrdinal && dialog.menu.text.empty()) {
        dialog.menu = ResName();
    }
    dialog.windowClass = reader.NameOrOrdinal();
    if (!dialog.windowClass.isOrdinal && dialog.windowClass.text.empty()) {
        dialog.windowClass = ResName();
    }
    dialog.caption = reader.Text();
    // The font fields are present only with this style bit; reading them without it would shift
    // everything after them.
    if (dialog.style & kDialogSetFont) {
        dialog.hasFont = true;
        dialog.pointSize = reader.Word();
        if (dialog.extended) {
            dialog.weight = reader.Word();
            dialog.italic = reader.Byte() != 0;
            dialog.charset = reader.Byte();
        }
        dialog.typeface = reader.Text();
    }
    if (!reader.Ok()) {
        return FailTemplate();
    }
    // Each item needs at least its fixed part, so the count cannot ask for more than the bytes hold.
    size_t minimumItem = dialog.extended ? 24 + 6 : 18 + 6;
    // This bounds the reserve below; the item loop does the exact check. With 100 bytes left, a
    // plain dialog may claim at most 100 / 24 + 1 = 5 items.
    if (count > reader.Remaining() / minimumItem + 1) {
        return FailTemplate();
    }
    dialog.items.reserve(count);
    for (WORD i = 0; i < count; ++i) {
        // Items start on DWORD boundaries counted from the start of the template, which the texts
        // before them can upset.
        reader.Align(4);
        DialogItem item;
        if (dialog.extended) {
            item.helpId = reader.Dword();
            item.exStyle = reader.Dword();
            item.style = reader.Dword();
        } else {
            item.style = reader.Dword();
            item.exStyle = reader.Dword();
        }
        item.x = Short(reader);
        item.y = Short(reader);
        item.cx = Short(reader);
        item.cy = Short(reader);
        // The id has 32 bits in the extended form and 16 in the plain one.
        item.id = dialog.extended ? reader.Dword() : reader.Word();
        item.windowClass = reader.NameOrOrdinal();
        item.title = reader.NameOrOrdinal();
        WORD extra = reader.Word();
        const BYTE* start = reader.Here();
        // Also catches a failure in any field before it, because a failed reader refuses every
        // skip.
        if (!reader.Skip(extra)) {
            return FailTemplate();
        }
        item.creationData.assign(start, start + extra);
        if (!reader.Ok()) {
            return FailTemplate();
        }
        dialog.items.push_back(std::move(item));
    }
    return true;
}

// Reads records of control id, message, length and bytes until a control id of 0.
bool ParseDialogInit(const void* data, size_t size, std::vector<DialogInitEntry>& entries) {
    entries.clear();
    ResourceReader reader(data, size);
    for (;;) {
        WORD control = reader.Word();
        if (!reader.Ok()) {
            // An absent terminator at the very end is tolerated.
            return reader.Remaining() == 0 && !entries.empty() ? true : FailTemplate();
        }
        if (control == 0) {
            return true;
        }
        DialogInitEntry entry;
        entry.controlId = control;
        entry.message = reader.Word();
        DWORD length = reader.Dword();
        const BYTE* start = reader.Here();
        if (!reader.Ok() || !reader.Skip(length)) {
            entries.clear();
            return FailTemplate();
        }
        entry.text.assign(reinterpret_cast<const char*>(start), length);
        // The stated length may include a terminator and bytes after it; the text stops at the
        // first NUL.
        if (size_t nul = entry.text.find('\0'); nul != std::string::npos) {
            entry.text.resize(nul);
        }
        entries.push_back(std::move(entry));
    }
}

// Icon and cursor groups share the header and the entry size of 14 bytes, so one check of the
// count covers both before the loop.
bool ParseIconGroup(const void* data, size_t size, ParsedIconGroup& group) {
    group = ParsedIconGroup();
    ResourceReader reader(data, size);
    WORD reserved = reader.Word();
    group.type = reader.Word();
    WORD count = reader.Word();
    if (!reader.Ok() || reserved != 0 || (group.type != 1 && group.type != 2) ||
        size_t{count} * 14 > reader.Remaining()) {
        return FailTemplate();
    }
    for (WORD i = 0; i < count; ++i) {
        IconGroupEntry entry;
        // The first four bytes differ: an icon has width, height, colour count and an unused byte,
        // a cursor two words.
        if (group.type == 1) {
            entry.width = reader.Byte();
            entry.height = reader.Byte();
            entry.colorCount = reader.Byte();
            reader.Byte();
        } else {
            entry.width = reader.Word();
            entry.height = reader.Word();
        }
        entry.planes = reader.Word();
        entry.bitCount = reader.Word();
        entry.bytesInRes = reader.Dword();
        entry.id = reader.Word();
        group.entries.push_back(entry);
    }
    return reader.Ok() ? true : FailTemplate();
}

// Gives every image a score and returns the id of the lowest, or 0 for an empty group.
WORD ChooseGroupImage(const ParsedIconGroup& group, int cx, int cy) {
    if (group.entries.empty()) {
        return 0;
    }
    auto dimension = [&](WORD stored, bool height) {
        int value = stored;
        // An icon's size is stored in one byte, so 256 is written as 0.
        if (group.type == 1 && value == 0) {
            value = 256;
        }
        // Cursor groups store the height of the image and its mask.
        if (group.type == 2 && height) {
            value /= 2;
        }
        return value;
    };
    // Without a wanted size the first image sets it, though another of that size with more bits
    // per pixel can still win.
    if (cx <= 0 || cy <= 0) {
        cx = dimension(group.entries[0].width, false);
        cy = dimension(group.entries[0].height, true);
    }
    const IconGroupEntry* best = nullptr;
    long bestScore = std::numeric_limits<long>::max();
    for (const IconGroupEntry& entry : group.entries) {
        int w = dimension(entry.width, false);
        int h = dimension(entry.height, true);
        // Exact first, then larger ones (scaled down) by nearness, then smaller ones; more colours win ties.
        long distance = std::labs(static_cast<long>(w - cx)) + std::labs(static_cast<long>(h - cy));
        // Asked for 32x32, a 48x48 image at 8 bits scores 1000000 + 3200 - 8 = 1003192 and a 16x16
        // one at 32 bits 2000000 + 3200 - 32 = 2003168, so the larger one is taken.
        long score = (w == cx && h == cy) ? 0 : (w >= cx && h >= cy ? 1000000 : 2000000) + distance * 100;
        score -= entry.bitCount;
        // The strict comparison keeps the earlier image when scores are equal.
        if (score < bestScore) {
            bestScore = score;
            best = &entry;
        }
    }
    return best->id;
}

bool ParseToolbar(const void* data, size_t size, ParsedToolbar& toolbar) {
    toolbar = ParsedToolbar();
    ResourceReader reader(data, size);
    WORD version = reader.Word();
    toolbar.width = reader.Word();
    toolbar.height = reader.Word();
    WORD count = reader.Word();
    // Two bytes per command must be present, so the reads in the loop below cannot fail.
    if (!reader.Ok() || version != 1 || size_t{count} * 2 > reader.Remaining()) {
        return FailTemplate();
    }
    for (WORD i = 0; i < count; ++i) {
        toolbar.commands.push_back(reader.Word());
    }
    return true;
}
