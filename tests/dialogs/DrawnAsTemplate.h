// A dialog as drawn, held to its template: each control the template names is where the template puts it
// (its place and its size each in dialog units through MapDialogRect, as a dialog makes its controls; a combo
// box's template height is its list's, so its top and sides only), a button or a static shows the template's
// text (one the template leaves empty is the dialog's to fill), and each visible control with a text has dark
// pixels (its text, its box) in its rectangle of the picture. What else a dialog changes itself is named.
#pragma once

#include "platform/dialog/Dialog.h"
#include "platform/dialog/DialogTemplate.h"
#include "platform/display/WindowApi.h"
#include "platform/framework/CWnd.h"
#include "platform/resources/Resources.h"
#include "support/Picture.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace dialogtest {

// The controls whose text the dialog sets from its state, and those it moves, sizes or hides.
struct OwnChanges {
    std::set<int> texts;
    std::set<int> places;
};

namespace drawn {

// The template's predefined classes.
constexpr WORD kButton = 0x80;
constexpr WORD kEdit = 0x81;
constexpr WORD kStatic = 0x82;
constexpr WORD kComboBox = 0x85;
// IDC_STATIC as a template holds it.
constexpr int kNoId = 0xFFFF;

inline int ItemId(const DialogItemTemplate& item) {
    return static_cast<int>(item.id & 0xFFFF);
}

inline WORD ItemClass(const DialogItemTemplate& item) {
    if (item.className.isOrdinal) {
        return item.className.ordinal;
    }
    const std::u16string& name = item.className.name;
    return name == u"Button" ? kButton : name == u"Static" ? kStatic : name == u"ComboBox" ? kComboBox : 0;
}

inline std::string Narrow(const std::u16string& text) {
    return std::string(text.begin(), text.end());
}

inline std::string Text(const RECT& r) {
    return std::to_string(r.left) + "," + std::to_string(r.top) + "-" + std::to_string(r.right) + "," +
           std::to_string(r.bottom);
}

} // namespace drawn

// `shot` shows the screen from `shotOrigin` (the screen point at its top left corner).
inline void ExpectDrawnAsTemplate(CWnd& dlg, UINT templateId, const testsupport::Picture& shot, POINT shotOrigin,
                                  const std::string& name, const OwnChanges& own = {}) {
    using namespace drawn;
    HRSRC found = ::FindResourceW(nullptr, MAKEINTRESOURCEW(templateId), RT_DIALOG);
    ASSERT_NE(found, nullptr) << name << ": no template";
    const void* bytes = ::LockResource(::LoadResource(nullptr, found));
    const std::optional<DialogTemplateInfo> info = DialogParseTemplate(bytes, ::SizeofResource(nullptr, found));
    ASSERT_TRUE(info.has_value()) << name << ": the template does not parse";
    ASSERT_TRUE(shot.Valid()) << name;

    // The controls without an id of their own, in the order they were made: the template's order.
    std::vector<HWND> unnamed;
    for (HWND child = ::GetWindow(dlg.m_hWnd, GW_CHILD); child; child = ::GetWindow(child, GW_HWNDNEXT)) {
        if ((::GetDlgCtrlID(child) & 0xFFFF) == kNoId) {
            unnamed.push_back(child);
        }
    }
    std::size_t nextUnnamed = 0;
    for (const DialogItemTemplate& item : info->items) {
        const int id = ItemId(item);
        HWND control = nullptr;
        if (id == kNoId) {
            control = nextUnnamed < unnamed.size() ? unnamed[nextUnnamed++] : nullptr;
        } else {
            control = ::GetDlgItem(dlg.m_hWnd, id);
        }
        const std::string what = name + ", control " + std::to_string(id) +
                                 (item.text.isOrdinal ? "" : " \"" + Narrow(item.text.name) + "\"");
        if (!control) {
            ADD_FAILURE() << what << ": not made";
            continue;
        }
        const WORD kind = ItemClass(item);
        if (!own.places.count(id)) {
            // The corner and the size each mapped: right and bottom are not mapped on their own.
            RECT asked{item.x, item.y, item.cx, item.cy};
            ::MapDialogRect(dlg.m_hWnd, &asked);
            asked.right += asked.left;
            asked.bottom += asked.top;
            RECT placed{};
            ::GetWindowRect(control, &placed);
            ::ScreenToClient(dlg.m_hWnd, reinterpret_cast<POINT*>(&placed.left));
            ::ScreenToClient(dlg.m_hWnd, reinterpret_cast<POINT*>(&placed.right));
            if (kind == kComboBox) {
                asked.bottom = placed.bottom;
            }
            EXPECT_TRUE(::EqualRect(&asked, &placed))
                << what << ": at " << Text(placed) << ", the template puts it at " << Text(asked);
        }
        WCHAR shown[512]{};
        ::GetWindowTextW(control, shown, 512);
        const std::u16string text = shown;
        if ((kind == kButton || kind == kStatic) && !item.text.isOrdinal && !item.text.name.empty() &&
            !own.texts.count(id)) {
            EXPECT_EQ(Narrow(text), Narrow(item.text.name)) << what << ": not the template's text";
        }
        if ((kind != kButton && kind != kStatic && kind != kEdit) || text.empty() || !::IsWindowVisible(control)) {
            continue;
        }
        // Inside its edges (a button's or an edit's border is drawn dark whatever it holds).
        RECT r{};
        ::GetWindowRect(control, &r);
        ::InflateRect(&r, -3, -3);
        int dark = 0;
        for (LONG y = r.top; y < r.bottom; ++y) {
            for (LONG x = r.left; x < r.right; ++x) {
                const COLORREF c = shot.At(x - shotOrigin.x, y - shotOrigin.y);
                dark += c != CLR_INVALID && GetRValue(c) + GetGValue(c) + GetBValue(c) < 3 * 160 ? 1 : 0;
            }
        }
        EXPECT_GT(dark, 0) << what << ": \"" << Narrow(text) << "\" not drawn in " << Text(r);
    }
}

} // namespace dialogtest
