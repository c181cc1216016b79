/*
 * Keeps a tree of registry keys whose names match without regard to case, by comparing folded
 * names. Subkeys stay sorted by folded name, which the lookups, insertion and the merge in Adopt
 * rely on; values stay in the order they were added, with an index by folded name once a key has
 * many. Nodes are held by shared pointers, so one taken out of the tree is marked deleted, with
 * all below it, before its parent lets go. Code that changes the list of values must keep the
 * index in step or clear it.
 */
#include "platform/registry/KeyNode.h"

#include <algorithm>

namespace doliva::registry {

// One unit in, one unit out, so folding does not change a name's length. Units outside the ranges
// below come back as they are.
char16_t FoldUnit(char16_t u) {
    if (u < 0x80) {
        return (u >= u'a' && u <= u'z') ? static_cast<char16_t>(u - 0x20) : u;
    }
    if (u < 0x100) {
        // 0xF7 is the division sign, which sits among the small letters but has no capital.
        if (u >= 0xE0 && u <= 0xFE && u != 0xF7) {
            return static_cast<char16_t>(u - 0x20);
        }
        return u == 0xFF ? char16_t(0x178) : u;
    }
    if (u < 0x180) { // Latin Extended-A: pairs, the parity of the capital changes at 0x139 and 0x14A
        bool oddCapital = (u >= 0x139 && u <= 0x148) || (u >= 0x179 && u <= 0x17E);
        bool paired = (u <= 0x12F) || (u >= 0x132 && u <= 0x137) || (u >= 0x139 && u <= 0x148) ||
                      (u >= 0x14A && u <= 0x177) || (u >= 0x179 && u <= 0x17E);
        // A unit whose parity is not the capital's is the small letter, one above its capital:
        // 0x101 gives 0x100, 0x13A gives 0x139.
        if (paired && ((u & 1) != 0) != oddCapital) {
            return static_cast<char16_t>(u - 1);
        }
        return u;
    }
    if (u >= 0x3AC && u <= 0x3CE) { // Greek
        if (u == 0x3AC) {
            return 0x386;
        }
        if (u <= 0x3AF) {
            return static_cast<char16_t>(u - 0x25);
        }
        // Final sigma folds to the same capital as 0x3C3, so both spellings match.
        if (u == 0x3C2) {
            return 0x3A3;
        }
        if (u >= 0x3B1 && u <= 0x3CB) {
            return static_cast<char16_t>(u - 0x20);
        }
        if (u == 0x3CC) {
            return 0x38C;
        }
        if (u >= 0x3CD) {
            return static_cast<char16_t>(u - 0x3F);
        }
        return u;
    }
    if (u >= 0x430 && u <= 0x45F) { // Cyrillic
        // The two rows lie at different distances from their capitals: 0x430 gives 0x410, 0x451
        // gives 0x401.
        return static_cast<char16_t>(u <= 0x44F ? u - 0x20 : u - 0x50);
    }
    if (u >= 0xFF41 && u <= 0xFF5A) { // full-width Latin
        return static_cast<char16_t>(u - 0x20);
    }
    return u;
}

std::u16string FoldName(std::u16string_view name) {
    std::u16string out(name);
    for (char16_t& u : out) {
        u = FoldUnit(u);
    }
    return out;
}

// Must agree with FoldName, as ValueIndex uses this for small keys and folded names for large
// ones.
bool NamesEqual(std::u16string_view a, std::u16string_view b) {
    if (a.size() != b.size()) {
        return false;
    }
    for (size_t i = 0; i < a.size(); ++i) {
        if (a[i] != b[i] && FoldUnit(a[i]) != FoldUnit(b[i])) {
            return false;
        }
    }
    return true;
}

namespace {
// From this many values on a key keeps an index of their names.
constexpr size_t kIndexedValues = 64;
} // namespace

// Answers m_values.size() when there is no such value. Though const, it may fill m_valueIndex, so
// a lookup is not a pure read where threads share a key.
size_t KeyNode::ValueIndex(std::u16string_view name) const {
    if (m_values.size() < kIndexedValues) {
        for (size_t i = 0; i < m_values.size(); ++i) {
            if (NamesEqual(m_values[i].name, name)) {
                return i;
            }
        }
        return m_values.size();
    }
    // Only the sizes are compared, so code that replaces values without changing their number must
    // clear the index itself.
    if (m_valueIndex.size() != m_values.size()) {
        m_valueIndex.clear();
        for (size_t i = 0; i < m_values.size(); ++i) {
            m_valueIndex.emplace(FoldName(m_values[i].name), i);
        }
    }
    const auto found = m_valueIndex.find(FoldName(name));
    return found == m_valueIndex.end() ? m_values.size() : found->second;
}

const RegValue* KeyNode::FindValue(std::u16string_view name) const {
    const size_t i = ValueIndex(name);
    return i < m_values.size() ? &m_values[i] : nullptr;
}

// An existing value keeps its place and the spelling of its name; only type and data change.
void KeyNode::SetValue(std::u16string_view name, DWORD type, std::vector<BYTE> data) {
    const size_t i = ValueIndex(name);
    if (i < m_values.size()) {
        m_values[i].type = type;
        m_values[i].data = std::move(data);
        return;
    }
    m_values.push_back(RegValue{std::u16string(name), type, std::move(data)});
    // Kept in step so that filling a large key does not rebuild the index on each call. An empty
    // index is left for ValueIndex to build.
    if (!m_valueIndex.empty()) {
        m_valueIndex.emplace(FoldName(m_values.back().name), m_values.size() - 1);
    }
}

bool KeyNode::DeleteValue(std::u16string_view name) {
    const size_t i = ValueIndex(name);
    if (i >= m_values.size()) {
        return false;
    }
    m_values.erase(m_values.begin() + static_cast<std::ptrdiff_t>(i));
    m_valueIndex.clear(); // the positions after it moved
    return true;
}

size_t KeyNode::LowerBound(const std::u16string& folded) const {
    auto it = std::lower_bound(
        m_subkeys.begin(), m_subkeys.end(), folded,
        [](const std::shared_ptr<KeyNode>& k, const std::u16string& f) { return k->m_folded < f; });
    return static_cast<size_t>(it - m_subkeys.begin());
}

std::shared_ptr<KeyNode> KeyNode::FindSubkey(std::u16string_view name) const {
    std::u16string folded = FoldName(name);
    size_t i = LowerBound(folded);
    if (i < m_subkeys.size() && m_subkeys[i]->m_folded == folded) {
        return m_subkeys[i];
    }
    return nullptr;
}

// An existing key is answered as it is, with the spelling it has. A new one goes in at its sorted
// place, so adding in folded order only appends.
std::shared_ptr<KeyNode> KeyNode::AddSubkey(std::u16string_view name, bool* created) {
    std::u16string folded = FoldName(name);
    size_t i = LowerBound(folded);
    if (i < m_subkeys.size() && m_subkeys[i]->m_folded == folded) {
        if (created) {
            *created = false;
        }
        return m_subkeys[i];
    }
    auto node = std::make_shared<KeyNode>(std::u16string(name), m_depth + 1);
    m_subkeys.insert(m_subkeys.begin() + static_cast<std::ptrdiff_t>(i), node);
    if (created) {
        *created = true;
    }
    return node;
}

bool KeyNode::RemoveSubkey(std::u16string_view name) {
    std::u16string folded = FoldName(name);
    size_t i = LowerBound(folded);
    if (i >= m_subkeys.size() || m_subkeys[i]->m_folded != folded) {
        return false;
    }
    // Marked first, because after the erase position i no longer holds this key.
    m_subkeys[i]->MarkDeleted();
    m_subkeys.erase(m_subkeys.begin() + static_cast<std::ptrdiff_t>(i));
    return true;
}

void KeyNode::RemoveAllSubkeys() {
    for (auto& k : m_subkeys) {
        k->MarkDeleted();
    }
    m_subkeys.clear();
}

void KeyNode::MarkDeleted() {
    m_deleted = true;
    for (auto& k : m_subkeys) {
        k->MarkDeleted();
    }
}

// Takes over the content of source while keys with the same folded name stay the same objects, so
// pointers to them remain good. Keys only source has are shared, not copied. With A, C here and B,
// C, D there: A is marked deleted, B and D come from source, and C is kept and merged in turn.
void KeyNode::Adopt(KeyNode& source) {
    m_name = source.m_name;
    m_folded = source.m_folded;
    m_values = source.m_values;
    // Otherwise a copy with as many values as before would pass the size test in ValueIndex with
    // the old names.
    m_valueIndex.clear();
    std::vector<std::shared_ptr<KeyNode>> merged;
    merged.reserve(source.m_subkeys.size());
    size_t mine = 0;
    for (auto& theirs : source.m_subkeys) {
        while (mine < m_subkeys.size() && m_subkeys[mine]->m_folded < theirs->m_folded) {
            m_subkeys[mine++]->MarkDeleted();
        }
        if (mine < m_subkeys.size() && m_subkeys[mine]->m_folded == theirs->m_folded) {
            m_subkeys[mine]->Adopt(*theirs);
            merged.push_back(m_subkeys[mine++]);
        } else {
            merged.push_back(theirs);
        }
    }
    while (mine < m_subkeys.size()) {
        m_subkeys[mine++]->MarkDeleted();
    }
    m_subkeys = std::move(merged);
}

// Stricter than a lookup: the case of names and the order of values count. Subkeys can be paired
// by position because both lists are sorted the same way.
bool KeyNode::SameContent(const KeyNode& other) const {
    if (m_name != other.m_name || m_values != other.m_values || m_subkeys.size() != other.m_subkeys.size()) {
        return false;
    }
    for (size_t i = 0; i < m_subkeys.size(); ++i) {
        if (!m_subkeys[i]->SameContent(*other.m_subkeys[i])) {
            return false;
        }
    }
    return true;
}

} // namespace doliva::registry
