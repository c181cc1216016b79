// Where the tests, benchmarks and fuzz targets make their scratch folders: under the build tree, never in a
// folder another user may write (they run as root). Free of GoogleTest, for the benchmarks and fuzz targets.
// The including target defines DOLIVA_BINARY_DIR, its build tree.
#pragma once

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace testsupport {

// A folder of this user's that no one else may write (nor a link to one).
inline bool PrivateFolder(const char* path) {
    struct stat st {};
    return path && *path == '/' && lstat(path, &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == geteuid() &&
           (st.st_mode & (S_IWGRP | S_IWOTH)) == 0;
}

// The build tree's scratch folder (CMake makes it; made here when it has gone since). Others may pass
// through it, to a folder given to a test's child that runs as another user, but neither list nor write it.
inline std::filesystem::path BuildTreeScratch() {
    const std::filesystem::path root = std::filesystem::path(DOLIVA_BINARY_DIR) / "scratch";
    mkdir(root.c_str(), 0711);
    return root;
}

// Where a run makes its scratch folders: $TMPDIR when it is private (CTest gives each test its own folder
// there, ./dev bench the optimised tree's scratch folder), else the build tree's: never a shared /tmp.
inline std::filesystem::path ScratchRoot() {
    const char* tmp = std::getenv("TMPDIR");
    return PrivateFolder(tmp) ? std::filesystem::path(tmp) : BuildTreeScratch();
}

// A new folder "<prefix>.XXXXXX" of this user's alone in `root`; empty when it cannot be made.
inline std::filesystem::path MakeFolderIn(const std::filesystem::path& root, const std::string& prefix) {
    std::string pattern = (root / (prefix + ".XXXXXX")).string();
    return mkdtemp(pattern.data()) ? std::filesystem::path(pattern) : std::filesystem::path();
}

// A new folder "<prefix>.XXXXXX" of this user's alone under ScratchRoot(); empty when it cannot be made.
inline std::filesystem::path MakeScratchFolder(const std::string& prefix) {
    return MakeFolderIn(ScratchRoot(), prefix);
}

} // namespace testsupport
