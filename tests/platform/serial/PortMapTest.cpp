/*
 * Checks how a COM number becomes a device, which ports are listed or reported present, what a
 * failed open says, and how BuildCommDCBW reads its text. The fixture points the default devices
 * at an empty folder; a test then adds files there, registry entries through WriteSerialComm, or
 * DOLIVA_COMn variables through ScopedEnv, and asks for the port. The environment wins over the
 * user hive, that over the machine hive, and that over the defaults. Mappings changed in the
 * middle of a test show in the next call, so the order of the steps matters.
 */
#include "SerialTestSupport.h"

#include "platform/base/CodePage.h"
#include "platform/base/LastErrorDetail.h"
#include "platform/base/TrustedFolder.h"
#include "platform/serial/FakeSerialPort.h"

#include <filesystem>
#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

namespace serialtest {
namespace {

namespace fs = std::filesystem;
using doliva::serial::ComPortNumber;
using doliva::serial::PortSource;
using doliva::serial::ResolveComPort;

// Turns a missing mapping into text, so that a failed comparison prints both sides and nothing
// empty is dereferenced.
std::string DeviceOf(int n) {
    const auto target = ResolveComPort(n);
    return target ? target->device : std::string("<none>");
}

// The number 0 means "not a port name", so COM0 is refused like any other bad name. Case does not
// matter, but a leading zero, a leading space or anything after the digits does, and the device
// prefix counts only where the caller allows it.
TEST(ComPortNames, OnlyWholeComNamesCount) {
    struct Case {
        const char16_t* name;
        bool prefixAllowed;
        int number;
    } cases[] = {
        {u"COM1", false, 1},           {u"com10", false, 10},
        {u"\\\\.\\COM3", true, 3},     {u"\\\\.\\COM3", false, 0},
        {u"\\\\.\\com128", true, 128}, {u"COM0", false, 0},
        {u"COM01", false, 0},          {u"COM", false, 0},
        {u"COM1x", false, 0},          {u"COM1:", false, 0},
        {u"LPT1", false, 0},           {u" COM1", false, 0},
        {u"COM99999", false, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ComPortNumber(c.name, c.prefixAllowed), c.number) << Utf16ToUtf8(c.name);
    }
}

class PortMapTest : public SerialTest {
protected:
    void SetUp() override {
        SerialTest::SetUp();
        // An empty device root: the defaults name devices that are not there.
        root_ = dir_ + "/dev-" + ::testing::UnitTest::GetInstance()->current_test_info()->name();
        // Files left by an earlier run would show up as default ports.
        fs::remove_all(root_);
        fs::create_directories(root_);
        doliva::serial::SetDeviceRootForTests(root_);
    }
    std::string root_;
};

// COM1 is the start of both other names and COM10 is written first, so a match on the beginning
// alone could give /dev/ten for port 1.
TEST_F(PortMapTest, NamesMatchWhole) {
    WriteSerialComm(false, {{"/dev/ten", "COM10"}, {"/dev/one", "COM1"}, {"/dev/eleven", "COM11"}});
    EXPECT_EQ(DeviceOf(1), "/dev/one");
    EXPECT_EQ(DeviceOf(10), "/dev/ten");
    EXPECT_EQ(DeviceOf(11), "/dev/eleven");
}

TEST_F(PortMapTest, UserHiveWinsOverMachineHiveAndEnvironmentOverBoth) {
    // The first argument chooses the hive: true is the machine's, false the user's. COM3 stands
    // only in the machine hive, to show that a user hive with other entries does not hide it.
    WriteSerialComm(true, {{"/dev/machine2", "COM2"}, {"/dev/machine3", "COM3"}});
    WriteSerialComm(false, {{"/dev/user2", "COM2"}});
    auto two = ResolveComPort(2);
    ASSERT_TRUE(two);
    EXPECT_EQ(two->device, "/dev/user2");
    EXPECT_EQ(two->source, PortSource::UserHive);
    auto three = ResolveComPort(3);
    ASSERT_TRUE(three);
    EXPECT_EQ(three->device, "/dev/machine3");
    EXPECT_EQ(three->source, PortSource::MachineHive);

    // Set after COM2 was already resolved once, so the earlier answer must not be kept.
    ScopedEnv env("DOLIVA_COM2", "rfc2217://127.0.0.1:4001");
    two = ResolveComPort(2);
    ASSERT_TRUE(two);
    EXPECT_EQ(two->device, "rfc2217://127.0.0.1:4001");
    EXPECT_EQ(two->source, PortSource::Environment);
    EXPECT_EQ(DeviceOf(3), "/dev/machine3"); // one port only
}

// COM1 to COM4 are ttyS0 to ttyS3 even when those files are missing, as here. From COM5 on, the
// by-id names follow in sorted order: COM6 is entry 6 - 4 = 2, and COM7 would be a third entry,
// which does not exist.
TEST_F(PortMapTest, DefaultsAreTheSerialPortsThenTheById) {
    fs::create_directories(root_ + "/serial/by-id");
    // Created with B first, so that creation order would not pass for sorted order.
    for (const char* name : {"usb-Vendor_B-if00-port0", "usb-Vendor_A-if00-port0"}) {
        std::ofstream(root_ + "/serial/by-id/" + name) << "";
    }
    EXPECT_EQ(DeviceOf(1), root_ + "/ttyS0");
    EXPECT_EQ(DeviceOf(4), root_ + "/ttyS3");
    EXPECT_EQ(DeviceOf(5), root_ + "/serial/by-id/usb-Vendor_A-if00-port0");
    EXPECT_EQ(DeviceOf(6), root_ + "/serial/by-id/usb-Vendor_B-if00-port0");
    EXPECT_EQ(DeviceOf(7), "<none>");
    // An entry for a port takes it out of the defaults; the others stay.
    WriteSerialComm(false, {{"/dev/elsewhere", "COM5"}});
    EXPECT_EQ(DeviceOf(5), "/dev/elsewhere");
    // COM6 does not move up to the A device that COM5 gave up.
    EXPECT_EQ(DeviceOf(6), root_ + "/serial/by-id/usb-Vendor_B-if00-port0");
}

TEST_F(PortMapTest, DefaultCommConfigAnswersForPresentPortsWithoutOpeningThem) {
    PtyPair pty;
    // The link's target exists as long as pty does, which is what makes COM1 present.
    fs::create_symlink(pty.SlavePath(), root_ + "/ttyS0"); // COM1 is there, COM2-COM4 are not
    auto wire = doliva::serial::FakeSerialWire::Create("probe");
    ScopedEnv fake("DOLIVA_COM8", wire->Device());
    ScopedEnv remote("DOLIVA_COM9", "rfc2217://127.0.0.1:1"); // nothing listens there; nothing is tried

    COMMCONFIG config{};
    DWORD size = sizeof config;
    std::vector<int> present;
    for (int n = 1; n <= 128; ++n) {
        const std::u16string name = u"COM" + Utf8ToUtf16(std::to_string(n));
        // The call also writes to size, as the short-buffer check below shows, so each round sets
        // it afresh.
        size = sizeof config;
        if (GetDefaultCommConfigW(name.c_str(), &config, &size)) {
            present.push_back(n);
        } else {
            EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND)) << n;
        }
    }
    EXPECT_EQ(present, (std::vector<int>{1, 8, 9}));
    // COM8 was reported present, yet its fake wire counted no open: presence is found without
    // touching the device.
    EXPECT_EQ(wire->OpenCount(), 0);

    size = sizeof config;
    ASSERT_TRUE(GetDefaultCommConfigW(u"\\\\.\\COM1", &config, &size));
    EXPECT_EQ(config.dwSize, sizeof(COMMCONFIG));
    EXPECT_EQ(config.dwProviderSubType, DWORD{PST_RS232});
    EXPECT_EQ(config.dcb.BaudRate, 9600u);
    EXPECT_EQ(config.dcb.ByteSize, 8);
    // Four bytes cannot hold the structure; the call fails and hands back the size it needs.
    size = 4;
    EXPECT_FALSE(GetDefaultCommConfigW(u"COM1", &config, &size));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INSUFFICIENT_BUFFER));
    EXPECT_EQ(size, sizeof(COMMCONFIG));

    // The probes left the device free.
    HANDLE port = OpenPort(u"COM1");
    // A port opens only once at a time, so a probe that had kept the device would make this fail.
    EXPECT_NE(port, INVALID_HANDLE_VALUE);
    CloseHandle(port);
}

// The list is in order of number and names each port once: COM2 appears with its user hive entry
// and not again as a default. Ports between the mapped ones, such as COM5 to COM11, are left out.
TEST_F(PortMapTest, ListShowsEveryMappedPortWithItsSource) {
    WriteSerialComm(true, {{"/dev/machine12", "COM12"}});
    WriteSerialComm(false, {{"/dev/user2", "COM2"}});
    ScopedEnv env("DOLIVA_COM20", "rfc2217://localhost:2217");
    const auto ports = doliva::serial::ListComPorts();
    std::vector<std::pair<int, PortSource>> seen;
    for (const auto& p : ports) {
        seen.emplace_back(p.number, p.source);
        EXPECT_EQ(p.name, u"COM" + Utf8ToUtf16(std::to_string(p.number)));
    }
    EXPECT_EQ(seen, (std::vector<std::pair<int, PortSource>>{{1, PortSource::Default},
                                                             {2, PortSource::UserHive},
                                                             {3, PortSource::Default},
                                                             {4, PortSource::Default},
                                                             {12, PortSource::MachineHive},
                                                             {20, PortSource::Environment}}));
    // COM1 is listed because it has a default, but ttyS0 is not in the empty root. The last entry,
    // COM20, is a network address and counts as present.
    EXPECT_FALSE(ports[0].present);
    EXPECT_TRUE(ports.back().present);
}

// Each failure's code, and the words that name what was really opened and why.
TEST_F(PortMapTest, OpenErrors) {
    EXPECT_EQ(OpenPort(u"C:\\file.txt"), INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
    EXPECT_EQ(GetLastErrorDetail(), "C:\\file.txt: not a serial port name");
    EXPECT_EQ(OpenPort(u"\\\\.\\"), INVALID_HANDLE_VALUE); // a first start that found no port
    EXPECT_EQ(GetLastErrorDetail(), "no serial port named");
    EXPECT_EQ(OpenPort(u"\\\\.\\COM1"), INVALID_HANDLE_VALUE); // the default device is missing
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
    EXPECT_EQ(GetLastErrorDetail(), root_ + "/ttyS0: No such file or directory");
    EXPECT_EQ(OpenPort(u"\\\\.\\COM77"), INVALID_HANDLE_VALUE); // nothing maps it
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
    // The by-id entries start at COM5, so COM77 would be entry 77 - 4 = 73.
    EXPECT_EQ(GetLastErrorDetail(), "COM77: no device (no DOLIVA_COM77, no entry in the SERIALCOMM key, no entry "
                                    "73 in " + root_ + "/serial/by-id)");
    // A file that is no tty is no port.
    std::ofstream(dir_ + "/plain") << "x";
    ScopedEnv env("DOLIVA_COM2", dir_ + "/plain");
    EXPECT_EQ(OpenPort(u"COM2"), INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
    // Finding the text at position 0 checks the beginning only; the reason in the parentheses is
    // left open.
    EXPECT_EQ(GetLastErrorDetail().rfind(dir_ + "/plain: not a serial device (", 0), 0u) << GetLastErrorDetail();
    // Any later error forgets the words.
    EXPECT_EQ(CreateFileW(u"COM2", GENERIC_READ, 0, nullptr, CREATE_ALWAYS, 0, nullptr),
              INVALID_HANDLE_VALUE);
    // COM2 still names the plain file, so this code, and not ERROR_FILE_NOT_FOUND, shows that the
    // call's arguments were refused and not the device.
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
    EXPECT_EQ(GetLastErrorDetail(), "");
}

// With more rights than its user's, a port named by a path is opened only when it is a terminal device:
// opening another device can do something by itself (a watchdog starts counting). A pseudo-terminal is one.
TEST_F(PortMapTest, WithMoreRightsOnlyATerminalDeviceIsOpened) {
    // The override holds for the whole process. The destructor takes it back even when an ASSERT
    // leaves the test early, so later tests do not run under it.
    struct Rights {
        Rights() { SetProcessHasMoreRightsForTests(true); }
        ~Rights() { SetProcessHasMoreRightsForTests(std::nullopt); }
    } rights;
    // /dev/null is a character device but no terminal, so being a device file is not enough.
    ScopedEnv device("DOLIVA_COM2", "/dev/null");
    EXPECT_EQ(OpenPort(u"COM2"), INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
    EXPECT_EQ(GetLastErrorDetail(), "/dev/null: not a serial device (no terminal, which alone a program with more "
                                    "rights than its user's opens)");

    // The slave cannot be opened until unlockpt has run on the master. The master stays open until
    // the port is closed, because closing it hangs up the slave.
    const int master = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    ASSERT_GE(master, 0);
    ASSERT_EQ(grantpt(master), 0);
    ASSERT_EQ(unlockpt(master), 0);
    ScopedEnv pty("DOLIVA_COM3", ptsname(master));
    HANDLE port = OpenPort(u"COM3");
    EXPECT_NE(port, INVALID_HANDLE_VALUE) << GetLastErrorDetail();
    if (port != INVALID_HANDLE_VALUE) {
        CloseHandle(port);
    }
    close(master);
}

// The event is a valid handle of another kind, so the refusal rests on what the handle is and not
// on whether it is open.
TEST_F(PortMapTest, CommCallsRefuseOtherHandles) {
    HANDLE event = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    DCB dcb{};
    EXPECT_FALSE(GetCommState(event, &dcb));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
    DWORD n = 0;
    EXPECT_FALSE(ReadFile(event, &dcb, 1, &n, nullptr));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
    CloseHandle(event);
}

TEST(BuildCommDcb, BothFormsAreRead) {
    DCB dcb{};
    ASSERT_TRUE(BuildCommDCBW(u"baud=4800 parity=E data=7 stop=2 dtr=hs rts=off", &dcb));
    EXPECT_EQ(dcb.BaudRate, 4800u);
    EXPECT_EQ(dcb.Parity, EVENPARITY);
    EXPECT_EQ(dcb.ByteSize, 7);
    EXPECT_EQ(dcb.StopBits, TWOSTOPBITS);
    EXPECT_EQ(dcb.fDtrControl, DWORD{DTR_CONTROL_HANDSHAKE});
    EXPECT_EQ(dcb.fRtsControl, DWORD{RTS_CONTROL_DISABLE});
    // The short form goes by position: rate, parity letter, data bits, stop bits. The trailing x
    // turns on XON/XOFF, which sets fOutX. The structure still holds the first form's values, so
    // the checks below show them replaced.
    ASSERT_TRUE(BuildCommDCBW(u"COM1: 19200,m,8,1,x", &dcb));
    EXPECT_EQ(dcb.BaudRate, 19200u);
    EXPECT_EQ(dcb.Parity, MARKPARITY);
    EXPECT_EQ(dcb.StopBits, ONESTOPBIT);
    EXPECT_TRUE(dcb.fOutX);
    EXPECT_FALSE(BuildCommDCBW(u"baud=fast", &dcb));
    EXPECT_FALSE(BuildCommDCBW(u"9600,q,8,1", &dcb));
    // The refused text began with a good rate, 9600; a parser that stored fields as it went would
    // have left that here.
    EXPECT_EQ(dcb.BaudRate, 19200u); // a refusal changes nothing
}

} // namespace
} // namespace serialtest
