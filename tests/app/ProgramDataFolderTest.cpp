// Where the program keeps its files: beside itself in a build tree, in the user's data folder once installed.
#include "app/ProgramDataFolder.h"

#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace {

namespace fs = std::filesystem;

class ProgramDataFolderTest : public ::testing::Test {
protected:
    void SetUp() override {
        root = testsupport::ScratchDir() / "places";
        fs::remove_all(root);
        fs::create_directories(root / "tree" / "app");
        std::ofstream(root / "tree" / "CMakeCache.txt") << "# a build tree\n";
        fs::create_directories(root / "prefix" / "bin");
        places.programDir = root / "prefix" / "bin";
        places.home = root / "home";
    }
    static void Touch(const fs::path& file) { std::ofstream(file) << "x"; }

    fs::path root;
    ProgramPlaces places;
};

} // namespace

TEST_F(ProgramDataFolderTest, AnInstalledProgramKeepsItsFilesInTheUsersDataFolder) {
    EXPECT_EQ(DocumentFileIn(places, "Doliva.pex"), root / "home" / ".local" / "share" / "doliva" / "Doliva.pex");
    EXPECT_TRUE(fs::is_directory(root / "home" / ".local" / "share" / "doliva"));
    EXPECT_EQ(ProgramDataFolder(places), root / "home" / ".local" / "share" / "doliva");
    places.dataHome = root / "data";
    EXPECT_EQ(DocumentFileIn(places, "Doliva.pex"), root / "data" / "doliva" / "Doliva.pex");
    EXPECT_FALSE(fs::exists(places.programDir / "Doliva.pex"));
    // A file an earlier version wrote beside the installed program is still the one read and written.
    Touch(places.programDir / "Doliva.pex");
    EXPECT_EQ(DocumentFileIn(places, "Doliva.pex"), places.programDir / "Doliva.pex");
}

TEST_F(ProgramDataFolderTest, AProgramInABuildTreeKeepsThemBesideItself) {
    places.programDir = root / "tree" / "app";
    EXPECT_TRUE(IsBuildTreeFolder(places.programDir));
    EXPECT_FALSE(IsBuildTreeFolder(root / "prefix" / "bin"));
    EXPECT_EQ(DocumentFileIn(places, "Doliva.pex"), places.programDir / "Doliva.pex");
    EXPECT_EQ(ProgramDataFolder(places), places.programDir);
    // One already in the data folder is used where it lies.
    fs::create_directories(root / "home" / ".local" / "share" / "doliva");
    Touch(root / "home" / ".local" / "share" / "doliva" / "Doliva.pex");
    EXPECT_EQ(DocumentFileIn(places, "Doliva.pex"), root / "home" / ".local" / "share" / "doliva" / "Doliva.pex");
}

TEST_F(ProgramDataFolderTest, TheSettingsDirectoryHoldsThemWhenGiven) {
    places.configDir = root / "settings";
    places.programDir = root / "tree" / "app";
    EXPECT_EQ(DocumentFileIn(places, "Doliva.pex"), root / "settings" / "Doliva.pex");
    EXPECT_EQ(ProgramDataFolder(places), root / "settings");
}

// A service started with no home keeps its files in the state folder systemd made for it, and with none has
// no folder at all: never a folder every user may write, as /tmp, where another could plant a link.
TEST_F(ProgramDataFolderTest, WithNoHomeOnlyTheServicesStateFolderServes) {
    places.home.clear();
    places.stateDir = root / "state";
    EXPECT_EQ(DocumentFileIn(places, "Doliva.pex"), root / "state" / "Doliva.pex");
    EXPECT_EQ(ProgramDataFolder(places), root / "state");
    places.stateDir.clear();
    EXPECT_EQ(DocumentFileIn(places, "Doliva.pex"), fs::path());
    EXPECT_EQ(ProgramDataFolder(places), fs::path());
}
