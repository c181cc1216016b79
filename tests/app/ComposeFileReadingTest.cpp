// The program's fopen: the locale's compose file Xlib reads a byte at a time is read without the stream
// lock, and every other file as the C library opens it.
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <stdio_ext.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

namespace {

TEST(ComposeFileReading, OnlyALocalesComposeFileIsReadWithoutTheStreamLock) {
    const std::filesystem::path dir = testsupport::ScratchDir() / "compose";
    const std::filesystem::path locale = dir / "X11" / "locale" / "en_US.UTF-8";
    std::filesystem::create_directories(locale);
    struct Case {
        std::filesystem::path path;
        const char* mode;
        bool unlocked;
    };
    for (const Case& c : {Case{locale / "Compose", "r", true}, Case{locale / "Compose", "r+", false},
                          Case{dir / "X11" / "locale" / "compose.dir", "r", false},
                          Case{dir / "Compose", "r", false}, Case{dir / "Compose", "w", false}}) {
        std::ofstream(c.path) << "<Multi_key> <e> <'> : \"\\u00e9\"\n";
        FILE* file = std::fopen(c.path.c_str(), c.mode);
        ASSERT_NE(file, nullptr) << c.path;
        EXPECT_EQ(__fsetlocking(file, FSETLOCKING_QUERY) == FSETLOCKING_BYCALLER, c.unlocked)
            << c.path << " opened \"" << c.mode << "\"";
        if (c.mode[0] == 'r') {
            EXPECT_EQ(std::fgetc(file), '<') << c.path; // read as usual
        }
        std::fclose(file);
    }
    EXPECT_EQ(std::fopen((locale / "absent" / "Compose").c_str(), "r"), nullptr);
}

} // namespace
