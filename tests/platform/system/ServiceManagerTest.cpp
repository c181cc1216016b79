// Installing and removing services as unit files in a private unit directory.

#include "SystemTestSupport.h"
#include "support/AccessList.h"

#include "platform/base/CodePage.h"
#include "platform/base/LastErrorDetail.h"
#include "platform/base/TrustedFolder.h"

#include <cerrno>
#include <cstring>
#include <filesystem>

#include <mutex>
#include <vector>

#include <sys/stat.h>

using namespace system_test;

namespace {

// Compared byte for byte, so the order of the lines and the blank lines count, and a change in the
// unit writer needs the same change here. The two XDG state paths point into the StateDirectory
// and the runtime path into the RuntimeDirectory, because ProtectSystem=strict leaves the file
// system read-only outside such folders. The [Install] section is there because this is the
// auto-start form.
const char kAutoStartUnit[] = "# Installed through CreateServiceW; DeleteService removes it.\n"
                              "[Unit]\n"
                              "Description=Doliva Service\n"
                              "\n"
                              "[Service]\n"
                              "Type=notify\n"
                              "ExecStart=/opt/doliva/bin/doliva\n"
                              "AmbientCapabilities=CAP_SYS_TIME CAP_SYS_NICE\n"
                              "CapabilityBoundingSet=CAP_SYS_TIME CAP_SYS_NICE\n"
                              "NoNewPrivileges=yes\n"
                              "ProtectSystem=strict\n"
                              "ProtectHome=yes\n"
                              "PrivateTmp=yes\n"
                              "ProtectKernelTunables=yes\n"
                              "ProtectKernelModules=yes\n"
                              "ProtectKernelLogs=yes\n"
                              "ProtectControlGroups=yes\n"
                              "RestrictSUIDSGID=yes\n"
                              "RestrictNamespaces=yes\n"
                              "LockPersonality=yes\n"
                              "SystemCallArchitectures=native\n"
                              "RestrictAddressFamilies=AF_UNIX AF_INET AF_INET6\n"
                              "SystemCallFilter=@system-service @clock\n"
                              "SystemCallErrorNumber=EPERM\n"
                              "ProtectHostname=yes\n"
                              "ProtectProc=invisible\n"
                              "PrivateMounts=yes\n"
                              "UMask=0077\n"
                              "Restart=no\n"
                              "RuntimeDirectory=DolivaService\n"
                              "RuntimeDirectoryMode=0700\n"
                              "Environment=XDG_RUNTIME_DIR=%t/DolivaService\n"
                              "StateDirectory=DolivaService\n"
                              "StateDirectoryMode=0700\n"
                              "Environment=XDG_CONFIG_HOME=%S/DolivaService\n"
                              "Environment=XDG_DATA_HOME=%S/DolivaService\n"
                              "\n"
                              "[Install]\n"
                              "WantedBy=multi-user.target\n";

// A private unit directory and a runner that records what would have been asked of systemctl.
class ServiceManagerTest : public ::testing::Test {
protected:
    // m_scratch is declared before m_unitDir and so is built first, which the initialiser relies
    // on. On the way out the variable is restored before the folder goes.
    ServiceManagerTest() : m_unitDir("DOLIVA_UNIT_DIR", m_scratch / "units") {
        mkdir((m_scratch / "units").c_str(), 0755);
        // Keeps the commands instead of running them, joined with spaces: {"systemctl",
        // "daemon-reload"} becomes "systemctl daemon-reload". The returned 0 stands for a command
        // that succeeded.
        SetServiceCommandRunner([this](const std::vector<std::string>& argv) {
            std::lock_guard lock(m_mutex);
            std::string line;
            for (const std::string& arg : argv) {
                line += (line.empty() ? "" : " ") + arg;
            }
            m_commands.push_back(line);
            return 0;
        });
    }
    // The recording runner holds a pointer to this fixture, so it has to be taken out before the
    // members it writes to are destroyed.
    ~ServiceManagerTest() override { SetServiceCommandRunner({}); }

    std::string Unit(const std::string& name) const { return m_scratch / ("units/" + name); }
    // Hands over the list and empties it, so each call shows only what was asked for since the
    // last one. Tests use this to drop the commands of their own preparation.
    std::vector<std::string> TakeCommands() {
        std::lock_guard lock(m_mutex);
        return std::exchange(m_commands, {});
    }

    // Creates the service under the fixed name DolivaService and returns its handle, which the
    // caller closes, or null. The manager handle is closed here already; the service handle does
    // not depend on it.
    SC_HANDLE Install(const char16_t* binaryPath, DWORD startType = SERVICE_AUTO_START,
                      const char16_t* account = nullptr, const char16_t* dependencies = nullptr) {
        SC_HANDLE scm = OpenSCManagerW(nullptr, nullptr, SC_MANAGER_ALL_ACCESS);
        EXPECT_NE(scm, nullptr) << GetLastError();
        SC_HANDLE service = CreateServiceW(scm, u"DolivaService", u"Doliva Service", SERVICE_ALL_ACCESS,
                                           SERVICE_WIN32_OWN_PROCESS | SERVICE_INTERACTIVE_PROCESS, startType,
                                           SERVICE_ERROR_NORMAL, binaryPath, nullptr, nullptr, dependencies,
                                           account, nullptr);
        // Closing the manager could change the last error, so it is saved and set again for the
        // caller, who prints or checks it after a failed install.
        const DWORD error = GetLastError();
        CloseServiceHandle(scm);
        SetLastError(error);
        return service;
    }

    // Must stay ahead of m_unitDir, because members are built in the order they are declared.
    ScratchDir m_scratch;
    ScopedEnv m_unitDir;
    std::mutex m_mutex;
    std::vector<std::string> m_commands;
};

} // namespace

TEST_F(ServiceManagerTest, InstallWritesTheUnitAndAnExistingOneIsRefused) {
    SC_HANDLE service = Install(u"/opt/doliva/bin/doliva");
    ASSERT_NE(service, nullptr) << GetLastError();
    EXPECT_TRUE(CloseServiceHandle(service));
    EXPECT_EQ(ReadWholeFile(Unit("DolivaService.service")), kAutoStartUnit);
    // The reload comes first, so that systemd knows the new unit by the time it is told to enable
    // it.
    EXPECT_EQ(TakeCommands(), (std::vector<std::string>{"systemctl daemon-reload",
                                                        "systemctl enable DolivaService.service"}));

    // Names are the same in any case.
    SC_HANDLE scm = OpenSCManagerW(nullptr, SERVICES_ACTIVE_DATABASEW, SC_MANAGER_ALL_ACCESS);
    ASSERT_NE(scm, nullptr);
    // The spelling differs from the installed one only in case. Unit files are named with case on
    // Linux, so a plain test for the file "dolivaSERVICE.service" would miss the existing unit and
    // create a second.
    EXPECT_EQ(CreateServiceW(scm, u"dolivaSERVICE", nullptr, SERVICE_ALL_ACCESS, SERVICE_WIN32_OWN_PROCESS,
                             SERVICE_AUTO_START, SERVICE_ERROR_NORMAL, u"/x", nullptr, nullptr, nullptr,
                             nullptr, nullptr),
              nullptr);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_SERVICE_EXISTS));
    // The detail names the unit as it lies on disk, not in the spelling the caller used.
    EXPECT_EQ(GetLastErrorDetail(), "the unit " + Unit("DolivaService.service") + " exists already");
    // A refused install must not reach systemctl at all, not even for a reload.
    EXPECT_TRUE(TakeCommands().empty());
    CloseServiceHandle(scm);
}

// The unit gives the service the least it needs, as systemd itself judges it: an exposure of 3.5 of 10 at
// most (root with the clock, real time, devices and the network left to it; everything else taken away).
TEST_F(ServiceManagerTest, TheUnitsConfinementAsSystemdJudgesIt) {
    SC_HANDLE service = Install(u"/opt/doliva/bin/doliva");
    ASSERT_NE(service, nullptr) << GetLastError();
    CloseServiceHandle(service);
    // The threshold is given in tenths, so 35 means 3.5, and the tool's exit status is not 0 when
    // the unit scores higher. Offline mode judges the file itself, without a running manager. The
    // output goes to a file so that a failure can show which settings cost points.
    const std::string command = "systemd-analyze security --offline=true --threshold=35 '" +
                                Unit("DolivaService.service") + "' > '" + (m_scratch / "exposure") + "' 2>&1";
    EXPECT_EQ(std::system(command.c_str()), 0) << ReadWholeFile(m_scratch / "exposure");
}

// A service runs its program with rights its users lack (here the right to set the clock): a program that
// someone else could change, or put another in the place of, would hand them those rights. Every folder
// above the file counts, links followed; root may write anything.
TEST_F(ServiceManagerTest, AProgramOthersCouldChangeIsNamedWithWhoCould) {
    const std::string base = m_scratch / "programs";
    struct Case {
        const char* what;
        std::string program;
        // Matched as a part of the answer, so an expected text may stop before a user's or group's
        // name, which differs between machines.
        std::string problem; // empty: none
    };
    std::vector<Case> cases;
    // Builds one folder with one program in it and returns the program's path. Each case uses a
    // folder name of its own, so the modes of one do not affect another; making `base` again fails
    // harmlessly after the first call.
    const auto program = [&](const std::string& folder, mode_t folderMode, mode_t fileMode) {
        const std::string dir = base + "/" + folder;
        mkdir(base.c_str(), 0755);
        mkdir(dir.c_str(), folderMode);
        // mkdir's mode is cut by the umask: with 022 a requested 0777 becomes 0755. chmod sets the
        // mode exactly, and the group- and world-writable cases depend on that.
        chmod(dir.c_str(), folderMode);
        WriteWholeFile(dir + "/doliva", "");
        chmod((dir + "/doliva").c_str(), fileMode);
        return dir + "/doliva";
    };
    cases.push_back({"a file everyone may write", program("open-file", 0755, 0777), ""});
    // Filled in after the push because the text quotes the path that program() returned for this
    // entry.
    cases.back().problem = "the program " + cases.back().program + " can be written by every user (mode 0777)";
    cases.push_back({"in a folder everyone may write", program("open-folder", 0777, 0755), ""});
    // The file itself is 0755 here. The folder is named because whoever may write there can
    // replace the file.
    cases.back().problem = "the folder " + base + "/open-folder can be written by every user (mode 0777)";
    // Giving files to another user or group needs root, so these two cases run only then.
    if (geteuid() == 0) {
        const std::string owned = program("owned", 0755, 0755);
        ASSERT_EQ(chown(owned.c_str(), 65534, 65534), 0);
        cases.push_back({"owned by another user", owned, ""});
        cases.back().problem = "the program " + owned + " belongs to user";
        const std::string grouped = program("group-writable", 0775, 0755);
        // The owner stays root and only the group changes, so the 0775 mode is the one thing left
        // to object to.
        ASSERT_EQ(chown((base + "/group-writable").c_str(), 0, 65534), 0);
        cases.push_back({"a folder its group may write", grouped, ""});
        cases.back().problem = "the folder " + base + "/group-writable can be written by the group";
    }
    // An access control list grants as the mode does: a user or group it names with the right to write (not
    // taken away by its mask) could change the file as surely as its owner.
    const std::string aclFile = program("acl-file", 0755, 0755);
    const std::string aclFolder = program("acl-folder", 0755, 0755);
    const std::string aclMasked = program("acl-masked", 0755, 0755);
    // The three grants are a user on a file, a group on a folder (the `true`), and a user on a
    // file whose mask is 5, read and execute without write. The chain stops at the first that
    // fails, so errno below belongs to that one.
    if (testsupport::GrantWriteByAccessList(aclFile, 4242) &&
        testsupport::GrantWriteByAccessList(base + "/acl-folder", 4243, true) &&
        testsupport::GrantWriteByAccessList(aclMasked, 4242, false, 5)) {
        cases.push_back({"a file a list lets another user write", aclFile,
                         "the program " + aclFile + " can be written by user "});
        cases.push_back({"a folder a list lets another group write", aclFolder,
                         "the folder " + base + "/acl-folder can be written by the group "});
        // The list names user 4242 with the right to write, but the mask takes it away again. A
        // check that read the entry and ignored the mask would report a problem here.
        cases.push_back({"a list whose mask takes the right away", aclMasked, ""});
    } else {
        ADD_FAILURE() << "the scratch folder keeps no access control lists: " << std::strerror(errno);
    }
    // A sticky folder every user may write (as /tmp) cannot have a root-owned entry replaced by anyone else.
    mkdir((base + "/sticky").c_str(), 0755);
    // The leading 1 in 01777 is the sticky bit: in such a folder an entry can be renamed or
    // removed only by its owner, the folder's owner or root.
    chmod((base + "/sticky").c_str(), 01777);
    mkdir((base + "/sticky/root-owned").c_str(), 0755);
    WriteWholeFile(base + "/sticky/root-owned/doliva", "");
    chmod((base + "/sticky/root-owned/doliva").c_str(), 0755);
    cases.push_back(
        {"a root-owned folder in a sticky one every user may write", base + "/sticky/root-owned/doliva", ""});
    mkdir((base + "/sticky-self").c_str(), 0755);
    chmod((base + "/sticky-self").c_str(), 01777);
    // The sticky bit protects the entries of a folder, not the right to write to the folder
    // itself. When the judged path is that folder, the open mode is reported, with the bit shown
    // as mode 1777.
    cases.push_back({"a sticky folder every user may write is itself refused", base + "/sticky-self",
                     "the program " + base + "/sticky-self can be written by every user (mode 1777)"});
    // Reached through a link, the file it leads to is the one judged.
    symlink((base + "/open-file/doliva").c_str(), (base + "/link").c_str());
    // The expected text is that of the first case, so the message must name the target,
    // open-file/doliva, and not the link.
    cases.push_back({"a link to a file everyone may write", base + "/link", cases.front().problem});
    // The message carries more than this text, so only a part is given; the search below finds it
    // anywhere in the answer.
    cases.push_back({"missing", base + "/none/doliva", "cannot be found: No such file or directory"});
    // The test's own scratch folder decides who could write above, not where the checkout lies.
    cases.push_back({"a program in folders only root writes", program("safe", 0755, 0755), ""});
    // Where a problem is expected its text may stand at the start or further in. Where none is,
    // the answer must be exactly empty.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string problem = ServiceProgramWriteProblem(c.program);
        if (c.problem.empty()) {
            EXPECT_EQ(problem, "");
        } else {
            EXPECT_EQ(problem.rfind(c.problem, 0) == 0 || problem.find(c.problem) != std::string::npos, true)
                << problem;
        }
    }
}

TEST_F(ServiceManagerTest, ExecStartQuotingStartTypeAccountAndDependencies) {
    // An existing program whose path has a space, given unquoted (a service command line may).
    mkdir((m_scratch / "my apps").c_str(), 0755);
    const std::string program = m_scratch / "my apps/doliva";
    // The file has to exist: with a space in an unquoted path, only looking on disk can tell where
    // the program ends and its arguments begin.
    WriteWholeFile(program, "");
    struct Case {
        std::u16string binaryPath;
        std::string execStart;
    };
    // systemd expands % and $ in ExecStart, so both are doubled to reach the program as plain
    // characters: "50% $HOME" is written as "50%% $$HOME". Quotes already given are kept, and the
    // unquoted path with a space gets quotes, or systemd would split it at the space.
    const Case cases[] = {
        {u"/opt/doliva/bin/doliva -service", "ExecStart=/opt/doliva/bin/doliva -service\n"},
        {u"\"/opt/my apps/doliva\" -service \"two words\"",
         "ExecStart=\"/opt/my apps/doliva\" -service \"two words\"\n"},
        {u"/opt/doliva 50% $HOME", "ExecStart=/opt/doliva 50%% $$HOME\n"},
        {Utf8ToUtf16(program), "ExecStart=\"" + program + "\"\n"},
    };
    for (const Case& c : cases) {
        // The dependencies are a list of strings, each ended by a null and the whole by an empty
        // one: here "network" and "+Group". The leading + marks a load-order group rather than a
        // service.
        SC_HANDLE service =
            Install(c.binaryPath.c_str(), SERVICE_DEMAND_START, u".\\gps", u"network\0+Group\0\0");
        ASSERT_NE(service, nullptr) << GetLastError();
        const std::string unit = ReadWholeFile(Unit("DolivaService.service"));
        EXPECT_NE(unit.find(c.execStart), std::string::npos) << unit;
        // Both lines are needed: in systemd Requires pulls the other unit in but does not order
        // the two, and After does the ordering.
        EXPECT_NE(unit.find("Requires=network.service\nAfter=network.service\n"), std::string::npos) << unit;
        // The ".\" of a local Windows account is left off.
        EXPECT_NE(unit.find("User=gps\n"), std::string::npos) << unit;
        // The install section exists for enabling at boot, which a demand-start service does not
        // do.
        EXPECT_EQ(unit.find("[Install]"), std::string::npos) << unit;
        EXPECT_EQ(unit.find("Group.service"), std::string::npos) << unit; // a load-order group is no unit
        // Removed within the loop, or the next round's Install would fail because the service
        // exists already.
        EXPECT_TRUE(DeleteService(service));
        CloseServiceHandle(service);
    }
    // Demand-start services are never enabled.
    for (const std::string& command : TakeCommands()) {
        EXPECT_EQ(command.find("enable"), std::string::npos) << command;
    }
}

TEST_F(ServiceManagerTest, RemoveDeletesOnlyTheLayersOwnUnits) {
    SC_HANDLE installed = Install(u"/opt/doliva/bin/doliva");
    ASSERT_NE(installed, nullptr);
    CloseServiceHandle(installed);
    // Throws away the commands of the install, so the list checked below holds those of the
    // removal only.
    TakeCommands();

    SC_HANDLE scm = OpenSCManagerW(nullptr, nullptr, SC_MANAGER_ALL_ACCESS);
    ASSERT_NE(scm, nullptr);
    // Opened in capitals to show that the lookup ignores case here too; the commands below still
    // use the name on disk.
    SC_HANDLE service = OpenServiceW(scm, u"DOLIVASERVICE", SERVICE_ALL_ACCESS);
    ASSERT_NE(service, nullptr) << GetLastError();
    EXPECT_TRUE(DeleteService(service));
    EXPECT_FALSE(Exists(Unit("DolivaService.service")));
    // The reverse of the install: disabled first, and the manager reloads after that.
    EXPECT_EQ(TakeCommands(), (std::vector<std::string>{"systemctl disable DolivaService.service",
                                                        "systemctl daemon-reload"}));
    // The handle outlives the unit. A second delete through it gets the code Windows uses for a
    // service already marked for deletion, whereas opening it anew below finds no service.
    EXPECT_FALSE(DeleteService(service));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_SERVICE_MARKED_FOR_DELETE));
    CloseServiceHandle(service);

    EXPECT_EQ(OpenServiceW(scm, u"DolivaService", SERVICE_ALL_ACCESS), nullptr);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_SERVICE_DOES_NOT_EXIST));

    // The machine's own units stay.
    WriteWholeFile(Unit("ssh.service"), "[Unit]\nDescription=not ours\n");
    // Opening a unit the layer did not write is allowed; only the delete is refused. The file must
    // still be there, and systemctl must not have been asked to disable it.
    SC_HANDLE foreign = OpenServiceW(scm, u"ssh", SERVICE_ALL_ACCESS);
    ASSERT_NE(foreign, nullptr);
    EXPECT_FALSE(DeleteService(foreign));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ACCESS_DENIED));
    EXPECT_TRUE(Exists(Unit("ssh.service")));
    CloseServiceHandle(foreign);
    EXPECT_TRUE(TakeCommands().empty());
    CloseServiceHandle(scm);
}

TEST_F(ServiceManagerTest, ManagerAndNameErrors) {
    // A unit directory below a regular file cannot be written, even by root.
    WriteWholeFile(m_scratch / "plain", "");
    {
        // Lives only in this block, so the fixture's own unit directory is back for the checks
        // that follow. Root passes permission checks, so a read-only folder would not do; a path
        // that runs through a regular file fails for root as well.
        ScopedEnv blocked("DOLIVA_UNIT_DIR", m_scratch / "plain/units");
        EXPECT_EQ(OpenSCManagerW(nullptr, nullptr, SC_MANAGER_ALL_ACCESS), nullptr);
        EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ACCESS_DENIED));
    }
    EXPECT_EQ(OpenSCManagerW(nullptr, u"NoSuchDatabase", SC_MANAGER_ALL_ACCESS), nullptr);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_DATABASE_DOES_NOT_EXIST));

    SC_HANDLE scm = OpenSCManagerW(nullptr, nullptr, SC_MANAGER_ALL_ACCESS);
    ASSERT_NE(scm, nullptr);
    // A service name becomes a file name in the unit directory. A slash or a ".." could lead out
    // of it, and a blank or a leading dot is refused as well. Open and create must agree on what
    // they refuse.
    for (const char16_t* name : {u"", u"a/b", u"../etc/evil", u"two words", u".hidden"}) {
        EXPECT_EQ(OpenServiceW(scm, name, SERVICE_ALL_ACCESS), nullptr);
        EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_NAME));
        EXPECT_EQ(CreateServiceW(scm, name, nullptr, SERVICE_ALL_ACCESS, SERVICE_WIN32_OWN_PROCESS,
                                 SERVICE_AUTO_START, SERVICE_ERROR_NORMAL, u"/x", nullptr, nullptr, nullptr,
                                 nullptr, nullptr),
                  nullptr);
        EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_NAME));
    }
    // A kernel driver has no counterpart among units, so the type is turned down as a wrong
    // parameter although the name is good.
    EXPECT_EQ(CreateServiceW(scm, u"Driver", nullptr, SERVICE_ALL_ACCESS, SERVICE_KERNEL_DRIVER,
                             SERVICE_BOOT_START, SERVICE_ERROR_NORMAL, u"/x", nullptr, nullptr, nullptr,
                             nullptr, nullptr),
              nullptr);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
    EXPECT_TRUE(CloseServiceHandle(scm));
    // The closed manager handle is recognised as stale, both by a call that uses it and by a
    // second close.
    EXPECT_EQ(OpenServiceW(scm, u"DolivaService", SERVICE_ALL_ACCESS), nullptr);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
    EXPECT_FALSE(CloseServiceHandle(scm));
}

// With the default runner and a unit directory of its own, nothing reaches systemctl: a stand-in first in
// PATH would leave a mark.
TEST_F(ServiceManagerTest, TheDefaultRunnerNeverRunsSystemctlForAPrivateUnitDirectory) {
    // Takes out the fixture's recording runner, so the calls below go through the default one.
    SetServiceCommandRunner({});
    mkdir((m_scratch / "bin").c_str(), 0755);
    const std::string mark = m_scratch / "systemctl-ran";
    // The script needs nothing from PATH: the shell is named by its full path and ":" is built
    // into it. It could therefore leave its mark even though PATH holds only the folder of the
    // script itself.
    WriteWholeFile(m_scratch / "bin/systemctl", "#!/bin/sh\n: > '" + mark + "'\n");
    chmod((m_scratch / "bin/systemctl").c_str(), 0755);
    // Set after the script is written, and restored at the end of the test.
    ScopedEnv path("PATH", m_scratch / "bin");

    SC_HANDLE service = Install(u"/opt/doliva/bin/doliva");
    ASSERT_NE(service, nullptr);
    EXPECT_TRUE(DeleteService(service));
    CloseServiceHandle(service);
    // Both the install and the delete have run by now, so one look covers the commands of either.
    EXPECT_FALSE(Exists(mark));
}

// With more rights than its user's, a unit folder another user could change is refused before anything is
// written or removed: her folder would get root's unit, her link would lead root's remove anywhere. A plain
// user's own folder is used as before.
TEST_F(ServiceManagerTest, AUnitFolderOfAnotherUsersIsRefusedWithMoreRights) {
    if (geteuid() != 0) {
        GTEST_SKIP() << "making a folder or link of another user's needs root";
    }
    // An unprivileged id different from root's; only the number matters, as no account is looked
    // up here.
    constexpr uid_t kHer = 65534;
    const std::string hers = m_scratch / "her-units";
    mkdir(hers.c_str(), 0755);
    ASSERT_EQ(chown(hers.c_str(), kHer, kHer), 0);
    // Done before the rights are raised, so that the link has a real unit behind it which a wrong
    // remove could reach.
    SC_HANDLE installed = Install(u"/opt/doliva/bin/doliva");
    ASSERT_NE(installed, nullptr);
    CloseServiceHandle(installed);
    const std::string link = m_scratch / "her-link";
    ASSERT_EQ(symlink((m_scratch / "units").c_str(), link.c_str()), 0);
    // lchown changes the link itself. chown would follow it and give the fixture's own unit folder
    // away, and the case would then test something else.
    ASSERT_EQ(lchown(link.c_str(), kHer, kHer), 0);

    // Makes the layer believe it runs with more rights than its user's. The destructor clears the
    // override even when an assertion ends the test early, so later tests are not affected.
    struct Rights {
        Rights() { SetProcessHasMoreRightsForTests(true); }
        ~Rights() { SetProcessHasMoreRightsForTests(std::nullopt); }
    } rights;
    // The folder belongs to the other user outright. The link belongs to her but leads to a folder
    // that is fine in itself, so judging only its target would let it pass.
    for (const std::string& folder : {hers, link}) {
        SCOPED_TRACE(folder);
        ScopedEnv named("DOLIVA_UNIT_DIR", folder);
        EXPECT_EQ(OpenSCManagerW(nullptr, nullptr, SC_MANAGER_ALL_ACCESS), nullptr);
        EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ACCESS_DENIED));
        // A position of 0 means the detail starts with this text. It names the folder and the
        // variable it came from; the reason that follows is left open.
        EXPECT_EQ(GetLastErrorDetail().find(folder + " (from DOLIVA_UNIT_DIR) is not used: "), 0u)
            << GetLastErrorDetail();
    }
    // Nothing was written into her folder, and the unit behind the link was not removed.
    EXPECT_FALSE(Exists(hers + "/DolivaService.service"));
    EXPECT_TRUE(Exists(Unit("DolivaService.service")));

    // Forced to false because the test itself runs as root. The folder refused a moment ago must
    // now open, which shows that the refusal hangs on the rights and not on the owner alone.
    SetProcessHasMoreRightsForTests(false);
    ScopedEnv named("DOLIVA_UNIT_DIR", hers);
    SC_HANDLE scm = OpenSCManagerW(nullptr, nullptr, SC_MANAGER_ALL_ACCESS);
    EXPECT_NE(scm, nullptr) << GetLastErrorDetail();
    CloseServiceHandle(scm);
}

// A FIFO where the unit should be is refused at once: a remove never waits for a writer.
TEST_F(ServiceManagerTest, AFifoInPlaceOfTheUnitIsRefusedWithoutBlocking) {
    // Opening a FIFO to read normally blocks until someone opens it for writing, and nobody does
    // here, so code that opened it plainly would hang the test.
    ASSERT_EQ(mkfifo(Unit("DolivaService.service").c_str(), 0644), 0);
    SC_HANDLE scm = OpenSCManagerW(nullptr, nullptr, SC_MANAGER_ALL_ACCESS);
    ASSERT_NE(scm, nullptr);
    SC_HANDLE service = OpenServiceW(scm, u"DolivaService", SERVICE_ALL_ACCESS);
    // The refusal may come at the open or at the delete; both are accepted, as long as the call
    // returns and the FIFO is still there afterwards.
    if (service) {
        EXPECT_FALSE(DeleteService(service));
        CloseServiceHandle(service);
    }
    EXPECT_TRUE(Exists(Unit("DolivaService.service")));
    CloseServiceHandle(scm);
}
