// Receiver initialisation end to end: the real port control, worker threads and decoders against the
// receiver simulator on a pseudo-terminal, which hears only what is sent at its own rate. Each receiver is
// searched for, identified and configured; the tests compare what the simulator received.
#include "receiver/AppProfileAccess.h"
#include "receiver/CThBufferList.h"
#include "receiver/GpsPortControl.h"
#include "receiver/MessageRing.h"
#include "receiver/NmeaDecoder.h"
#include "receiver/OncoreDecoder.h"
#include "receiver/ReceiverInitialisation.h"
#include "receiver/ReceiverState.h"
#include "receiver/ThreadGate.h"
#include "receiver/UbxDecoder.h"
#include "tests/platform/serial/SerialTestSupport.h"
#include "tests/receiver/OncoreTestSupport.h"
#include "tests/receiver/QuietReceiverEvents.h"
#include "tools/simulator/NmeaEngine.h"
#include "tools/simulator/OncoreEngine.h"
#include "tools/simulator/SimulatorSession.h"
#include "tools/simulator/UbxEngine.h"

#include "platform/display/MessageBox.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <mutex>
#include <string>
#include <vector>

namespace sim = receiversim;

namespace {

// The decoders' view, with the identity the "@@Cj" decoding writes kept where the initialisation reads it.
class IdentityView : public oncore_test::RecordingOncoreView {
public:
    // The identity lives in a global, so whatever one decoder writes through the setters below is
    // what the initialisation and the tests read back. Start() clears it, or a test could pass on
    // an earlier receiver's values.
    int GetActiveChannels() const override { return g_receiverIdentity.activeChannels; }
    int GetReceiverModel() const override { return g_receiverIdentity.model; }
    float GetFirmwareVersion() const override { return g_receiverIdentity.firmwareVersion; }
    void SetReceiverModel(int value) override { g_receiverIdentity.model = value; }
    void SetFirmwareVersion(float version) override { g_receiverIdentity.firmwareVersion = version; }
    void SetVersionText(const CString& text) override { g_receiverIdentity.versionText = text; }
    void SetReceiverPlusModel(BOOL plus) override { g_receiverPlusModel = plus; }
};

// The view's side of the initialisation over the real link: the port control and the decoders.
class LinkHost : public ReceiverInitHost {
public:
    // Keeps a reference only: the port control has to outlive this host, which is why TearDown()
    // resets m_host before m_control.
    explicit LinkHost(GpsPortControl& port) : m_port(port) {}

    // Declared before the three decoders because members are constructed in declaration order and
    // each decoder is handed the view with its `decoded` and `pairing`. All three share this one
    // state, so what one of them decodes is in the same place for the others.
    IdentityView view;
    OncoreDecoder oncore{view, view.decoded, view.pairing};
    NmeaDecoder nmea{view, view.decoded, view.pairing};
    UbxDecoder ubx{view, view.decoded, view.pairing};
    // No test changes these, so the parameter bytes in the expected commands rest on the default
    // values.
    ReceiverParameters parameters;
    std::vector<std::u16string> status;
    std::vector<int> storedModes;

    CString DecodeOncoreMessage(const CString& m) override { return oncore.DecodeOncoreMessage(m); }
    BOOL DecodeNmeaSentence(const CString& m) override { return nmea.DecodeNmeaSentence(m); }
    CString DecodeUbxMessage(const CString& m) override { return ubx.DecodeUbxMessage(m); }
    void AddRawDataLine(const CString&) override {}
    void AddIdText(const CString&) override {}
    void UpdateViewWindow() override {}
    void PumpPendingMessages() override {}
    BOOL UbxUploadRunning() override { return FALSE; }
    void SetChannelCounts(int channels) override {
        // One number fills both counts, so a test that checks activeChannels has covered
        // nativeChannels as well.
        g_receiverIdentity.activeChannels = channels;
        g_receiverIdentity.nativeChannels = channels;
    }
    void SetHasDgps(BOOL value) override { g_receiverIdentity.hasDgps = value; }
    void SetHasTraim(BOOL value) override { g_receiverIdentity.hasTraim = value; }

    ReceiverParameters GetReceiverParameters() override { return parameters; }
    TimingAdjustments GetTimingAdjustments() override { return {}; }
    ReferencePosition GetReferencePosition() override { return {47.5, 8.5, 500, 450}; }
    int GetTimeZoneBiasMin() const override { return 0; }
    // SYSTEMTIME has the weekday between month and day: this is Friday (5), 15 March 2024,
    // 12:00:00. It stands still and is the date at which the simulator's clock starts, so the time
    // commands have the same bytes on each run: "@@Aa 0C 00 00" is 12:00:00, and "@@Ac 03 0F 07
    // E8" is month 3, day 15, year 0x07E8 = 2024.
    void GetPcTimeUtc(SYSTEMTIME& time) override { time = SYSTEMTIME{2024, 3, 5, 15, 12, 0, 0, 0}; }
    void AddStatusText(const CString&) override {}
    void RemoveStatusText(const CString&) override {}
    void ClearReceiverDisplays() override {}
    void GpsTimeSetEpochOffset(LONG) override {}
    void GpsTimeSetPpsOffset(ULONG) override {}
    void GpsTimeSetCableDelay(ULONG) override {}

    // A reference to the port control's own field: a rate assigned by the initialisation lands
    // there directly, and the tests read it back from m_control. Assigning it does not touch the
    // open port; SetPortBaudRate() does that through the handle.
    DWORD& PortBaudRate() override { return m_port.m_baudRate; }
    BOOL SetPortBaudRate(DWORD rate) override { return m_port.SetCommBaudRate(g_hGpsPort, rate); }
    void ReconfigurePort() override { m_port.ConfigureCommPort(); }
    void TakePortSettings() override {}
    BOOL UseChosenPort(const CString& path) override { return m_port.UsePort(path); }
    BOOL NoGpsInit() override { return FALSE; }
    // Appended and not overwritten, so the tests' comparison with a list of one element also fails
    // when the mode is stored twice.
    void StoreFoundInterfaceMode(int mode) override { storedModes.push_back(mode); }
    BOOL GetRxOnlyIdentity(ReceiverIdentity&) override { return FALSE; }
    void LoadReceiverParameters() override {}
    void ClearPvt6AndLocalTimeFlags() override {}
    BOOL IsRefLocOnStart() override { return FALSE; }
    void GpsNavSaveAverages() override {}
    void GpsNavLoadAverages() override {}
    void GpsNavSetTimingErrorTerms(double, double) override {}
    void ShowBusyCursor(BOOL) override {}
    void RepaintView() override {}
    // Keeps each text in order; Status() gives the last one, which is what the initialisation
    // leaves on show.
    void SetStatusText(const CString& text) override { status.push_back(text.str()); }
    void SetAntennaStatus(int) override {}
    void SetReceiverModeStatus(int) override {}
    void ClearRxIdWindow() override {}
    void SetSatsGridCellText(int, int, const CString&) override {}
    void FlashTickIcon() override {}
    void ResetReceiverDerivedState() override {}
    int ShowMessageBox(const CString& text, UINT type) override {
        // Goes through the platform's message box, so a responder installed with
        // DisplaySetMessageBoxResponder() can answer it and no test waits for a click.
        return MessageBoxW(nullptr, text, u"Doliva", type);
    }

private:
    GpsPortControl& m_port;
};

// Holds both ends of the link. Start() builds them from the simulator up: session, environment
// variable, gates, port control, then the host and the initialisation that use it. TearDown()
// takes the program's side down first and the simulator last. In between, a test runs the
// initialisation and reads the results from the globals, the host and the simulator's log.
class InitialisationOverPty : public serialtest::SerialTest {
protected:
    // The receiver on the pty; the program's port set to "Port Rate" and the interface mode.
    void Start(std::unique_ptr<sim::ReceiverEngine> engine, DWORD portRate, int mode, bool seconds = true) {
        sim::SessionOptions options;
        options.transport = sim::TransportKind::Pty;
        options.loop.pace = false;
        // With `seconds` false the simulator waits to be told when a second passes. The test that
        // asks for this never tells it, so its receiver has no second on which to report.
        options.loop.manualSeconds = !seconds;
        const auto start = std::chrono::steady_clock::now();
        // The calendar time is fixed at the start and moves on with the steady clock: 2.5 s after
        // Start() it gives 12:00:02.5, whatever the PC's date is. `start` is captured by value
        // because the session calls this after Start() has returned.
        options.loop.clock = [start] {
            return sim::FromCalendar(2024, 3, 15, 12, 0, 0) + (std::chrono::steady_clock::now() - start);
        };
        options.loop.log = [this](const std::string& line) {
            // The simulator logs while the test's own thread may be reading m_log, so both sides
            // take the lock.
            std::lock_guard lock(m_logMutex);
            m_log.push_back(line);
        };
        std::string error;
        m_session = sim::SimulatorSession::Start(std::move(engine), options, error);
        ASSERT_TRUE(m_session) << error;
        // Points the program's COM7 at the pseudo-terminal. It has to be in place before
        // OpenGpsPort() below and stays until TearDown().
        m_env = std::make_unique<serialtest::ScopedEnv>("DOLIVA_COM7", m_session->Target());

        CreateLinkGates();
        // These globals outlast a test in the same process, so each is put back to a known value
        // here. g_initializing starts at 1 so that a test finding 0 afterwards knows that the run
        // cleared it.
        g_receiverIdentity = ReceiverIdentity{};
        g_receiverPlusModel = FALSE;
        g_receiverNotFound = FALSE;
        g_initializing = 1;
        g_interfaceMode = mode;
        g_ppsInterface = kPpsNone;
        m_control = std::make_unique<GpsPortControl>(m_events);
        m_control->m_portDevicePath = GpsPortControl::DevicePathFor(u"COM7");
        // Set before the port is opened, so the search begins from the chosen "Port Rate".
        m_control->m_baudRate = portRate;
        ASSERT_TRUE(m_control->OpenGpsPort());
        m_host = std::make_unique<LinkHost>(*m_control);
        m_configuration = std::make_unique<ReceiverConfiguration>(*m_host, m_host->view.decoded);
        m_init = std::make_unique<ReceiverInitialisation>(*m_host, *m_configuration);
        // Overwrites the mode an earlier test may have stored. A real mode read back later can
        // then only have been written by this test's run.
        AppWriteProfileInt(u"PexView", u"Mode", -1);
    }

    void TearDown() override {
        // Reverse order of construction: each object holds or was given the one reset after it.
        // The gates go only once the port control, which was created after them, is gone.
        m_init.reset();
        m_configuration.reset();
        m_host.reset();
        m_control.reset();
        DestroyLinkGates();
        // Both lists are global; a buffer left in one would turn up in the next test's exchange.
        g_receiveList.RemoveAll();
        g_transmitList.RemoveAll();
        g_interfaceMode = kModeSearch;
        // Ends the log callback, which writes to m_log through `this`. It has to happen here:
        // members are destroyed in reverse order, so m_log and its mutex would otherwise go before
        // the session.
        m_session.reset();
        m_env.reset();
        SerialTest::TearDown();
    }

    // The simulator's log lines of what it received ("<- ..."), once the transmit thread sent everything and
    // the simulator has read it all: its log has not grown for a second (a loaded machine may hold it back
    // longer than any fixed wait), for a minute at most.
    std::vector<std::string> Received() {
        // At most 6000 x 10 ms, a minute. If the list is still not empty then, the function
        // carries on and returns what has arrived, and the caller's comparison shows what is
        // lacking.
        for (int i = 0; i < 6000 && !g_transmitList.IsEmpty(); ++i) {
            Sleep(10);
        }
        const auto logSize = [this] {
            // Locked for the length of the read only, so the simulator can go on logging while
            // this thread sleeps.
            std::lock_guard lock(m_logMutex);
            return m_log.size();
        };
        std::size_t size = logSize();
        // `end` is worked out once from the first quietSince and does not move, while quietSince
        // starts again with each growth. A last line noticed after 300 ms thus ends the wait at
        // about 1.3 s, and a log that never rests ends it at 60 s.
        for (auto quietSince = std::chrono::steady_clock::now(), end = quietSince + std::chrono::seconds(60);
             std::chrono::steady_clock::now() - quietSince < std::chrono::seconds(1) &&
             std::chrono::steady_clock::now() < end;) {
            Sleep(50);
            if (const std::size_t now = logSize(); now != size) {
                size = now;
                quietSince = std::chrono::steady_clock::now();
            }
        }
        std::vector<std::string> out;
        std::lock_guard lock(m_logMutex);
        for (const std::string& stamped : m_log) {
            // The time stamp with its blank is 13 characters. The minimum keeps substr() from
            // throwing on a shorter line, which becomes empty and is passed over.
            const std::string line =
                stamped.substr(std::min<std::size_t>(stamped.size(), 13)); // "hh:mm:ss.mmm "
            if (line.starts_with("<- ")) {
                out.push_back(line.substr(3));
            }
        }
        return out;
    }
    // The simulator's last log lines (what it heard, ignored and sent), for a failure to show where the
    // exchange stood.
    std::string SimulatorLog() {
        constexpr std::size_t kLines = 150;
        std::lock_guard lock(m_logMutex);
        std::string out = "the simulator's last log lines:\n";
        // The sizes are unsigned, so the comparison has to come before the subtraction: 400 lines
        // start at index 250, 100 lines at 0 and not at a huge wrapped number.
        for (std::size_t i = m_log.size() > kLines ? m_log.size() - kLines : 0; i < m_log.size(); ++i) {
            out += m_log[i] + "\n";
        }
        return out;
    }
    // The received Oncore commands from the first with `id` on, up to the next that is not Oncore.
    static std::vector<std::string> OncoreRun(const std::vector<std::string>& received,
                                              const std::string& first, std::size_t from = 0) {
        std::vector<std::string> out;
        // `first` has to equal the whole line, bytes included, and the result is empty if it is
        // not found. `from` skips earlier matches and must not exceed the size of `received`.
        auto it = std::find(received.begin() + static_cast<std::ptrdiff_t>(from), received.end(), first);
        for (; it != received.end() && it->starts_with("@@"); ++it) {
            out.push_back(*it);
        }
        return out;
    }
    static bool Has(const std::vector<std::string>& lines, const std::string& text) {
        // Compares whole lines: "@@Ha 01" is not found by way of "@@Ha 00" or of a longer command.
        return std::find(lines.begin(), lines.end(), text) != lines.end();
    }
    std::string Status() const {
        return m_host->status.empty() ? std::string() : decoder_test::Narrow(m_host->status.back());
    }
    std::string Protocol() {
        std::string state;
        // The engine belongs to the running session, so its state is read inside WithEngine() and
        // copied out; no reference to the engine is kept.
        m_session->WithEngine([&](sim::ReceiverEngine& e) { state = e.ProtocolState(); });
        return state;
    }

    QuietReceiverEvents m_events;
    std::unique_ptr<sim::SimulatorSession> m_session;
    std::unique_ptr<serialtest::ScopedEnv> m_env;
    std::unique_ptr<GpsPortControl> m_control;
    std::unique_ptr<LinkHost> m_host;
    std::unique_ptr<ReceiverConfiguration> m_configuration;
    std::unique_ptr<ReceiverInitialisation> m_init;
    // Guards m_log, which the session's callback fills while the test reads it.
    std::mutex m_logMutex;
    std::vector<std::string> m_log;
};

std::unique_ptr<sim::OncoreEngine> Oncore(sim::OncoreProtocol protocol, int channels, std::uint32_t rate) {
    sim::EngineOptions engine;
    engine.line.baud = rate;
    sim::OncoreOptions oncore;
    oncore.protocol = protocol;
    oncore.channels = channels;
    // The receiver sends no messages of its own accord at first; it has to be asked. Callers give
    // `rate` the same value as Start()'s port rate, so the search can meet the receiver at the
    // rate the port already has.
    oncore.continuousAtStart = false;
    return std::make_unique<sim::OncoreEngine>(engine, oncore);
}

TEST_F(InitialisationOverPty, SearchFindsAMotorolaReceiverInNmeaAt4800) {
    Start(Oncore(sim::OncoreProtocol::Nmea, 12, 4800), 4800, kModeSearch);
    ASSERT_TRUE(m_init->RunGpsInitialisation()) << SimulatorLog();
    EXPECT_EQ(g_interfaceMode, kModeMotorolaNmea);
    EXPECT_EQ(m_host->storedModes, (std::vector<int>{kModeMotorolaNmea}));
    EXPECT_EQ(AppGetProfileInt(u"PexView", u"Mode", -1), kModeMotorolaNmea);
    EXPECT_EQ(m_control->m_baudRate, 4800u);
    // Only the beginning is compared, since the version number after the "V" is the simulator's
    // own.
    EXPECT_TRUE(Status().starts_with("Motorola M12, NMEA Mode, 12 ch, V")) << Status();
    const auto received = Received();
    // The digits after the asterisk are the exclusive or of the characters between "$" and "*":
    // for "PMOTG,FOR,0" that is 2A. A wrong checksum would fail the comparison here.
    EXPECT_TRUE(Has(received, "$PMOTG,FOR,0*2A")) << testing::PrintToString(received);
    // Identified and configured in binary, then back to NMEA with its outputs.
    const auto binary = OncoreRun(received, "@@Cj");
    // Fatal, because the lines below index into the run and take its last element.
    ASSERT_GE(binary.size(), 10u) << testing::PrintToString(received);
    EXPECT_EQ(binary[1], "@@Cg 01");
    EXPECT_EQ(binary.back(), "@@Ci 01");
    const auto ci = std::find(received.begin(), received.end(), "@@Ci 01");
    // Takes everything after the switch back, so the comparison fails on an additional, missing or
    // reordered sentence too.
    const std::vector<std::string> nmea(ci + 1, received.end());
    EXPECT_EQ(nmea,
              (std::vector<std::string>{"$PMOTG,ZDA,0001*1F", "$PMOTG,GLL,0000*06", "$PMOTG,VTG,0000*04",
                                        "$PMOTG,GGA,0001*01", "$PMOTG,GSA,0001*15", "$PMOTG,GSV,0001*02",
                                        "$PMOTG,RMC,0001*1C"}));
    // Asks the simulated receiver itself: the program's mode could say NMEA while the receiver had
    // stayed in binary.
    EXPECT_EQ(Protocol(), "nmea");
}

TEST_F(InitialisationOverPty, SearchFindsAMotorolaBinaryReceiverAt9600AndConfiguresIt) {
    Start(Oncore(sim::OncoreProtocol::Binary, 8, 9600), 9600, kModeSearch);
    ASSERT_TRUE(m_init->RunGpsInitialisation()) << SimulatorLog();
    EXPECT_EQ(g_interfaceMode, kModeMotorolaBinary);
    EXPECT_EQ(m_host->storedModes, (std::vector<int>{kModeMotorolaBinary}));
    EXPECT_EQ(AppGetProfileInt(u"PexView", u"Mode", -1), kModeMotorolaBinary);
    EXPECT_EQ(g_receiverIdentity.activeChannels, 8);
    EXPECT_TRUE(g_receiverIdentity.hasTraim);
    EXPECT_TRUE(Status().starts_with("Motorola UT+, Bin, 8 ch, V")) << Status();
    EXPECT_TRUE(Status().ends_with(", TRAIM")) << Status();
    const auto received = Received();
    // The search's "@@Cj" at 9600 is the first thing the receiver hears; then the set-up.
    ASSERT_FALSE(received.empty());
    EXPECT_EQ(received[0], "@@Cj");
    // The whole set-up in order, repeats included: "@@En" with the same bytes comes four times in
    // all, as separate steps send it again. Changing the order of the set-up or adding a command
    // means changing this list.
    const std::vector<std::string> expected = {
        "@@Cj",
        "@@Cg 01",
        "@@Ba 00",
        "@@Ea 00",
        "@@Ha 00",
        "@@Ea 00",
        "@@Hb 00",
        "@@Bb 00",
        "@@Bk 00",
        "@@Ek 00",
        "@@Bl 00",
        "@@Bh 00",
        "@@Bg 00",
        "@@Eg 00",
        "@@Bi 00",
        "@@Bj",
        "@@Bo 01",
        // The receiver set-up with its time set-up.
        "@@Aw 01",
        "@@Aa 0C 00 00",
        "@@Ab 00 00 00",
        "@@Ac 03 0F 07 E8",
        "@@AP 00",
        "@@Gc 01",
        "@@Ag 00",
        "@@At 00",
        "@@Av 00",
        "@@Aq 03",
        "@@Ar 01",
        "@@Ah 00",
        "@@Aj 00",
        "@@AB 00",
        "@@AE 00",
        "@@Bh 00",
        "@@Am 00 00 00 00 00",
        "@@Hb 00",
        "@@Ea 01",
        "@@Ek 01",
        "@@Bn 00 00 00 0A 01 00 00 01 00 00 00 00 00 00 00",
        "@@En 00 00 00 0A 01 00 00 01 00 00 00 00 00 00 00",
        "@@Hn 00",
        "@@En 00 00 00 0A 01 00 00 01 00 00 00 00 00 00 00",
        // The timing set-up of a UT+, then T-RAIM with the timing settings.
        "@@Ay 00 00 00 00",
        "@@Az 00 00 00 00",
        "@@En 00 00 00 0A 01 00 00 01 00 00 00 00 00 00 00",
        "@@Bb 01",
    };
    // Starting at index 1 leaves out the search's own "@@Cj" at index 0, so the run begins with
    // the one that opens the set-up.
    EXPECT_EQ(OncoreRun(received, "@@Cj", 1), expected) << testing::PrintToString(received);
    EXPECT_EQ(Protocol(), "binary");
}

TEST_F(InitialisationOverPty, SearchFindsAMotorolaLoranReceiverAt1200) {
    Start(Oncore(sim::OncoreProtocol::Loran, 12, 1200), 1200, kModeSearch);
    ASSERT_TRUE(m_init->RunGpsInitialisation()) << SimulatorLog();
    EXPECT_EQ(g_interfaceMode, kModeMotorolaLoran);
    EXPECT_EQ(m_host->storedModes, (std::vector<int>{kModeMotorolaLoran}));
    EXPECT_EQ(AppGetProfileInt(u"PexView", u"Mode", -1), kModeMotorolaLoran);
    EXPECT_EQ(Status(), "Ready - Loran Mode");
    EXPECT_EQ(g_receiverIdentity.activeChannels, 12);
    const auto received = Received();
    // Guards the fixed indexes below. "T0" and "BIN" lead from Loran mode to binary; "@@Ci 02" and
    // a closing "T1" lead back, where the NMEA receiver's way back was "@@Ci 01".
    ASSERT_GE(received.size(), 4u);
    EXPECT_EQ(received[0], "T0");
    EXPECT_EQ(received[1], "BIN");
    const auto binary = OncoreRun(received, "@@Cj");
    ASSERT_GE(binary.size(), 10u) << testing::PrintToString(received);
    // The 12-channel family's commands, and the way back.
    EXPECT_TRUE(Has(binary, "@@Gj"));
    EXPECT_TRUE(Has(binary, "@@AQ 01"));
    EXPECT_TRUE(Has(binary, "@@Ha 01"));
    EXPECT_EQ(binary.back(), "@@Ci 02");
    EXPECT_EQ(received.back(), "T1");
    EXPECT_EQ(Protocol(), "loran");
}

TEST_F(InitialisationOverPty, SearchFindsAUbloxReceiverAt9600) {
    sim::EngineOptions engine;
    engine.line.baud = 9600;
    Start(std::make_unique<sim::UbxEngine>(engine, sim::UbxOptions{}), 9600, kModeSearch);
    ASSERT_TRUE(m_init->RunGpsInitialisation()) << SimulatorLog();
    EXPECT_EQ(g_interfaceMode, kModeUbloxUbx);
    EXPECT_EQ(m_host->storedModes, (std::vector<int>{kModeUbloxUbx}));
    EXPECT_EQ(AppGetProfileInt(u"PexView", u"Mode", -1), kModeUbloxUbx);
    EXPECT_EQ(Status(), "u-blox with DGPS, WAAS, EGNOS, MSAS");
    const auto received = Received();
    // The search may also have tried other protocols on this receiver, so its UBX messages are
    // picked out and the indexes below count these alone.
    std::vector<std::string> ubx;
    for (const auto& line : received) {
        if (line.starts_with("UBX ")) {
            ubx.push_back(line.substr(4));
        }
    }
    ASSERT_GE(ubx.size(), 3u) << testing::PrintToString(received);
    EXPECT_TRUE(ubx[0].starts_with("MON-VER")) << ubx[0];
    EXPECT_TRUE(ubx[1].starts_with("CFG-PRT")) << ubx[1];
    EXPECT_TRUE(ubx[2].starts_with("MON-VER")) << ubx[2];
    // 33 message settings in all; one output more or less in the program's set-up changes this
    // number.
    EXPECT_EQ(std::count_if(ubx.begin(), ubx.end(), [](const auto& l) { return l.starts_with("CFG-MSG"); }),
              25 + 8);
    EXPECT_TRUE(ubx.back().starts_with("CFG-CFG")) << ubx.back();
    // The outputs of the UBX mode are on, the NMEA sentences off.
    m_session->WithEngine([](sim::ReceiverEngine& e) {
        // The cast to a reference throws if the engine is of another type, so a wrong engine
        // cannot pass unnoticed.
        auto& u = dynamic_cast<sim::UbxEngine&>(e);
        EXPECT_EQ(u.MessageRate(0x01, 0x21), 1);
        // The arguments are message class and id. A rate counts navigation solutions: 37 sends the
        // message with each 37th, 0 turns it off.
        EXPECT_EQ(u.MessageRate(0x01, 0x04), 37);
        EXPECT_EQ(u.MessageRate(0x01, 0x20), 48);
        EXPECT_EQ(u.MessageRate(0xF0, 0x00), 0);
    });
}

TEST_F(InitialisationOverPty, NothingAttachedEndsInMotorolaBinaryAt9600WithTheBox) {
    std::vector<std::u16string> boxes;
    // The responder refers to `boxes` and to this test's scope, so the previous one is put back
    // right after the run, before `boxes` goes.
    const auto previous = DisplaySetMessageBoxResponder(
        [&](HWND, const std::u16string&, const std::u16string& text, UINT type) {
            // The mask keeps the icon bits alone; the bits for the buttons share the same value
            // and are not judged.
            EXPECT_EQ(type & MB_ICONMASK, static_cast<UINT>(MB_ICONEXCLAMATION));
            boxes.push_back(text);
            return IDOK;
        });
    // A receiver that says nothing and hears nothing it knows.
    sim::EngineOptions engine;
    engine.line.baud = 4800;
    Start(std::make_unique<sim::NmeaEngine>(engine), 4800, kModeSearch, false);
    EXPECT_FALSE(m_init->RunGpsInitialisation());
    DisplaySetMessageBoxResponder(previous);
    // One element: the box is to appear once for the whole search, not once for each protocol or
    // rate tried.
    EXPECT_EQ(boxes, (std::vector<std::u16string>{kReceiverNotFoundText}));
    EXPECT_TRUE(g_receiverNotFound);
    EXPECT_EQ(g_interfaceMode, kModeMotorolaBinary);
    EXPECT_EQ(m_host->storedModes, (std::vector<int>{kModeMotorolaBinary}));
    EXPECT_EQ(AppGetProfileInt(u"PexView", u"Mode", -1), kModeMotorolaBinary);
    // Start() had set 4800, so 9600 shows that the failed search moved the port to its fallback
    // and did not just leave it alone.
    EXPECT_EQ(m_control->m_baudRate, 9600u);
    EXPECT_EQ(Status(), "ERROR: Motorola GPS Receiver Not Found");
    // Cleared after a failure as well, though Start() had set it to 1.
    EXPECT_EQ(g_initializing, 0);
}

} // namespace
