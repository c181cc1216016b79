// Compound files (structured storage in one block of bytes): storages holding streams and further storages,
// as a tree in memory, read from and written to the file format. The reader takes untrusted bytes: every
// sector number, chain, count, size and name is checked, each sector belongs to one chain at most (so the
// data read never exceeds the input), and what does not fit is refused as a corrupt file.
#pragma once

#include "platform/ole/ComTypes.h"

#include <memory>
#include <string>
#include <vector>

// A storage or a stream.
struct CompoundElement {
    std::u16string name;
    DWORD type = STGTY_STORAGE; // STGTY_STORAGE or STGTY_STREAM
    CLSID clsid = {};
    DWORD stateBits = 0;
    FILETIME created = {};
    FILETIME modified = {};
    std::vector<BYTE> data;                                 // a stream's bytes
    std::vector<std::shared_ptr<CompoundElement>> children; // a storage's elements, in no particular order

    bool IsStorage() const { return type == STGTY_STORAGE; }
    // The element of that name (compared as the file format does, ignoring case), or null.
    std::shared_ptr<CompoundElement> Find(const std::u16string& name) const;
    void Remove(const std::u16string& name);
    // A copy of the whole subtree.
    std::shared_ptr<CompoundElement> Clone() const;
};

// The format's order of names: shorter first, then unit by unit in upper case.
int CompoundNameCompare(const std::u16string& a, const std::u16string& b);
// 1 to 31 units, none of them '/', '\', ':' or '!'.
bool CompoundNameIsValid(const std::u16string& name);

bool CompoundFileHasSignature(const BYTE* bytes, size_t size);
// STG_E_INVALIDHEADER for what is no compound file, STG_E_DOCFILECORRUPT for one that does not hold
// together; the root is filled only on success.
HRESULT CompoundFileRead(const BYTE* bytes, size_t size, CompoundElement& root);
// The tree as a compound file of 512-byte sectors. Streams over 4 GiB cannot be written (none are made).
std::vector<BYTE> CompoundFileWrite(const CompoundElement& root);
