// Access control lists for tests of who else could write a file: written in the kernel's own form, so that no
// tool (setfacl) is needed.
#pragma once

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <vector>

#include <sys/xattr.h>

namespace testsupport {

// Lets the user `id` (the group, when `group`) write `path` through its access control list, beside an owner
// with every right and a group and others who may read; `mask` 5 takes the right to write away again. False,
// with errno set, where the file system keeps no lists. With `list` "system.posix_acl_default" the folder
// `path` gives that list to what is made in it.
inline bool GrantWriteByAccessList(const std::filesystem::path& path, std::uint32_t id, bool group = false,
                                   std::uint16_t mask = 7, const char* list = "system.posix_acl_access") {
    std::vector<char> acl(4);
    const std::uint32_t version = 2;
    std::memcpy(acl.data(), &version, 4);
    const auto entry = [&](std::uint16_t tag, std::uint16_t perm, std::uint32_t entryId) {
        char bytes[8];
        std::memcpy(bytes, &tag, 2);
        std::memcpy(bytes + 2, &perm, 2);
        std::memcpy(bytes + 4, &entryId, 4);
        acl.insert(acl.end(), bytes, bytes + 8);
    };
    constexpr std::uint32_t kNoId = 0xffffffff;
    // In the order of their tags, as the kernel wants them.
    entry(0x01, 7, kNoId); // the owner
    if (!group) {
        entry(0x02, 7, id); // the user named
    }
    entry(0x04, 5, kNoId); // the owning group
    if (group) {
        entry(0x08, 7, id); // the group named
    }
    entry(0x10, mask, kNoId); // the mask
    entry(0x20, 5, kNoId);    // the others
    return setxattr(path.c_str(), list, acl.data(), acl.size(), 0) == 0;
}

} // namespace testsupport
