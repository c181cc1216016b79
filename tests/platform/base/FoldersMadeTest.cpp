#include "platform/base/FoldersMade.h"

#include "platform/base/TrustedFolder.h"

#include "support/ScratchRoot.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>

namespace fs = std::filesystem;

namespace {

// A step that made the missing folders of a path and failed: those it left empty go, innermost first, up to
// the first that holds something; the folders that were there before stay, empty or not.
TEST(FoldersMade, TakesAwayOnlyTheFoldersMadeAndLeftEmpty) {
    const fs::path root = testsupport::MakeScratchFolder("folders-made");
    ASSERT_FALSE(root.empty());
    SetProcessHasMoreRightsForTests(true); // removed through folders judged
    fs::create_directories(root / "there");
    const FoldersMade made((root / "there/a/b/c/").string());
    fs::create_directories(root / "there/a/b/c");
    std::ofstream(root / "there/a/kept") << "x";
    made.RemoveThoseLeftEmpty();
    EXPECT_FALSE(fs::exists(root / "there/a/b"));
    EXPECT_TRUE(fs::exists(root / "there/a/kept"));

    // Nothing made (the step failed before), or nothing missing: nothing goes.
    const FoldersMade notMade((root / "there/x/y").string());
    notMade.RemoveThoseLeftEmpty();
    const FoldersMade nothingMissing((root / "there").string());
    fs::remove(root / "there/a/kept");
    nothingMissing.RemoveThoseLeftEmpty();
    EXPECT_TRUE(fs::exists(root / "there/a"));
    SetProcessHasMoreRightsForTests(std::nullopt);
    fs::remove_all(root);
}

} // namespace
