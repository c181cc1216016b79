// Helpers shared by the test suites: the per-test scratch directory and the shared receiver fixtures.
#pragma once

#include "ScratchRoot.h"
#include "WholeFile.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace testsupport {

// The launcher gives every test its own scratch directory; run without it, a test binary makes a fresh one in
// ScratchRoot (the build tree's scratch folder), removed with what is in it when the binary ends.
inline std::filesystem::path ScratchDir() {
    if (const char* dir = std::getenv("DOLIVA_TEST_SCRATCH"); dir && *dir) {
        return dir;
    }
    struct Made {
        std::filesystem::path path = MakeScratchFolder("doliva-test");
        pid_t owner = getpid(); // a forked child that exits leaves it to the parent
        ~Made() {
            std::error_code ec;
            if (!path.empty() && getpid() == owner) {
                std::filesystem::remove_all(path, ec);
            }
        }
    };
    static const Made made;
    if (made.path.empty()) {
        std::fprintf(stderr, "no scratch directory can be made under %s\n", ScratchRoot().c_str());
        std::abort();
    }
    return made.path;
}

// A new folder "<prefix>.XXXXXX" in the test's scratch directory. A scratch directory that takes no folder
// (gone, or a full disk) ends the run: nothing after it could write either.
inline std::filesystem::path NewScratchFolder(const std::string& prefix) {
    std::filesystem::path made = MakeFolderIn(ScratchDir(), prefix);
    if (made.empty()) {
        std::fprintf(stderr, "no folder can be made in %s\n", ScratchDir().c_str());
        std::abort();
    }
    return made;
}

// A new folder "<prefix>.XXXXXX" for a test whose child runs as another user (nobody, when the tests run as
// root): in the launcher's scratch root ($DOLIVA_SCRATCH_ROOT) or the build tree's, which others may pass
// through, since the test's own folder is closed to them; the caller removes it. Empty, and the reason in
// `why`, when another user could not reach it (a build tree inside a folder closed to others): the caller
// skips. A folder that cannot be made is a failure.
inline std::filesystem::path FolderForAnotherUser(const std::string& prefix, std::string& why) {
    const char* launcher = std::getenv("DOLIVA_SCRATCH_ROOT");
    const std::filesystem::path root =
        launcher && *launcher ? std::filesystem::path(launcher) : BuildTreeScratch();
    if (geteuid() == 0) {
        for (std::filesystem::path at = root; at != at.parent_path(); at = at.parent_path()) {
            struct stat st {};
            if (stat(at.c_str(), &st) != 0 || (st.st_mode & S_IXOTH) == 0) {
                why = at.string() + " is closed to other users: a child that runs as another user would not "
                                    "reach its folder (build the tree where others may pass)";
                return {};
            }
        }
    }
    std::filesystem::path made = MakeFolderIn(root, prefix);
    if (made.empty()) {
        ADD_FAILURE() << "no folder can be made under " << root;
    }
    return made;
}

// The shared fixtures folder: DOLIVA_SHARED_FIXTURES when set, else the one beside the checkout; empty when
// it is absent.
inline std::filesystem::path SharedFixturesDir() {
    const char* named = std::getenv("DOLIVA_SHARED_FIXTURES");
    std::filesystem::path dir = named && *named
                                    ? std::filesystem::path(named)
                                    : std::filesystem::path(DOLIVA_SOURCE_DIR) / ".." / "shared" / "fixtures";
    std::error_code ec;
    return std::filesystem::is_directory(dir, ec) ? dir : std::filesystem::path();
}

// CI sets DOLIVA_REQUIRE_SHARED_FIXTURES: there the tests of the real captures must run, never skip.
inline bool SharedFixturesRequired() {
    const char* required = std::getenv("DOLIVA_REQUIRE_SHARED_FIXTURES");
    return required && *required;
}

} // namespace testsupport

// Skips the test with a message when the shared fixtures are not found; fails it where they are required.
#define REQUIRE_SHARED_FIXTURES()                                                                            \
    do {                                                                                                     \
        if (testsupport::SharedFixturesDir().empty()) {                                                      \
            if (testsupport::SharedFixturesRequired()) {                                                     \
                GTEST_FAIL() << "the shared fixtures are required and were not found";                       \
            }                                                                                                \
            GTEST_SKIP() << "shared fixtures not found (DOLIVA_SHARED_FIXTURES=dir names their folder)";     \
        }                                                                                                    \
    } while (0)
