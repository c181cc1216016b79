/*
 * Keeps the tree of storages and streams that the file reader fills, along with the name rules it
 * relies on. Lookup and removal both go through CompoundNameCompare, so names differing only in
 * case are the same element. Children are held by shared pointers: an element taken out of the
 * tree lives on while someone else still holds it.
 */
#include "platform/ole/CompoundFile.h"

#include "platform/base/WideRuntime.h"
#include "platform/ole/CompoundFileFormat.h"

#include <algorithm>
#include <cstring>

std::shared_ptr<CompoundElement> CompoundElement::Find(const std::u16string& wanted) const {
    for (const std::shared_ptr<CompoundElement>& child : children) {
        if (CompoundNameCompare(child->name, wanted) == 0) {
            return child;
        }
    }
    return nullptr;
}

void CompoundElement::Remove(const std::u16string& wanted) {
    // Removes every match; a name that is not there changes nothing.
    children.erase(std::remove_if(children.begin(), children.end(),
                                  [&](const std::shared_ptr<CompoundElement>& child) {
                                      return CompoundNameCompare(child->name, wanted) == 0;
                                  }),
                   children.end());
}

namespace {

// Everything but the children.
std::shared_ptr<CompoundElement> CompoundElementShallowCopy(const CompoundElement& from) {
    auto copy = std::make_shared<CompoundElement>();
    copy->name = from.name;
    copy->type = from.type;
    copy->clsid = from.clsid;
    copy->stateBits = from.stateBits;
    copy->created = from.created;
    copy->modified = from.modified;
    copy->data = from.data;
    return copy;
}

} // namespace

std::shared_ptr<CompoundElement> CompoundElement::Clone() const {
    std::shared_ptr<CompoundElement> copy = CompoundElementShallowCopy(*this);
    // Level by level, without recursion: a tree read from a file may nest deeply.
    std::vector<std::pair<const CompoundElement*, CompoundElement*>> pending{{this, copy.get()}};
    while (!pending.empty()) {
        // The pair is copied out, since pop_back destroys the one in the vector.
        auto [from, to] = pending.back();
        pending.pop_back();
        for (const std::shared_ptr<CompoundElement>& child : from->children) {
            to->children.push_back(CompoundElementShallowCopy(*child));
            // The raw pointers stay good while `children` grows, because the elements live on the
            // heap and only the shared pointers move.
            pending.emplace_back(child.get(), to->children.back().get());
        }
    }
    return copy;
}

int CompoundNameCompare(const std::u16string& a, const std::u16string& b) {
    // Length decides before any letter: "b" comes before "aa".
    if (a.size() != b.size()) {
        return a.size() < b.size() ? -1 : 1;
    }
    for (size_t i = 0; i < a.size(); ++i) {
        const char16_t ua = towupper(a[i]);
        const char16_t ub = towupper(b[i]);
        if (ua != ub) {
            return ua < ub ? -1 : 1;
        }
    }
    return 0;
}

bool CompoundNameIsValid(const std::u16string& name) {
    // 31 units and a terminator fill the directory entry's 64-byte name field.
    if (name.empty() || name.size() > 31) {
        return false;
    }
    // The null unit needs its own search, as the list of forbidden units ends at its first null.
    return name.find_first_of(u"/\\:!") == std::u16string::npos && name.find(u'\0') == std::u16string::npos;
}

bool CompoundFileHasSignature(const BYTE* bytes, size_t size) {
    // Asking for the full 512 bytes lets the reader fetch any header field without a further
    // bounds check.
    return bytes && size >= compoundfile::kHeaderSize &&
           std::memcmp(bytes, compoundfile::kSignature, sizeof compoundfile::kSignature) == 0;
}
