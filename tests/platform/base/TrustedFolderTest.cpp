/*
 * Builds small folder trees in a scratch directory and checks which of them TrustedFolder opens,
 * what it makes there and what it says on refusal. The fixture makes the process count as one with
 * more rights than its user, because a plain process has its folders opened unjudged. Trees with a
 * second user's entries are made by root through chown or lchown, so those tests skip for anyone
 * else. Refusals are checked by result and by the text left in `why`. Two tests fork: one to put a
 * time limit on opens that could block, one to have a rival process rename entries during the
 * opens.
 */
#include "platform/base/TrustedFolder.h"

#include "support/AccessList.h"
#include "support/ChildProcess.h"
#include "support/ScratchRoot.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include <fcntl.h>
#include <signal.h>
#include <stdio.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <sys/xattr.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// Also used as a group id. The expected texts "user nobody" and "group nogroup" hold where the
// system's user and group databases give this number those names.
constexpr uid_t kOther = 65534; // nobody: the other user the tests play

// A file that cannot be opened reads as an empty string, so a comparison with non-empty text also
// fails when the file is gone.
std::string ReadAll(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Lets `id` read and write what is made in `folder` through the folder's default access control list.
bool GrantByDefaultList(const fs::path& folder, std::uint32_t id) {
    // The attribute value is the kernel's binary form: a 4-byte version, then 8 bytes for each
    // entry, holding tag, permissions and id. Five entries make 4 + 5 * 8 = 44 bytes.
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
    // Entries go in ascending tag order: owner, named user, owning group, mask, others. The kernel
    // refuses a list out of order, or one with a named user and no mask. Entries that name nobody
    // carry the all-ones id.
    entry(0x01, 7, 0xffffffff);
    entry(0x02, 7, id);
    entry(0x04, 7, 0xffffffff);
    entry(0x10, 7, 0xffffffff);
    entry(0x20, 7, 0xffffffff);
    // Fails on a file system without access control lists; the caller turns false into a skip.
    return setxattr(folder.c_str(), "system.posix_acl_default", acl.data(), acl.size(), 0) == 0;
}

class TrustedFolderTest : public ::testing::Test {
protected:
    // A fatal failure here keeps the test body from running, while TearDown still runs. An empty
    // path is how a scratch folder that could not be made shows.
    void SetUp() override {
        m_dir = testsupport::MakeScratchFolder("trusted-folder");
        ASSERT_FALSE(m_dir.empty());
        SetProcessHasMoreRightsForTests(true);
    }
    // The override is process-wide, so it is cleared here or it would reach later tests. The
    // error_code overload keeps a failed removal from throwing.
    void TearDown() override {
        SetProcessHasMoreRightsForTests(std::nullopt);
        std::error_code ignored;
        fs::remove_all(m_dir, ignored);
    }
    // The other-user situations need root to make them.
    bool CanPlayOtherUser() const { return geteuid() == 0; }

    // Removed by TearDown under the value it has then, so a test may replace it once it has
    // removed the first folder itself.
    fs::path m_dir;
};

// A macro, because GTEST_SKIP returns from the function it stands in; inside a helper it would
// leave the helper and let the test go on.
#define NEEDS_ROOT()                                                                                          \
    if (!CanPlayOtherUser()) {                                                                                \
        GTEST_SKIP() << "making a folder or link of another user's needs root";                              \
    }

TEST_F(TrustedFolderTest, ReachesOwnFoldersThroughOwnLinksAndMakesMissingPartsPrivate) {
    fs::create_directories(m_dir / "real/inner");
    // The target is relative and resolves from the link's own folder, m_dir. Opening
    // link/inner/made/deeper therefore ends in real/inner/made/deeper, where the last two parts do
    // not exist yet.
    fs::create_directory_symlink("real", m_dir / "link");
    std::string why;
    TrustedFolder folder = TrustedFolder::Open((m_dir / "link/inner/made/deeper").string(), "XDG_CONFIG_HOME",
                                               &why, 0700);
    ASSERT_TRUE(folder.IsOpen()) << why;
    EXPECT_TRUE(folder.Judged());
    struct stat st {};
    ASSERT_EQ(stat((m_dir / "real/inner/made/deeper").c_str(), &st), 0);
    // The 07777 mask keeps the set-id and sticky bits in the comparison, so a stray one fails the
    // test too.
    EXPECT_EQ(st.st_mode & 07777, 0700u);

    // Files go where the folder opened is, whatever its path is made to name afterwards.
    fs::rename(m_dir / "real", m_dir / "moved");
    // The path given to Open no longer exists after the rename. The call can succeed only by
    // working from the folder already opened, and the file then shows up under moved/.
    const int fd = folder.CreateNew("user.reg", 0600, &why);
    ASSERT_GE(fd, 0) << why;
    close(fd);
    EXPECT_TRUE(fs::exists(m_dir / "moved/inner/made/deeper/user.reg"));

    // A missing folder is not made unless asked.
    EXPECT_FALSE(TrustedFolder::Open((m_dir / "absent").string(), "HOME", &why).IsOpen());
    EXPECT_NE(why.find("absent"), std::string::npos) << why;
    EXPECT_FALSE(fs::exists(m_dir / "absent"));
}

// Each way another user could hold a folder on the path: the folder is refused in one sentence naming it,
// the variable that named it and the owner or writer, and nothing is made in it.
TEST_F(TrustedFolderTest, RefusesEveryFolderAnotherUserControls) {
    NEEDS_ROOT();
    struct Case {
        const char* what;
        void (*make)(const fs::path& base); // makes base/a (and what is under it) the way the case needs
        const char* named;                  // the path opened, below base
        const char* says;                   // what the refusal names
    };
    // Each case breaks one thing and leaves the rest root's, so the expected text can come from
    // that one entry. Asserts inside the lambdas leave just the lambda.
    const Case cases[] = {
        {"a folder another user owns",
         [](const fs::path& b) {
             fs::create_directories(b / "a/doliva");
             ASSERT_EQ(chown((b / "a").c_str(), kOther, kOther), 0);
         },
         "a/doliva", "belongs to user nobody"},
        {"the last folder another user owns",
         [](const fs::path& b) {
             fs::create_directories(b / "a");
             ASSERT_EQ(chown((b / "a").c_str(), kOther, kOther), 0);
         },
         "a", "belongs to user nobody"},
        {"her link to a folder of root's",
         [](const fs::path& b) {
             // The folder behind the link is root's, so the link's own owner is the sole ground
             // for refusal. lchown changes the link; chown would follow it to the target.
             fs::create_directories(b / "rootonly");
             fs::create_directory_symlink(b / "rootonly", b / "a");
             ASSERT_EQ(lchown((b / "a").c_str(), kOther, kOther), 0);
         },
         "a", "a link that belongs to user nobody"},
        {"a folder every user may write",
         [](const fs::path& b) {
             fs::create_directories(b / "a/doliva");
             // The mode is set by chmod because the umask would trim the one given at creation.
             // The last folder is root's here: the parent alone must cause the refusal, since
             // whoever may write it can replace what it holds.
             chmod((b / "a").c_str(), 0777);
         },
         "a/doliva", "owned by root, can be written by every user (mode 0777)"},
        {"a sticky folder every user may write, kept as the folder",
         [](const fs::path& b) {
             // Sticky and writable by all is refused for the folder that is to be used itself; a
             // later test passes through such a folder to one inside it.
             fs::create_directories(b / "a");
             chmod((b / "a").c_str(), 01777);
         },
         "a", "can be written by every user (mode 1777)"},
        {"a sticky folder with her folder in it",
         [](const fs::path& b) {
             fs::create_directories(b / "a/doliva");
             chmod((b / "a").c_str(), 01777);
             ASSERT_EQ(chown((b / "a/doliva").c_str(), kOther, kOther), 0);
         },
         "a/doliva", "belongs to user nobody"},
        {"a folder her group may write",
         [](const fs::path& b) {
             fs::create_directories(b / "a");
             ASSERT_EQ(chown((b / "a").c_str(), 0, kOther), 0);
             chmod((b / "a").c_str(), 0770);
         },
         "a", "can be written by the group nogroup"},
        {"a folder whose access control list lets her write",
         [](const fs::path& b) {
             fs::create_directories(b / "a");
             if (!testsupport::GrantWriteByAccessList(b / "a", kOther)) {
                 GTEST_SKIP() << "this file system keeps no access control lists";
             }
         },
         "a", "user nobody (its access control list)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The case's index in the array gives each one its own base, "0" to "7", so no case sees
        // another's entries.
        const fs::path base = m_dir / std::to_string(&c - cases);
        fs::create_directory(base);
        c.make(base);
        // A skip inside a lambda returns from the lambda alone, so it is looked for here.
        // Returning drops the cases that follow, which costs nothing while the access list case
        // stays last.
        if (::testing::Test::IsSkipped()) {
            return;
        }
        std::string why;
        const std::string named = (base / c.named).string();
        TrustedFolder folder = TrustedFolder::Open(named, "DOLIVA_CONFIG_DIR", &why, 0700);
        EXPECT_FALSE(folder.IsOpen());
        EXPECT_NE(why.find(named + ", which DOLIVA_CONFIG_DIR names, is not used: "), std::string::npos) << why;
        EXPECT_NE(why.find(c.says), std::string::npos) << why;
        // A full stop followed by a blank would start a second sentence; one at the very end is
        // allowed.
        EXPECT_EQ(why.find(". "), std::string::npos) << "one sentence: " << why;
        EXPECT_FALSE(fs::exists(base / "rootonly/doliva"));
    }
}

TEST_F(TrustedFolderTest, PassesThroughStickyFoldersAndRootsLinksButNotForAPlainProcessJudgesNothing) {
    NEEDS_ROOT();
    fs::create_directories(m_dir / "tmp/mine");
    chmod((m_dir / "tmp").c_str(), 01777);
    fs::create_directory_symlink(m_dir / "tmp/mine", m_dir / "rootslink");
    std::string why;
    // The sticky folder is acceptable on the way because the entry inside it belongs to root, and
    // the sticky bit keeps other users from renaming or removing that entry.
    EXPECT_TRUE(TrustedFolder::Open((m_dir / "tmp/mine").string(), "TMPDIR", &why).IsOpen()) << why;
    EXPECT_TRUE(TrustedFolder::Open((m_dir / "rootslink").string(), "TMPDIR", &why).IsOpen()) << why;

    // Now the link is still root's but its target is not, so following an acceptable link must not
    // end the judging.
    ASSERT_EQ(chown((m_dir / "tmp/mine").c_str(), kOther, kOther), 0);
    EXPECT_FALSE(TrustedFolder::Open((m_dir / "rootslink").string(), "TMPDIR", &why).IsOpen());
    // The same path that was just refused opens once the process counts as plain, and Judged()
    // tells the caller that no check was made.
    SetProcessHasMoreRightsForTests(false);
    TrustedFolder plain = TrustedFolder::Open((m_dir / "rootslink").string(), "TMPDIR", &why);
    ASSERT_TRUE(plain.IsOpen()) << why;
    EXPECT_FALSE(plain.Judged());
}

TEST_F(TrustedFolderTest, ReadsOnlyRegularFilesOfItsOwnWithoutBlocking) {
    NEEDS_ROOT();
    std::ofstream(m_dir / "user.reg") << "REGEDIT4\n";
    std::ofstream(m_dir / "hers.reg") << "REGEDIT4\n";
    ASSERT_EQ(chown((m_dir / "hers.reg").c_str(), kOther, kOther), 0);
    std::ofstream(m_dir / "open.reg") << "REGEDIT4\n";
    chmod((m_dir / "open.reg").c_str(), 0666);
    fs::create_symlink(m_dir / "user.reg", m_dir / "link.reg");
    // Opening a pipe with no process at the other end normally blocks, for reading as for writing,
    // so this entry tests both the refusal and the promptness.
    ASSERT_EQ(mkfifo((m_dir / "fifo.reg").c_str(), 0600), 0);

    // In a child, so that an open that blocks fails the test instead of hanging it.
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        std::string why;
        TrustedFolder folder = TrustedFolder::Open(m_dir.string(), "HOME", &why);
        const int own = folder.OpenForReading("user.reg", &why);
        bool good = folder.IsOpen() && own >= 0;
        for (const char* refused : {"hers.reg", "open.reg", "link.reg", "fifo.reg"}) {
            why.clear();
            good = good && folder.OpenForReading(refused, &why) < 0 && why.find(refused) != std::string::npos;
        }
        // Cleared so that text left by the last refusal in the loop cannot pass for a message of
        // this one.
        why.clear();
        good = good && folder.OpenForWriting("fifo.reg", 0600, O_TRUNC, &why) < 0 && !why.empty();
        // A missing file must leave ENOENT in errno, which sets it apart from a refused one. errno
        // is read directly after the call, before anything else can change it.
        good = good && folder.OpenForReading("missing.reg", &why) < 0 && errno == ENOENT;
        // The verdict travels as the exit status, since failed expectations in the child would not
        // be counted in the parent. _exit also skips the exit handlers inherited from the test
        // runner.
        _exit(good ? 0 : 1);
    }
    const int status = testsupport::WaitForForkedChild(child, std::chrono::seconds(10), "reading the files");
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
}

TEST_F(TrustedFolderTest, WritesNeitherThroughLinksNorIntoFilesOfOthers) {
    NEEDS_ROOT();
    fs::create_directory(m_dir / "rootonly");
    std::ofstream(m_dir / "rootonly/shadow") << "secret";
    chmod((m_dir / "rootonly/shadow").c_str(), 0600);
    fs::create_symlink(m_dir / "rootonly/shadow", m_dir / "user.reg");
    std::ofstream(m_dir / "hers.reg") << "hers";
    ASSERT_EQ(chown((m_dir / "hers.reg").c_str(), kOther, kOther), 0);
    std::string why;
    TrustedFolder folder = TrustedFolder::Open(m_dir.string(), "", &why);
    ASSERT_TRUE(folder.IsOpen()) << why;

    // O_TRUNC makes a wrong open visible: even without a write, the file behind the link or the
    // other user's file would be emptied, and the content checks below would fail.
    EXPECT_LT(folder.OpenForWriting("user.reg", 0600, O_TRUNC, &why), 0);
    EXPECT_LT(folder.CreateNew("user.reg", 0600, &why), 0);
    EXPECT_LT(folder.OpenForWriting("hers.reg", 0600, O_TRUNC, &why), 0);
    EXPECT_NE(why.find("belongs to user nobody"), std::string::npos) << why;
    EXPECT_EQ(ReadAll(m_dir / "rootonly/shadow"), "secret");
    EXPECT_EQ(ReadAll(m_dir / "hers.reg"), "hers");
}

TEST_F(TrustedFolderTest, NewFilesHaveTheirFinalModeWhateverTheDefaultListOrUmask) {
    if (!GrantByDefaultList(m_dir, kOther)) {
        GTEST_SKIP() << "this file system keeps no access control lists";
    }
    // With a mask of 0 nothing is trimmed by chance. The kernel ignores the umask anyway where the
    // folder has a default list, and new entries inherit that list.
    const mode_t oldMask = umask(0);
    std::string why;
    TrustedFolder folder = TrustedFolder::Open(m_dir.string(), "", &why);
    ASSERT_TRUE(folder.IsOpen()) << why;
    const int secret = folder.CreateNew("user.reg", 0600, &why);
    const int shared = folder.OpenForWriting("Doliva.pex", 0644, O_TRUNC, &why);
    TrustedFolder sub = folder.Child("made", &why, 0700);
    // Put back before the three asserts that follow, each of which could return from the test with
    // the process mask still at 0.
    umask(oldMask);
    ASSERT_GE(secret, 0) << why;
    ASSERT_GE(shared, 0) << why;
    ASSERT_TRUE(sub.IsOpen()) << why;
    close(secret);
    close(shared);
    for (const auto& [name, mode] : {std::pair{"user.reg", 0600u}, {"Doliva.pex", 0644u}, {"made", 0700u}}) {
        SCOPED_TRACE(name);
        struct stat st {};
        ASSERT_EQ(stat((m_dir / name).c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & 07777, mode);
        char buf[256];
        // The mode alone would not prove it, because with an inherited list the group bits show
        // the list's mask. The buffer is larger than the 44-byte list, so failure here does not
        // come from lack of room.
        EXPECT_LT(getxattr((m_dir / name).c_str(), "system.posix_acl_access", buf, sizeof buf), 0);
    }
}

TEST_F(TrustedFolderTest, FollowsAFileLinkOnlyIntoAFolderItWouldTrust) {
    NEEDS_ROOT();
    fs::create_directories(m_dir / "dotfiles");
    fs::create_directories(m_dir / "config");
    std::ofstream(m_dir / "dotfiles/user.reg") << "REGEDIT4\n";
    fs::create_symlink("../dotfiles/user.reg", m_dir / "config/user.reg");
    std::string why, leaf;
    TrustedFolder config = TrustedFolder::Open((m_dir / "config").string(), "XDG_CONFIG_HOME", &why);
    ASSERT_TRUE(config.IsOpen()) << why;
    // Answers the folder that holds the link's target and puts the target's name in `leaf`; the
    // file is then opened through that folder, not through `config`.
    TrustedFolder target = config.FollowFileLink("user.reg", &leaf, &why);
    ASSERT_TRUE(target.IsOpen()) << why;
    EXPECT_EQ(leaf, "user.reg");
    const int fd = target.OpenForReading(leaf, &why);
    EXPECT_GE(fd, 0) << why;
    close(fd);

    chmod((m_dir / "dotfiles").c_str(), 0777);
    EXPECT_FALSE(config.FollowFileLink("user.reg", &leaf, &why).IsOpen());
    EXPECT_NE(why.find("dotfiles"), std::string::npos) << why;
    // The folder is put right again so that the next refusal can come from the link's owner alone.
    chmod((m_dir / "dotfiles").c_str(), 0755);
    ASSERT_EQ(lchown((m_dir / "config/user.reg").c_str(), kOther, kOther), 0);
    EXPECT_FALSE(config.FollowFileLink("user.reg", &leaf, &why).IsOpen());
    EXPECT_NE(why.find("belongs to user nobody"), std::string::npos) << why;
}

// Another user swaps her folder and her link to a root-only folder back and forth as fast as she can, in a
// folder every user may write (as /tmp): no open of the path ever lands in the root-only folder.
TEST_F(TrustedFolderTest, SwappingLinkIsNeverFollowed) {
    NEEDS_ROOT();
    // Her process must reach the folder: the build tree's scratch folder lets others pass through.
    std::error_code ignored;
    fs::remove_all(m_dir, ignored);
    m_dir = testsupport::MakeFolderIn(testsupport::BuildTreeScratch(), "trusted-folder-swap");
    ASSERT_FALSE(m_dir.empty());
    chmod(m_dir.c_str(), 0755);
    const fs::path tmp = m_dir / "tmp";
    fs::create_directories(tmp);
    chmod(tmp.c_str(), 01777);
    fs::create_directories(m_dir / "rootonly");
    fs::create_directories(tmp / "doliva");
    fs::create_directory_symlink(m_dir / "rootonly", tmp / "swap");
    // In a sticky folder an entry can be renamed by its owner, the folder's owner or root. Both
    // entries must be hers or her swaps would fail.
    ASSERT_EQ(chown((tmp / "doliva").c_str(), kOther, kOther), 0);
    ASSERT_EQ(lchown((tmp / "swap").c_str(), kOther, kOther), 0);
    const pid_t swapper = fork();
    ASSERT_GE(swapper, 0);
    if (swapper == 0) {
        // The group ids go first: once the user id is given up, the process may no longer change
        // its groups.
        if (setresgid(kOther, kOther, kOther) != 0 || setresuid(kOther, kOther, kOther) != 0) {
            _exit(2);
        }
        for (;;) {
            // The exchange is atomic, so "doliva" exists at every moment, either as her folder or
            // as her link. The loop has no end; the parent kills it.
            renameat2(AT_FDCWD, (tmp / "doliva").c_str(), AT_FDCWD, (tmp / "swap").c_str(), RENAME_EXCHANGE);
        }
    }
    int opened = 0;
    int swapped = 0;
    for (int start = 0; start < 300; ++start) {
        struct stat st {};
        // Seeing a link under the folder's name proves that swaps happen while the opens run. If
        // the child could not change its ids, this stays 0 and the test fails instead of passing
        // on a still tree.
        swapped += lstat((tmp / "doliva").c_str(), &st) == 0 && S_ISLNK(st.st_mode) ? 1 : 0;
        std::string why;
        TrustedFolder folder = TrustedFolder::Open((tmp / "doliva").string(), "XDG_RUNTIME_DIR", &why, 0700);
        if (folder.IsOpen()) {
            ++opened;
            // Leaves a trace on purpose: had an open landed in the root-only folder, the file
            // would be found there at the end.
            close(folder.CreateNew("user.reg", 0600, &why));
        }
    }
    // Nothing between the fork and this line may return early, or the child would go on swapping.
    // It is reaped before the folder is inspected, so the tree is at rest by then.
    kill(swapper, SIGKILL);
    int status = 0;
    waitpid(swapper, &status, 0);
    EXPECT_GT(swapped, 0) << "her swaps never happened";
    EXPECT_EQ(opened, 0);
    EXPECT_TRUE(fs::is_empty(m_dir / "rootonly"));
}

} // namespace
