// Helpers shared by the test suites: the per-test scratch directory and the shared receiver fixtures.
#pragma once

#include "WholeFile.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

namespace testsupport {

// The launcher gives every test its own scratch directory; outside CTest a fresh temporary one is made, and
// removed with what is in it when the test binary ends.
inline std::filesystem::path ScratchDir() {
    if (const char* dir = std::getenv("DOLIVA_TEST_SCRATCH")) {
        return dir;
    }
    struct Made {
        std::filesystem::path path;
        pid_t owner = getpid(); // a forked child that exits leaves it to the parent
        Made() {
            std::string pattern = (std::filesystem::temp_directory_path() / "doliva-test.XXXXXX").string();
            if (mkdtemp(pattern.data()) != nullptr) {
                path = pattern;
            }
        }
        ~Made() {
            std::error_code ec;
            if (!path.empty() && getpid() == owner) {
                std::filesystem::remove_all(path, ec);
            }
        }
    };
    static const Made made;
    return made.path.empty() ? std::filesystem::path(".") : made.path;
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
