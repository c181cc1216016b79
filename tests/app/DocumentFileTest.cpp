// The document file: where it lives, a round trip of the stored object, damaged and longer old files.
#include "app/CPex32Doc.h"
#include "chart/SRGraphData.h"
#include "chart/SRGraphDataList.h"
#include "dialogs/CSatelliteViewChartDialog.h"
#include "platform/base/CFile.h"
#include "platform/base/CodePage.h"
#include "platform/framework/CWinApp.h"
#include "support/ScopedEnvironment.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include <signal.h>
#include <sys/resource.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

// A document that is never attached to a template: closing it only writes the file.
class TestDoc : public CPex32Doc {
public:
    TestDoc() { m_bAutoDelete = FALSE; }
};

fs::path DocumentFile() {
    return fs::path(Utf16ToUtf8(CPex32Doc::DocumentFilePath().str()));
}

class DocumentFileTest : public ::testing::Test {
protected:
    void SetUp() override { fs::remove_all(DocumentFile()); }
    CWinApp m_app{u"Doliva"};
};

TEST_F(DocumentFileTest, LivesInTheSettingsDirectoryWhenOneIsGiven) {
    EXPECT_EQ(DocumentFile(), fs::path(std::getenv("DOLIVA_CONFIG_DIR")) / "Doliva.pex");
}

double FineBin(CSatelliteViewChartDialog& dialog, int bin) {
    return dialog.GetChart()
        .GetChart()
        .GetGroup(CSatelliteViewChart::kFineRadii, TRUE)
        ->GetItem(bin, TRUE)
        ->GetValue();
}

TEST_F(DocumentFileTest, FirstStartReadsNothingAndClosingKeepsTheHorizonTraces) {
    TestDoc first;
    EXPECT_TRUE(first.OnOpenDocument(u""));
    EXPECT_EQ(first.m_chartDialog, nullptr);
    CSatelliteViewChartDialog dialog;
    dialog.GetChart().ResetHorizon(TRUE);
    dialog.GetChart().PlotSatellite(5, 40, 30, 44, 1, TRUE);
    first.m_chartDialog = &dialog;
    first.OnCloseDocument();
    first.m_chartDialog = nullptr;
    ASSERT_TRUE(fs::exists(DocumentFile()));

    TestDoc second;
    EXPECT_TRUE(second.OnOpenDocument(u"ignored"));
    std::unique_ptr<CSatelliteViewChartDialog> read(second.m_chartDialog);
    ASSERT_NE(read, nullptr);
    EXPECT_NEAR(FineBin(*read, 20), 60.0 / 90.0, 1e-12);
    EXPECT_FALSE(second.IsModified());
}

// The program wrote a null object before it had the sky plot: such a file reads as no dialog yet.
TEST_F(DocumentFileTest, FileOfAnEarlierVersionReadsAsNoSkyPlotYet) {
    {
        TestDoc doc;
        doc.OnCloseDocument();
    }
    EXPECT_EQ(fs::file_size(DocumentFile()), 2u);
    TestDoc doc;
    EXPECT_TRUE(doc.OnOpenDocument(u""));
    EXPECT_EQ(doc.m_chartDialog, nullptr);
}

// The bytes of a document holding a sky plot with one satellite's trace.
// Closes a document with a sky plot, writing the file (wherever its path leads); answers what was written.
std::string CloseWithSkyPlot() {
    {
        TestDoc doc;
        CSatelliteViewChartDialog dialog;
        dialog.GetChart().ResetHorizon(TRUE);
        dialog.GetChart().PlotSatellite(9, 100, 20, 30, 0, TRUE);
        doc.m_chartDialog = &dialog;
        doc.OnCloseDocument();
        doc.m_chartDialog = nullptr;
    }
    std::ifstream in(DocumentFile(), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::string ValidDocument() {
    fs::remove(DocumentFile());
    return CloseWithSkyPlot();
}

std::vector<fs::path> SetAside() {
    std::vector<fs::path> found;
    for (const auto& entry : fs::directory_iterator(DocumentFile().parent_path())) {
        if (entry.path().filename().string().starts_with("Doliva.pex.damaged-")) {
            found.push_back(entry.path());
        }
    }
    return found;
}

// A folder in the file's place is said to be one (not a refused permission), and left alone at close.
TEST_F(DocumentFileTest, AFolderInItsPlaceIsSaidAndLeftAlone) {
    fs::create_directories(DocumentFile() / "inside");
    {
        TestDoc doc;
        testing::internal::CaptureStderr();
        EXPECT_TRUE(doc.OnOpenDocument(u""));
        EXPECT_EQ(doc.m_chartDialog, nullptr);
        doc.OnCloseDocument();
        const std::string said = testing::internal::GetCapturedStderr();
        EXPECT_EQ(said,
                  "doliva: the document file " + DocumentFile().string() +
                      " cannot be read (it is a folder); the sky plot starts empty and the file is left "
                      "as it is\n");
    }
    EXPECT_TRUE(fs::is_directory(DocumentFile() / "inside"));
    fs::remove_all(DocumentFile());
}

// A damaged file is said once, moved aside whole as the settings file would be, and the sky plot starts
// empty; nothing of a half-read dialog stays behind (the binary's leak check sees to that), and the file
// written at close is a new one.
TEST_F(DocumentFileTest, ADamagedFileIsReportedMovedAsideAndStartsEmpty) {
    const std::string valid = ValidDocument();
    ASSERT_GT(valid.size(), 200u);
    // The first item count after the class name (2 bytes) carries the forged counts.
    const std::size_t name = valid.find("CSatelliteViewChartDialog");
    ASSERT_NE(name, std::string::npos);
    const std::size_t count = name + std::string("CSatelliteViewChartDialog").size();
    auto withCount = [&](std::string bytes) {
        return valid.substr(0, count) + bytes + valid.substr(count + 2);
    };
    const struct {
        const char* what;
        std::string bytes;
    } cases[] = {
        {"random bytes", std::string("\xff\xff\x00\x00garbage\x13\x99\x01", 14)},
        {"one byte", std::string("\x01", 1)},
        {"empty", std::string()},
        {"truncated to half", valid.substr(0, valid.size() / 2)},
        {"truncated by one byte", valid.substr(0, valid.size() - 1)},
        {"count 0xfffe", withCount(std::string("\xfe\xff", 2))},
        {"count 0x7fffffff", withCount(std::string("\xff\xff\xff\xff\xff\x7f", 6))},
        {"count 0xffffffff", withCount(std::string("\xff\xff\xff\xff\xff\xff", 6))},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        for (const fs::path& old : SetAside()) {
            fs::remove(old);
        }
        std::ofstream(DocumentFile(), std::ios::binary | std::ios::trunc) << c.bytes;
        testing::internal::CaptureStderr();
        TestDoc doc;
        EXPECT_TRUE(doc.OnOpenDocument(u""));
        const std::string said = testing::internal::GetCapturedStderr();
        EXPECT_EQ(doc.m_chartDialog, nullptr);
        const std::vector<fs::path> aside = SetAside();
        ASSERT_EQ(aside.size(), 1u) << said;
        EXPECT_EQ(testsupport::ReadWholeFile(aside[0]), c.bytes) << "moved whole";
        EXPECT_FALSE(fs::exists(DocumentFile()));
        EXPECT_NE(said.find("the document file " + DocumentFile().string() + " is damaged ("),
                  std::string::npos)
            << said;
        EXPECT_NE(said.find("; it was moved to " + aside[0].string() + " and the sky plot starts empty\n"),
                  std::string::npos)
            << said;
        EXPECT_EQ(said.find("doliva:"), said.rfind("doliva:")) << "said once: " << said;
        // Closing writes a fresh document where the damaged one was.
        doc.OnCloseDocument();
        EXPECT_TRUE(fs::exists(DocumentFile()));
    }
}

// A shorter document replaces a longer one whole: no tail of the old file stays behind.
TEST_F(DocumentFileTest, ShorterContentReplacesAnOlderLongerFileWhole) {
    std::ofstream(DocumentFile(), std::ios::binary) << std::string(200000, '\x55');
    const std::string written = ValidDocument();
    EXPECT_LT(written.size(), 200000u);
    EXPECT_EQ(fs::file_size(DocumentFile()), written.size());
    TestDoc doc;
    doc.OnOpenDocument(u"");
    std::unique_ptr<CSatelliteViewChartDialog> read(doc.m_chartDialog);
    ASSERT_NE(read, nullptr);
    EXPECT_NEAR(FineBin(*read, 50), 70.0 / 90.0, 1e-12);
}

// A write that fails part way (a full disk, here a file size limit) or cannot start (no folder) is said
// once and leaves the old document as it was; nothing of the attempt stays in the folder.
TEST_F(DocumentFileTest, AFailedWriteIsReportedAndKeepsTheOldFile) {
    const std::string old = ValidDocument();
    {
        struct sigaction ignore {};
        struct sigaction before {};
        ignore.sa_handler = SIG_IGN;
        sigaction(SIGXFSZ, &ignore, &before);
        rlimit limit{};
        getrlimit(RLIMIT_FSIZE, &limit);
        const rlimit small{4096, limit.rlim_max};
        TestDoc doc;
        CSatelliteViewChartDialog dialog;
        dialog.GetChart().ResetHorizon(TRUE);
        doc.m_chartDialog = &dialog;
        testing::internal::CaptureStderr();
        setrlimit(RLIMIT_FSIZE, &small);
        doc.OnCloseDocument();
        setrlimit(RLIMIT_FSIZE, &limit);
        sigaction(SIGXFSZ, &before, nullptr);
        doc.m_chartDialog = nullptr;
        const std::string said = testing::internal::GetCapturedStderr();
        EXPECT_NE(said.find("doliva: the document file " + DocumentFile().string() +
                            " could not be written (File too large)"),
                  std::string::npos)
            << said;
        EXPECT_EQ(said.find("doliva:"), said.rfind("doliva:")) << said;
    }
    EXPECT_EQ(testsupport::ReadWholeFile(DocumentFile()), old);
    for (const auto& entry : fs::directory_iterator(DocumentFile().parent_path())) {
        EXPECT_FALSE(entry.path().filename().string().starts_with("Doliva.pex.new")) << entry.path();
    }

    TestDoc doc;
    doc.m_documentPath = CString(
        Utf8ToUtf16((DocumentFile().parent_path() / "no-such-folder" / "Doliva.pex").string()).c_str());
    testing::internal::CaptureStderr();
    doc.OnCloseDocument();
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_NE(said.find("could not be written (No such file or directory)"), std::string::npos) << said;
    EXPECT_EQ(testsupport::ReadWholeFile(DocumentFile()), old);
}

// A document file kept elsewhere behind a link stays a link, written where it leads (also when the file it
// led to is gone), and a file the user kept private (mode 0600) stays so: replaced by a new file, the link
// would be cut, the linked file left stale, and the mode would come back as the umask's.
TEST_F(DocumentFileTest, AFileBehindALinkIsWrittenWhereItLeadsAndKeepsItsMode) {
    const fs::path kept = DocumentFile().parent_path() / "kept";
    fs::remove_all(kept);
    fs::create_directories(kept);
    for (const bool targetThere : {true, false}) {
        SCOPED_TRACE(targetThere ? "a link to a file" : "a link to a file that is gone");
        fs::remove(DocumentFile());
        fs::remove(kept / "sky.pex");
        if (targetThere) {
            std::ofstream(kept / "sky.pex") << "old";
            fs::permissions(kept / "sky.pex", fs::perms::owner_read | fs::perms::owner_write);
        }
        fs::create_symlink(fs::path("kept") / "sky.pex", DocumentFile());
        const std::string written = CloseWithSkyPlot();
        EXPECT_TRUE(fs::is_symlink(DocumentFile())) << "the link was replaced by a file";
        EXPECT_EQ(testsupport::ReadWholeFile(kept / "sky.pex"), written);
        if (targetThere) {
            EXPECT_EQ(fs::status(kept / "sky.pex").permissions() & fs::perms::all,
                      fs::perms::owner_read | fs::perms::owner_write);
        }
    }
    fs::remove(DocumentFile());
    fs::remove_all(kept);
}

// A root run whose document folder another user can reach: a link that user planted in the file's place is
// neither read nor written through (it could lead to a file of root's), and a folder every user may write
// (as /tmp) is never written in, for the link could come next. Tests run as root; uid 4242 is nobody's.
TEST_F(DocumentFileTest, ALinkAnotherUserPlantedIsNeitherReadNorWrittenThrough) {
    if (geteuid() != 0) {
        GTEST_SKIP() << "making a link another user's needs root";
    }
    const std::string valid = ValidDocument();
    const fs::path victim = DocumentFile().parent_path() / "root-only";
    fs::remove_all(victim);
    fs::create_directories(victim);
    fs::permissions(victim, fs::perms::owner_all);
    std::ofstream(victim / "secret") << "root's own";
    fs::rename(DocumentFile(), victim / "document");
    fs::create_symlink(victim / "document", DocumentFile());
    ASSERT_EQ(lchown(DocumentFile().c_str(), 4242, 4242), 0);
    {
        TestDoc doc;
        testing::internal::CaptureStderr();
        EXPECT_TRUE(doc.OnOpenDocument(u""));
        EXPECT_EQ(doc.m_chartDialog, nullptr) << "read through the planted link";
        doc.OnCloseDocument();
        const std::string said = testing::internal::GetCapturedStderr();
        EXPECT_NE(said.find("the document file " + DocumentFile().string()), std::string::npos) << said;
        EXPECT_NE(said.find(DocumentFile().string() + " is a link that belongs to user 4242"),
                  std::string::npos)
            << said;
        EXPECT_EQ(said.find("is not used"), said.rfind("is not used"))
            << "a refusal within a refusal: " << said;
        EXPECT_EQ(said.find("doliva:"), said.rfind("doliva:")) << said;
    }
    EXPECT_EQ(testsupport::ReadWholeFile(victim / "document"), valid);

    // Written at close through a link planted after the start, and into a folder every user may write.
    const fs::path shared = DocumentFile().parent_path() / "shared";
    fs::remove_all(shared);
    fs::create_directories(shared);
    fs::permissions(shared, fs::perms::all | fs::perms::sticky_bit);
    struct Case {
        const char* what;
        fs::path path;
        std::string said;
    };
    const Case cases[] = {
        {"a planted link", DocumentFile(), " is a link that belongs to user 4242"},
        {"a folder every user may write", shared / "Doliva.pex", "can be written by every user (mode 1777)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TestDoc doc;
        CSatelliteViewChartDialog dialog;
        doc.m_chartDialog = &dialog;
        doc.m_documentPath = CString(Utf8ToUtf16(c.path.string()).c_str());
        testing::internal::CaptureStderr();
        doc.OnCloseDocument();
        doc.m_chartDialog = nullptr;
        const std::string said = testing::internal::GetCapturedStderr();
        EXPECT_NE(said.find("could not be written ("), std::string::npos) << said;
        EXPECT_NE(said.find(c.said), std::string::npos) << said;
    }
    EXPECT_EQ(testsupport::ReadWholeFile(victim / "document"), valid);
    EXPECT_EQ(testsupport::ReadWholeFile(victim / "secret"), "root's own");
    EXPECT_TRUE(fs::is_empty(shared));
    fs::remove(DocumentFile());
    fs::remove_all(victim);
    fs::remove_all(shared);
}

} // namespace

namespace {

// Root started with her environment, DOLIVA_CONFIG_DIR naming a folder of hers or her link to a folder of
// root's: her document is not read, nothing is written there, and the refusal names the variable.
TEST_F(DocumentFileTest, AFolderAnotherUserControlsIsNeitherReadNorWrittenByRoot) {
    if (geteuid() != 0) {
        GTEST_SKIP() << "making a folder another user's needs root";
    }
    const std::string valid = ValidDocument();
    const fs::path base = DocumentFile().parent_path() / "others";
    fs::remove_all(base);
    fs::create_directories(base / "hers");
    fs::create_directories(base / "data");
    fs::create_directories(base / "root-only");
    std::ofstream(base / "hers/Doliva.pex", std::ios::binary) << valid;
    fs::create_directory_symlink(base / "root-only", base / "data/doliva");
    for (const fs::path& hers : {base / "hers", base / "hers/Doliva.pex", base / "data/doliva"}) {
        ASSERT_EQ(lchown(hers.c_str(), 4242, 4242), 0);
    }
    for (const fs::path& named : {base / "hers", base / "data/doliva"}) {
        SCOPED_TRACE(named);
        testsupport::ScopedEnv config("DOLIVA_CONFIG_DIR", named.string());
        TestDoc doc;
        testing::internal::CaptureStderr();
        EXPECT_TRUE(doc.OnOpenDocument(u""));
        EXPECT_EQ(doc.m_chartDialog, nullptr) << "her document was read";
        CSatelliteViewChartDialog dialog;
        doc.m_chartDialog = &dialog;
        doc.OnCloseDocument();
        doc.m_chartDialog = nullptr;
        const std::string said = testing::internal::GetCapturedStderr();
        EXPECT_NE(said.find(named.string() + " (from DOLIVA_CONFIG_DIR) is not used: "), std::string::npos)
            << said;
        EXPECT_NE(said.find("user 4242"), std::string::npos) << said;
    }
    EXPECT_EQ(testsupport::ReadWholeFile(base / "hers/Doliva.pex"), valid);
    EXPECT_TRUE(fs::is_empty(base / "root-only"));
    fs::remove_all(base);
}

} // namespace
