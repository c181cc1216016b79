/*
 * Exercises the port dialog's settings logic directly, without creating its window. A test seeds
 * the profile section, constructs CPortDialog, whose constructor reads and repairs the stored
 * values, and then compares members, getters and what the profile now holds. The list of ports
 * comes either from the stored text or from a probe of the system, which the fixture replaces by
 * environment variables and an empty device folder. Both outlive a single test, so the fixture
 * takes them back at the end. The destructor stores settings as well, which is why several tests
 * put the dialog in an inner scope and look at the profile after it.
 */
#include "dialogs/CPortDialog.h"

#include "DialogTestSupport.h"
#include "appframe/SettingReport.h"
#include "platform/serial/PortMap.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

constexpr char16_t kPortSection[] = u"GPS Interface";

// The system's ports are the ones a test names through the environment; /dev stands for an empty folder.
class PortDialog : public dialogtest::ProfileTest {
protected:
    // The empty folder is created and made the device root before a test body can construct a
    // dialog, so a probe cannot pick up serial devices of the machine the test runs on. The base
    // set-up comes first, and TearDown undoes the steps in the reverse order.
    void SetUp() override {
        ProfileTest::SetUp();
        const auto root = testsupport::ScratchDir() / "no-devices";
        std::filesystem::create_directories(root);
        doliva::serial::SetDeviceRootForTests(root.string());
    }
    void TearDown() override {
        // Environment variables belong to the whole process. One left behind would appear as a
        // system port in the next test that probes, so each number that AddSystemPort recorded is
        // unset here.
        for (int n : m_ports) {
            unsetenv(("DOLIVA_COM" + std::to_string(n)).c_str());
        }
        doliva::serial::SetDeviceRootForTests("");
        ProfileTest::TearDown();
    }
    // Makes COMn exist for the probe by naming a device for it. The tests here look at names and
    // settings, so nothing has to answer at that device. Call it before the dialog is constructed
    // or probed; the last argument of setenv lets it replace a value already set.
    void AddSystemPort(int n) {
        setenv(("DOLIVA_COM" + std::to_string(n)).c_str(), "rfc2217://127.0.0.1:2217", 1);
        m_ports.push_back(n);
    }
    static void Store(LPCTSTR key, LPCTSTR value) { AppWriteProfileString(kPortSection, key, value); }

private:
    std::vector<int> m_ports;
};

// Follows a profile with nothing in it through the dialog's life. Construction probes and writes
// the port list and port at once, while the other settings stay in memory until the destructor
// runs. The inner scope makes that difference visible: the rate is still absent at its end, and
// afterwards it is index 4, the place of 9600 in the rate table.
TEST_F(PortDialog, FreshProfileProbesThePortsAndStartsInSearch) {
    AddSystemPort(3);
    AddSystemPort(12);
    {
        CPortDialog dlg;
        EXPECT_EQ(dlg.m_portList, u"COM3,COM12");
        EXPECT_EQ(dlg.GetPortName(), u"COM3");
        EXPECT_EQ(dlg.m_modeText, u"Search");
        EXPECT_EQ(dlg.GetInterfaceMode(), kModeSearch);
        EXPECT_EQ(dlg.GetBaudRate(), 9600u);
        EXPECT_EQ(dlg.GetPpsInterface(), kPpsDcd);
        EXPECT_EQ(dlg.GetDataBitsFlag(), 1);
        EXPECT_EQ(dlg.GetHandshake(), 0);
        EXPECT_EQ(dlg.GetParity(), 0);
        EXPECT_EQ(dlg.GetStopBits(), 0);
        EXPECT_FALSE(dlg.GetNoGpsInit());
        EXPECT_FALSE(dlg.GetAutoRestart());
        EXPECT_TRUE(dlg.m_networkAddress.IsEmpty());
        // No receiver type chosen yet: the type dialog's identity for no choice (a UT+ of firmware 2.0).
        ReceiverIdentity identity;
        EXPECT_TRUE(dlg.GetReceiverIdentity(identity));
        EXPECT_EQ(identity.model, 9);
        EXPECT_EQ(identity.versionText, u"2.0");
        // Written while the lists were repaired, before anything else.
        EXPECT_EQ(Stored(kPortSection, u"COM Ports"), u"COM3,COM12");
        EXPECT_EQ(Stored(kPortSection, u"Port"), u"COM3");
        EXPECT_EQ(Stored(kPortSection, u"Port Rate"), u"<none>");
    }
    // The destructor stores the settings once more.
    EXPECT_EQ(StoredInt(kPortSection, u"Port Rate"), 4);
    EXPECT_EQ(StoredInt(kPortSection, u"1PPS Interface"), 1);
    EXPECT_EQ(Stored(kPortSection, u"PEX Mode"), u"Search");
}

// The network choice is added by PortChoices and is not part of m_portList, so with no port found
// the list and the port name are both empty while one choice remains to be offered.
TEST_F(PortDialog, NoPortAtAllLeavesOnlyTheNetworkChoice) {
    CPortDialog dlg;
    EXPECT_TRUE(dlg.m_portList.IsEmpty());
    EXPECT_TRUE(dlg.GetPortName().IsEmpty());
    EXPECT_EQ(dlg.PortChoices(), std::vector<CString>{u"TCP/IP"});
}

// Covers the repair of the stored list. A trailing comma is dropped, and TCP/IP is accepted at the
// front but removed from the end. TCP/IP alone leaves no serial port, so the system is probed and
// the result takes its place.
TEST_F(PortDialog, StoredPortListIsRepaired) {
    struct Case {
        const char16_t* stored;
        const char16_t* list;
        const char16_t* written; // null: not written again
    };
    const Case cases[] = {
        {u"COM1,COM3,", u"COM1,COM3", u"COM1,COM3"},
        {u"TCP/IP,COM1,COM2", u"TCP/IP,COM1,COM2", nullptr},
        {u"COM1,COM2,TCP/IP", u"COM1,COM2", u"COM1,COM2"},
        {u"TCP/IP", u"COM5", u"COM5"}, // nothing left: probed
    };
    // COM5 is present on the system in every round but turns up in the last row alone, which shows
    // that a usable stored list is taken as it is and not merged with a probe.
    AddSystemPort(5);
    for (const Case& c : cases) {
        SCOPED_TRACE(Utf16ToUtf8(c.stored));
        Store(u"COM Ports", c.stored);
        Store(u"Port", u"COM1");
        doliva::registry::DropCachedHives();
        CPortDialog dlg;
        EXPECT_EQ(dlg.m_portList, c.list);
        EXPECT_EQ(Stored(kPortSection, u"COM Ports"), c.written ? c.written : c.stored);
    }
}

// A stored port that the list lacks (matched whole: "COM1" is not in "COM10,COM12") is the user's choice all
// the same: its adapter may be unplugged, or its device given for one run. It is kept and offered beside the
// list, never replaced by the list's first port without a word; only a text that names no port is.
TEST_F(PortDialog, AStoredPortNotInTheListIsKeptAndOffered) {
    // The choices are built as TCP/IP, then the listed ports, then the kept port if the list lacks
    // it. COM10,COM12 with COM1 stored gives four entries ending in COM1. With COM1 already in the
    // list, or TCP/IP stored both as port and in the list, nothing appears twice.
    struct Case {
        const char16_t* list;
        const char16_t* port;
        const char16_t* kept;
        std::vector<CString> choices;
    };
    const Case cases[] = {
        {u"COM10,COM12", u"COM1", u"COM1", {u"TCP/IP", u"COM10", u"COM12", u"COM1"}},
        {u"COM3,COM1", u"COM1", u"COM1", {u"TCP/IP", u"COM3", u"COM1"}},
        {u"", u"COM7", u"COM7", {u"TCP/IP", u"COM7"}},
        {u"COM3,COM4", u"", u"COM3", {u"TCP/IP", u"COM3", u"COM4"}},
        {u"COM3,COM4", u"OM4", u"COM3", {u"TCP/IP", u"COM3", u"COM4"}},
        {u"TCP/IP,COM4", u"TCP/IP", u"TCP/IP", {u"TCP/IP", u"COM4"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(Utf16ToUtf8(c.port));
        Store(u"COM Ports", c.list);
        Store(u"Port", c.port);
        doliva::registry::DropCachedHives();
        CPortDialog dlg;
        EXPECT_EQ(dlg.GetPortName(), c.kept);
        EXPECT_EQ(Stored(kPortSection, u"Port"), c.kept);
        EXPECT_EQ(dlg.PortChoices(), c.choices);
    }
    // With no port stored (or an empty one, which an earlier version wrote), the default COM1 gives way to
    // the first port found, unless the run gives a port a device (./dev run /dev/ttyUSB9), which is then used
    // however it fares.
    const struct {
        const char16_t* stored; // null: none
        const char* given;      // the port the run gives /dev/ttyUSB9, null: none
        const char16_t* used;
    } fresh[] = {
        {nullptr, nullptr, u"COM3"},
        {nullptr, "DOLIVA_COM1", u"COM1"},
        {u"", "DOLIVA_COM1", u"COM1"},
        {u"", "DOLIVA_COM4", u"COM4"},
    };
    for (const auto& c : fresh) {
        SCOPED_TRACE(c.given ? c.given : "none given");
        // A null key removes the whole section. Without this the port stored in the previous round
        // would still be there, and the rows with no port stored would not test that case.
        AppWriteProfileString(kPortSection, nullptr, nullptr);
        Store(u"COM Ports", u"COM3");
        if (c.stored) {
            Store(u"Port", c.stored);
        }
        if (c.given) {
            setenv(c.given, "/dev/ttyUSB9-absent", 1);
        }
        doliva::registry::DropCachedHives();
        CPortDialog dlg;
        // The constructor has already picked the port, so the variable can go before the check.
        // Removing it here also keeps it out of the next round and the tests that follow.
        if (c.given) {
            unsetenv(c.given);
        }
        EXPECT_EQ(dlg.GetPortName(), c.used);
    }
}

// Motorola LORAN shows that a name with a code is not enough: InterfaceModeFromName knows it, but
// ModeList does not offer it, so a stored LORAN becomes Search just as an empty text does. The
// repaired name is in the profile while the dialog still exists.
TEST_F(PortDialog, StoredModeThatIsNotListedBecomesSearch) {
    Store(u"COM Ports", u"COM1");
    for (auto [stored, kept] : {std::pair{u"Motorola LORAN", u"Search"},
                                {u"", u"Search"},
                                {u"u-blox UBX", u"u-blox UBX"},
                                {u"Generic NMEA", u"Generic NMEA"}}) {
        Store(u"PEX Mode", stored);
        doliva::registry::DropCachedHives();
        CPortDialog dlg;
        EXPECT_EQ(dlg.m_modeText, kept);
        EXPECT_EQ(Stored(kPortSection, u"PEX Mode"), kept);
    }
}

// A stored value the program cannot use is said once, with its key, the value found and the one used, and
// only then replaced in the file.
TEST_F(PortDialog, AStoredValueReplacedIsSaidWithWhatWasFoundAndWhatIsUsed) {
    Store(u"COM Ports", u"COM1");
    struct Case {
        const char16_t* key;
        const char16_t* stored;
        bool asNumber;
        std::string said;
    };
    const Case cases[] = {
        {u"PEX Mode", u"Bogus Mode", false,
         "the setting GPS Interface\\PEX Mode = Bogus Mode is out of range (one of Search,"},
        {u"Port Rate", u"42", true,
         "the setting GPS Interface\\Port Rate = 42 is out of range (0 to 9, the rates "
         "300 to 115200); 3 (4800) is used instead"},
        {u"Port", u"/dev/ttyUSB0", false,
         "the setting GPS Interface\\Port = /dev/ttyUSB0 is out of range (COM1 "
         "to COM128, or TCP/IP; a device is given a COM name by DOLIVA_COMn); "
         "COM1 is used instead"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.said);
        // Each round expects its own message, so the reports of earlier rounds are cleared first.
        // The bad value of the round before has been replaced in the profile by then, which leaves
        // one faulty setting to report at a time.
        ResetSettingReports();
        if (c.asNumber) {
            AppWriteProfileInt(kPortSection, c.key, 42);
        } else {
            Store(c.key, c.stored);
        }
        doliva::registry::DropCachedHives();
        // Capturing has to begin before the dialog is constructed, since the constructor is what
        // reads the values and reports them.
        testing::internal::CaptureStderr();
        {
            CPortDialog dlg;
            dlg.OnInitDialog(); // the opening's own look at the values says nothing again
        }
        const std::string said = testing::internal::GetCapturedStderr();
        EXPECT_NE(said.find("doliva: " + c.said), std::string::npos) << said;
        // The first and the last occurrence of the prefix are at the same position only if there
        // is a single message. The check before this one rules out the case where there is none at
        // all.
        EXPECT_EQ(said.find("doliva:"), said.rfind("doliva:")) << "said once: " << said;
        if (c.asNumber) {
            // The default of -1 stands apart from the expected 3, so a missing key could not pass
            // for a repaired one.
            EXPECT_EQ(AppGetProfileInt(kPortSection, c.key, -1), 3);
        } else {
            EXPECT_NE(Stored(kPortSection, c.key), CString(c.stored));
        }
    }
}

TEST_F(PortDialog, ModeNamesAndCodes) {
    const std::pair<const char16_t*, int> modes[] = {
        {u"Search", 11},       {u"Motorola Binary", 2}, {u"Motorola Binary Rx Only", 3},
        {u"Motorola NMEA", 1}, {u"u-blox UBX", 9},      {u"u-blox NMEA", 10},
        {u"Generic NMEA", 6},  {u"Motorola LORAN", 0},
    };
    for (auto [name, code] : modes) {
        EXPECT_EQ(CPortDialog::InterfaceModeFromName(name), code);
        EXPECT_EQ(CPortDialog::InterfaceModeName(code), name);
    }
    // Names are matched whole and by case: neither the beginning of a name nor a lower-case
    // spelling counts, and both fall back to Search. In the other direction a code without a name,
    // such as 4, gives an empty text.
    EXPECT_EQ(CPortDialog::InterfaceModeFromName(u"Motorola"), kModeSearch);
    EXPECT_EQ(CPortDialog::InterfaceModeFromName(u"search"), kModeSearch);
    EXPECT_TRUE(CPortDialog::InterfaceModeName(4).IsEmpty());
    EXPECT_EQ(CPortDialog::ModeList(), u"Search,Motorola Binary,Motorola Binary Rx Only,Motorola NMEA,"
                                       u"u-blox UBX,u-blox NMEA,Generic NMEA");
}

TEST_F(PortDialog, SetInterfaceModeStoresNamedModesOnly) {
    Store(u"COM Ports", u"COM1");
    CPortDialog dlg;
    dlg.SetInterfaceMode(kModeMotorolaNmea);
    EXPECT_EQ(dlg.GetInterfaceMode(), kModeMotorolaNmea);
    EXPECT_EQ(Stored(kPortSection, u"PEX Mode"), u"Motorola NMEA");
    // Code 5 has no name, so the call changes nothing and the earlier mode stays. LORAN below has
    // code 0 and a name, so it is accepted and stored here although a dialog constructed later
    // would turn it into Search.
    dlg.SetInterfaceMode(5);
    EXPECT_EQ(dlg.m_modeText, u"Motorola NMEA");
    dlg.SetInterfaceMode(kModeMotorolaLoran);
    EXPECT_EQ(Stored(kPortSection, u"PEX Mode"), u"Motorola LORAN");
}

// The rate a search found the receiver at is kept, so that the next start looks for it there.
TEST_F(PortDialog, SetPortRateStoresListedRatesOnly) {
    Store(u"COM Ports", u"COM1");
    CPortDialog dlg;
    dlg.SetPortRate(9600);
    EXPECT_EQ(dlg.GetBaudRate(), 9600u);
    EXPECT_EQ(StoredInt(kPortSection, u"Port Rate"), 4);
    dlg.SetPortRate(1200);
    EXPECT_EQ(StoredInt(kPortSection, u"Port Rate"), 1);
    dlg.SetPortRate(600);
    EXPECT_EQ(dlg.GetBaudRate(), 1200u) << "not a rate of the dialog's";
    EXPECT_EQ(StoredInt(kPortSection, u"Port Rate"), 1);
}

TEST_F(PortDialog, RateOfEachIndex) {
    const DWORD rates[] = {300, 1200, 2400, 4800, 9600, 14400, 19200, 38400, 57600, 115200};
    for (int i = 0; i < 10; ++i) {
        EXPECT_EQ(CPortDialog::RateForIndex(i), rates[i]);
    }
    // An index outside the table gives 4800 instead of reading past the end, the same rate that a
    // stored index of 42 is replaced with.
    for (int outside : {-1, 10, 1000}) {
        EXPECT_EQ(CPortDialog::RateForIndex(outside), 4800u) << outside;
    }
}

TEST_F(PortDialog, ChosenModeSetsItsRateAndOffersOnlyItsRates) {
    struct Case {
        const char16_t* mode;
        int rateIndex;
        const char* enabled; // one character per rate index
    };
    // The strings read from index 0 upwards. "0001101110" offers indices 3, 4, 6, 7 and 8, which
    // are 4800, 9600, 19200, 38400 and 57600. Search offers no rate at all but still sets one,
    // index 3.
    const Case cases[] = {
        {u"Search", 3, "0000000000"},
        {u"Motorola Binary", 4, "0001101110"},
        {u"Motorola Binary Rx Only", 4, "1111111111"},
        {u"Motorola NMEA", 3, "1111111111"},
        {u"u-blox UBX", 8, "0001101110"},
        {u"u-blox NMEA", 8, "0001101110"},
        {u"Generic NMEA", 3, "1111111111"},
    };
    Store(u"COM Ports", u"COM1");
    CPortDialog dlg;
    for (const Case& c : cases) {
        SCOPED_TRACE(Utf16ToUtf8(c.mode));
        // Both members start with values that no row expects, so the results checked below must
        // come from OnModeChanged.
        dlg.m_autoRestart = TRUE;
        dlg.m_rateIndex = 0;
        dlg.OnModeChanged(c.mode);
        EXPECT_EQ(dlg.m_rateIndex, c.rateIndex);
        EXPECT_FALSE(dlg.m_autoRestart);
        std::string enabled;
        for (int i = 0; i < 10; ++i) {
            enabled += CPortDialog::IsRateEnabled(c.mode, i) ? '1' : '0';
        }
        EXPECT_EQ(enabled, c.enabled);
        // This condition is true for the Motorola Binary row alone: the receive-only mode also has
        // rate index 4 but offers index 0, and the other modes have a different rate.
        EXPECT_EQ(CPortDialog::IsAutoRestartEnabled(c.mode), c.rateIndex == 4 && c.enabled[0] == '0');
    }
}

TEST_F(PortDialog, OpeningReplacesARateTheModeDoesNotOffer) {
    Store(u"COM Ports", u"COM1");
    AppWriteProfileInt(kPortSection, u"gps_auto_restart", 1);
    // A stored rate that the mode offers is kept together with auto-restart, as index 7 in
    // Motorola Binary. One it does not offer, such as 9 there, is handled as if the mode had just
    // been chosen: its own rate 4 comes in and auto-restart is switched off.
    for (auto [mode, stored, opened, autoRestart] : {std::tuple{u"Motorola Binary", 9, 4, FALSE},
                                                     {u"Motorola Binary", 7, 7, TRUE},
                                                     {u"u-blox UBX", 5, 8, FALSE},
                                                     {u"Search", 4, 3, FALSE},
                                                     {u"Generic NMEA", 9, 9, TRUE}}) {
        SCOPED_TRACE(Utf16ToUtf8(mode));
        Store(u"PEX Mode", mode);
        AppWriteProfileInt(kPortSection, u"Port Rate", stored);
        doliva::registry::DropCachedHives();
        CPortDialog dlg;
        dlg.m_autoRestart = TRUE;
        dlg.OnInitDialog();
        EXPECT_EQ(dlg.m_rateIndex, opened);
        EXPECT_EQ(dlg.m_autoRestart, autoRestart);
    }
}

TEST_F(PortDialog, NetworkAddressCheck) {
    struct Case {
        const char16_t* address;
        BOOL valid;
    };
    const Case cases[] = {
        {u"192.168.10.123", TRUE},
        {u"192.168.10.123:9761", TRUE},
        {u"999.1.2.3", TRUE},
        {u"192.168.10.123;9761", FALSE},
        {u"192.168.10.123 9761", FALSE},
        {u"host", FALSE},
        {u"", FALSE},
        {u"192.168.10", FALSE},
        {u"host:9761", FALSE},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(CPortDialog::IsValidNetworkAddress(c.address), c.valid) << Utf16ToUtf8(c.address);
    }
}

TEST_F(PortDialog, OkStoresTheSettingsAndThePortChoices) {
    Store(u"COM Ports", u"COM1,COM2");
    {
        CPortDialog dlg;
        dlg.m_portName = u"COM2";
        // The mode comes before the rate because OnModeChanged sets the mode's own rate, index 8
        // here, and would overwrite the 6 chosen on the next line.
        dlg.OnModeChanged(u"u-blox UBX");
        dlg.m_rateIndex = 6;
        dlg.m_ppsIndex = kPpsCts;
        dlg.m_noGpsInit = TRUE;
        dlg.m_networkAddress = u"10.0.0.1:4001";
        dlg.OnOK();
        EXPECT_EQ(Stored(kPortSection, u"COM Ports"), u"TCP/IP,COM1,COM2");
        EXPECT_EQ(Stored(kPortSection, u"Port"), u"COM2");
        EXPECT_EQ(StoredInt(kPortSection, u"Port Rate"), 6);
        EXPECT_EQ(StoredInt(kPortSection, u"1PPS Interface"), 2);
        EXPECT_EQ(Stored(kPortSection, u"PEX Mode"), u"u-blox UBX");
        EXPECT_EQ(StoredInt(kPortSection, u"NoGpsInit"), 1);
        EXPECT_EQ(StoredInt(kPortSection, u"gps_auto_restart"), 0);
        EXPECT_EQ(Stored(kPortSection, u"PEX TCP/IP Address"), u"10.0.0.1:4001");

        // The second OK on the same object shows that an address which fails the check is emptied
        // in the member and in the profile, so the earlier valid address does not survive it.
        dlg.m_networkAddress = u"gps.local";
        dlg.OnOK();
        EXPECT_TRUE(dlg.m_networkAddress.IsEmpty());
        EXPECT_EQ(Stored(kPortSection, u"PEX TCP/IP Address"), u"");
    }
    // Constructed after the first dialog's destructor has run, so it reads what both OK and the
    // destructor left. The stored list now begins with TCP/IP, and PortChoices still offers that
    // entry once.
    CPortDialog reread;
    EXPECT_EQ(reread.m_portList, u"TCP/IP,COM1,COM2");
    EXPECT_EQ(reread.PortChoices(), (std::vector<CString>{u"TCP/IP", u"COM1", u"COM2"}));
    EXPECT_EQ(reread.GetPortName(), u"COM2");
    EXPECT_EQ(reread.GetBaudRate(), 19200u);
    EXPECT_EQ(reread.GetInterfaceMode(), kModeUbloxUbx);
    EXPECT_EQ(reread.GetPpsInterface(), kPpsCts);
    EXPECT_TRUE(reread.GetNoGpsInit());
}

// Construction trusts the stored COM1 although the system has only COM2. The explicit probe then
// replaces the list instead of adding to it, and writes the new one at once.
TEST_F(PortDialog, ProbeReplacesAChangedList) {
    Store(u"COM Ports", u"COM1");
    AddSystemPort(2);
    CPortDialog dlg;
    EXPECT_EQ(dlg.m_portList, u"COM1");
    dlg.OnProbePorts();
    EXPECT_EQ(dlg.m_portList, u"COM2");
    EXPECT_EQ(Stored(kPortSection, u"COM Ports"), u"COM2");
}

TEST_F(PortDialog, ReceiverIdentityCountsWithAVersion) {
    Store(u"COM Ports", u"COM1");
    CPortDialog dlg;
    ReceiverIdentity chosen;
    chosen.model = 3;
    chosen.firmwareVersion = 1.3f;
    chosen.versionText = u"1.3";
    chosen.hasTraim = TRUE;
    dlg.SetReceiverIdentity(chosen);
    ReceiverIdentity copy;
    EXPECT_TRUE(dlg.GetReceiverIdentity(copy));
    EXPECT_EQ(copy.model, 3);
    EXPECT_EQ(copy.versionText, u"1.3");
    EXPECT_TRUE(copy.hasTraim);
}

} // namespace
