// The include-layer check: rules read and closed transitively, upward includes found in a small tree with
// their file and line, and rules that cannot be layered refused.
#include "tests/support/TestSupport.h"
#include "tools/include-layers/IncludeChecker.h"
#include "tools/include-layers/LayerRules.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

using include_layers::CheckTree;
using include_layers::Describe;
using include_layers::Finding;
using include_layers::LayerRules;
using include_layers::RulesError;

namespace {

// Runs the include checker over small trees written to disk, and the rule parser over rule texts
// held in strings. Parsing those strings goes through one helper that names the text layers.txt,
// which is why that name stands in the expected messages. The tree tests share a fixture that
// first writes a tree without a breach; a test then adds or replaces files, checks the tree and
// compares the described findings, in order, with the whole list it expects. The other tests
// question the parsed rules directly, the last one with the project's own rule file.
LayerRules Rules(const std::string& text) {
    std::istringstream in(text);
    return LayerRules::Parse(in, "layers.txt");
}

const char* const kRules = R"(# a small stack with a side branch
low/base:
low/top:    low/base   # comments end a line
mid:        low/top
side:       low/top
high:       mid side
tests:      *
)";

// Each test gets a fresh fixture and so the same starting tree, whatever another test wrote over
// its own.
class IncludeTreeTest : public ::testing::Test {
protected:
    // The starting tree also holds what the check must let pass: an include in angle brackets,
    // quoted names that match no rule folder (Local.h, support/Helper.h), headers that do not
    // exist in the tree such as mid/Mid.h, and spaces around the # of a directive.
    IncludeTreeTest()
        : m_root(testsupport::ScratchDir() / ("includes-" + std::string(::testing::UnitTest::GetInstance()
                                                                              ->current_test_info()
                                                                              ->name()))) {
        // The folder is named after the test alone, so files left there by an earlier run would
        // otherwise be scanned with the new ones.
        std::filesystem::remove_all(m_root);
        Write("low/base/Base.h", "#pragma once\n");
        Write("low/top/Top.h", "#pragma once\n#include \"low/base/Base.h\"\n#include <vector>\n");
        Write("mid/Mid.cpp", "#include \"mid/Mid.h\"\n#include \"Local.h\"\n#include \"low/base/Base.h\"\n");
        Write("side/Side.h", "#include \"low/top/Top.h\"\n");
        Write("high/High.cpp", "#include \"mid/Mid.h\"\n  #  include \"side/Side.h\"\n");
        Write("tests/AnyTest.cpp", "#include \"high/High.h\"\n#include \"support/Helper.h\"\n");
    }

    // Replaces a file that is already there. The stream is a temporary, closed at the end of its
    // statement, so the text is on disk before a check reads it.
    void Write(const std::string& relative, const std::string& text) {
        const std::filesystem::path file = m_root / relative;
        std::filesystem::create_directories(file.parent_path());
        std::ofstream(file) << text;
    }

    std::vector<std::string> Check(const std::string& rules = kRules) {
        std::vector<std::string> lines;
        for (const Finding& finding : CheckTree(m_root, Rules(rules))) {
            lines.push_back(Describe(finding));
        }
        return lines;
    }

    // The start of a finding as the checker prints it: the path with the tree's root in front,
    // then the line, so side/Side.h and 3 give "<root>/side/Side.h:3: ".
    std::string At(const std::string& relative, int line) {
        return (m_root / relative).string() + ":" + std::to_string(line) + ": ";
    }

    std::filesystem::path m_root;
};

TEST_F(IncludeTreeTest, ATreeThatKeepsItsLayersPasses) {
    EXPECT_TRUE(Check().empty());
}

TEST_F(IncludeTreeTest, UpwardAndSidewaysIncludesAreReportedByFileAndLine) {
    Write("low/base/Base.h", "#pragma once\n\n#include \"low/top/Top.h\"\n");
    Write("side/Side.h", "#include \"low/top/Top.h\"\n// #include \"mid/Mid.h\" (a comment)\n #include \"mid/Mid.h\"\n");
    EXPECT_EQ(Check(), (std::vector<std::string>{
                           At("low/base/Base.h", 3) + "low/base may not include low/top",
                           At("side/Side.h", 3) + "side may not include mid",
                       }));
}

// The stray file includes only the lowest layer, so the finding comes from where the file lies and
// not from what it includes.
TEST_F(IncludeTreeTest, FilesOutsideEveryRuleFolderAreReported) {
    Write("stray/Stray.cpp", "#include \"low/base/Base.h\"\n");
    EXPECT_EQ(Check(), std::vector<std::string>{At("stray/Stray.cpp", 1) + "no rule names the folder stray"});
}

// None of build, .cache and scratch has a rule, so a scan that entered one of them would report
// its header and the list would not be empty.
TEST_F(IncludeTreeTest, BuildTreesHiddenFoldersAndOtherCheckoutsAreNotScanned) {
    Write("build/CMakeCache.txt", "");
    Write("build/include/low/base/Generated.h", "#include \"high/High.h\"\n");
    Write(".cache/low/base/Cached.h", "#include \"high/High.h\"\n");
    Write("scratch/clone/.git/HEAD", "ref: refs/heads/main\n");
    Write("scratch/clone/low/base/Cloned.h", "#include \"high/High.h\"\n");
    EXPECT_TRUE(Check().empty());
}

// low/top/Knot.cpp needs mid, as two areas that truly need each other do.
const std::string kRulesWithException = std::string(kRules) + "low/top/Knot.cpp: mid\n";

// Knot.cpp gets mid from its exception and low/base from its folder's rule, so only its third
// include is reported, under the file's own name. Beside.cpp lies in the same folder but gains
// nothing from the exception.
TEST_F(IncludeTreeTest, AnExceptionLetsItsOneFileIncludeWhatItsRuleNames) {
    Write("low/top/Knot.cpp", "#include \"mid/Mid.h\"\n#include \"low/base/Base.h\"\n#include \"high/High.h\"\n");
    Write("low/top/Beside.cpp", "#include \"mid/Mid.h\"\n");
    EXPECT_EQ(Check(kRulesWithException), (std::vector<std::string>{
                                              At("low/top/Beside.cpp", 1) + "low/top may not include mid",
                                              At("low/top/Knot.cpp", 3) + "low/top/Knot.cpp may not include high",
                                          }));
}

TEST_F(IncludeTreeTest, AnExceptionWhoseFileIsGoneOrNeedsItNoLongerIsReportedAtItsRule) {
    EXPECT_EQ(Check(kRulesWithException),
              std::vector<std::string>{"layers.txt:8: the exception for low/top/Knot.cpp names no file in the tree"});
    Write("low/top/Knot.cpp", "#include \"low/base/Base.h\"\n");
    EXPECT_EQ(Check(kRulesWithException),
              std::vector<std::string>{"layers.txt:8: low/top/Knot.cpp needs no exception: low/top may include all it "
                                       "includes"});
    Write("low/top/Knot.cpp", "#include \"low/base/Base.h\"\n#include \"mid/Mid.h\"\n");
    EXPECT_TRUE(Check(kRulesWithException).empty());
}

// For a file with an exception, RuleOf gives the file's path while FolderOf still gives its
// folder. MayInclude takes either as its first argument, and the answers differ: mid is open to
// the file but closed to low/top.
TEST(LayerRulesTest, AnExceptionKeepsWhatItsFolderMayIncludeAndAddsOnlyToItsFile) {
    const LayerRules rules = Rules(kRulesWithException);
    EXPECT_EQ(rules.RuleOf("low/top/Knot.cpp"), "low/top/Knot.cpp");
    EXPECT_EQ(rules.FolderOf("low/top/Knot.cpp"), "low/top");
    EXPECT_EQ(rules.RuleOf("low/top/Beside.cpp"), "low/top");
    EXPECT_TRUE(rules.MayInclude("low/top/Knot.cpp", "mid"));
    EXPECT_TRUE(rules.MayInclude("low/top/Knot.cpp", "low/base"));
    EXPECT_FALSE(rules.MayInclude("low/top/Knot.cpp", "side"));
    EXPECT_FALSE(rules.MayInclude("low/top", "mid"));
    ASSERT_EQ(rules.Exceptions().size(), 1u);
    EXPECT_EQ(rules.Exceptions()[0].folder, "low/top");
    EXPECT_EQ(rules.Exceptions()[0].line, 8);
}

// high names only mid and side, yet reaches low/base through mid and low/top. A folder may include
// itself without saying so. Folders match by whole path parts: low/top/deeper belongs to low/top,
// but midway is not mid, and low has no rule of its own, so both lookups give an empty name.
TEST(LayerRulesTest, WhatAFolderMayIncludeIsClosedTransitively) {
    const LayerRules rules = Rules(kRules);
    EXPECT_TRUE(rules.MayInclude("high", "low/base"));
    EXPECT_TRUE(rules.MayInclude("mid", "mid"));
    EXPECT_FALSE(rules.MayInclude("mid", "side"));
    EXPECT_FALSE(rules.MayInclude("low/top", "high"));
    EXPECT_TRUE(rules.MayInclude("tests", "high"));
    EXPECT_EQ(rules.FolderOf("low/top/deeper/X.h"), "low/top");
    EXPECT_EQ(rules.FolderOf("low/Loose.h"), "");
    EXPECT_EQ(rules.FolderOf("midway/X.h"), "");
}

// A cycle is reported without a line number, as it can span several rules; the other refusals name
// the line at fault. Naming oneself, as in "a: a", counts as a cycle although a folder may include
// itself anyway.
TEST(LayerRulesTest, RulesThatCannotBeLayeredAreRefusedWithTheirLine) {
    const struct {
        const char* rules;
        const char* message;
    } cases[] = {
        {"a: b\nb: c\nc: a\n", "layers.txt: the rules make a cycle: a -> b -> c -> a"},
        {"a: a\n", "layers.txt: the rules make a cycle: a -> a"},
        {"a:\nb a\n", "layers.txt:2: expected \"folder: folders it may include\""},
        {"a:\na: \n", "layers.txt:2: a already has a rule (line 1)"},
        {"a: missing\n", "layers.txt:1: missing has no rule of its own"},
        {"tests: *\na: tests\n", "layers.txt:2: tests may include anything, so no other folder may include it"},
        {"a:\nb/Knot.cpp: a\n", "layers.txt:2: b/Knot.cpp lies in no folder that has a rule"},
        {"a:\na/Knot.cpp:\nb: a/Knot.cpp\n", "layers.txt:3: a/Knot.cpp is a file: a rule names only folders"},
        {"a:\na/Knot.h: missing\n", "layers.txt:2: missing has no rule of its own"},
    };
    for (const auto& c : cases) {
        try {
            Rules(c.rules);
            ADD_FAILURE() << "accepted:\n" << c.rules;
        } catch (const RulesError& error) {
            // The whole message is compared, so a change of wording or line number in the parser
            // fails here too.
            EXPECT_EQ(std::string(error.what()), c.message) << c.rules;
        }
    }
}

// The project's own rules say what the layering is.
TEST(LayerRulesTest, TheProjectRulesKeepTheLayers) {
    // Read from the source tree, so an edit to the project's layers.txt that changes one of the
    // answers below fails this test.
    const LayerRules rules = LayerRules::Load(std::filesystem::path(DOLIVA_SOURCE_DIR) / "tools" / "include-layers" /
                                              "layers.txt");
    const struct {
        const char* from;
        const char* to;
        bool allowed;
    } cases[] = {
        {"platform/display", "platform/resources", true},
        {"platform/display", "platform/controls", false},
        {"platform/gdi", "platform/display", false},
        {"platform/clipboard", "platform/sdl", false},
        {"platform/framework", "platform/sdl", false},
        {"platform/sdl", "platform/commdlg", true},
        {"platform/sdl", "platform/framework", false},
        {"toolkit/base", "platform/framework", true},
        {"toolkit/bars", "toolkit/captions", true},
        {"toolkit/bars", "toolkit/toolbars", false},
        {"toolkit/bars", "toolkit/frames", false},
        {"toolkit/bars/SECDockContext.cpp", "toolkit/frames", true},
        {"toolkit/images", "toolkit/bars", false},
        {"toolkit/workbook", "toolkit/frames", true},
        {"grid/base", "toolkit/workbook", true},
        {"grid/base", "grid/runtime", false},
        {"grid/style", "grid/runtime", true},
        {"grid/style", "grid/engine", false},
        {"grid/param", "grid/engine", false},
        {"grid/cells", "grid/engine", true},
        {"grid/engine", "grid/cells", false},
        {"grid/tabs", "grid/base", true},
        {"grid_features", "grid/tabs", true},
        {"grid/tabs", "grid_controls", false},
        {"grid_features", "chart", false},
        {"chart", "grid/base", false},
        {"chart", "toolkit/workbook", true},
        {"receiver", "platform/serial", true},
        {"receiver", "toolkit/base", false},
        {"appframe", "grid_features", true},
        {"dialogs", "resources", true},
        {"dialogs", "platform/sdl", false},
        {"dialogs", "app", false},
        {"app", "platform/sdl", true},
        {"app", "resources", true},
        {"receiver", "resources", false},
        {"tools", "receiver", true},
        {"tools", "dialogs", false},
        {"fuzz", "tests", true},
    };
    // Refusals are checked as well as permissions, so loosening a rule shows up just as tightening
    // one does. toolkit/bars may not include toolkit/frames, for one, while its SECDockContext.cpp
    // may.
    for (const auto& c : cases) {
        EXPECT_EQ(rules.MayInclude(c.from, c.to), c.allowed) << c.from << " -> " << c.to;
    }
}

} // namespace
