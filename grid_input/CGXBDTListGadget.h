// A field of the date-time edit that shows one of a list of names (AM/PM, weekdays, months). Typed letters
// find a name: a first letter searches after the current name (typing it again cycles through the names
// with that initial), further letters within two seconds extend what is searched for.
#pragma once

#include "grid_input/CGXBDTGadget.h"
#include "platform/base/CArrays.h"

class CGXBDTListGadget : public CGXBDTGadget {
    DECLARE_DYNCREATE(CGXBDTListGadget)

public:
    static constexpr UINT kTypeAheadMilliseconds = 2000;

    CGXBDTListGadget() = default;

    BOOL Initialise(CGXBDateTimeCtrl* owner, const CStringArray& texts, int initial, int id);

    void CalcSize(CDC* dc) override;
    void Draw(CDC* dc) override;
    // The type-ahead ends with the highlight.
    BOOL SetSelected(BOOL selected) override;
    void OnKeyDown(UINT key) override;
    void OnChar(UINT character) override;
    void OnTimer() override;

    // The first name from `start` on (cyclically) that begins with the prefix and that the owner accepts,
    // stored through the owner; -1 when none.
    int FindListItem(const CString& prefix, int start);
    int GetCount() const { return static_cast<int>(m_texts.GetSize()); }
    CString GetText(int index) const;
    // The chosen name; empty when none is chosen.
    CString GetDisplayText() const { return GetText(m_value); }
    const CString& GetPrefix() const { return m_prefix; }

private:
    void EndTypeAhead();

    CStringArray m_texts;
    CString m_prefix;
};
