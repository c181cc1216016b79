// A scripted stand-in for the view that runs the receiver initialisation and configuration: a virtual
// clock, a receiver played by a function of the command and the port's rate, and records of everything the
// host was asked to do.
#pragma once

#include "receiver/CThBufferList.h"
#include "receiver/MessageRing.h"
#include "receiver/ReceiverInitialisation.h"
#include "receiver/ReceiverState.h"
#include "receiver/ThreadGate.h"
#include "support/ReceiverLinkState.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace init_test {

using Texts = std::vector<std::u16string>;

// A command as it left, without the checksum the send path added.
inline std::u16string Unframed(const std::u16string& framed) {
    // An Oncore command ends in one checksum unit, so "@@Cj)" becomes "@@Cj". The unit is cut
    // without being checked, so pass only framed commands.
    if (framed.starts_with(u"@@")) {
        return framed.substr(0, framed.size() - 1);
    }
    // A UBX frame carries two checksum units, also cut unchecked.
    if (framed.starts_with(u"\u00B5\u0062")) {
        return framed.substr(0, framed.size() - 2);
    }
    if (framed.starts_with(u"$")) {
        // The search runs from the end, so only the last star and what follows it go; a sentence
        // without a star is returned whole.
        const auto star = framed.rfind(u'*');
        return star == std::u16string::npos ? framed : framed.substr(0, star);
    }
    return framed;
}

// "@@" + id + bytes, for expectations.
inline std::u16string Oncore(const char* id, std::initializer_list<int> bytes = {}) {
    std::u16string s = u"@@";
    s.push_back(static_cast<char16_t>(id[0]));
    s.push_back(static_cast<char16_t>(id[1]));
    for (int b : bytes) {
        // The mask keeps the low byte, so -1 is written as 0xFF and 256 as 0.
        s.push_back(static_cast<char16_t>(b & 0xFF));
    }
    return s;
}

// Rate and mode are those in force when Deliver takes the command off the transmit list, which can
// be later than the moment it was queued.
struct SentCommand {
    std::u16string command; // unframed
    DWORD rate;
    int mode; // g_interfaceMode when it left
};

// Nothing here runs on a real clock or a second thread. Time advances only in SleepMs and
// SetPortBaudRate, and the receiver acts only when one of these or MonotonicMs calls Deliver. Code
// that queues a command and then calls none of them leaves it unrecorded and unanswered, so a test
// calls Flush before it looks at the records.
class ScriptedInitHost : public ReceiverInitHost {
public:
    // --- The receiver: answers a command (unframed) sent at a rate with messages, after replyDelayMs.
    std::function<Texts(const std::u16string& command, DWORD rate)> receiver = [](const auto&, DWORD) {
        // The default receiver stays silent, so a wait for an answer runs into its time-out until
        // a test installs its own function.
        return Texts{};
    };
    // Added to the clock when a command is collected: one taken at 1000 is answered at 1050. A
    // later change does not move answers already pending.
    ULONGLONG replyDelayMs = 50;
    // What the "@@Cj" decoding identifies.
    int cjModel = 3;
    CString cjVersion = u"10.2";
    BOOL cjPlus = FALSE;

    // --- Settings and state.
    ReceiverParameters parameters;
    TimingAdjustments timing;
    ReferencePosition reference;
    int timeZoneBiasMin = 0;
    // The third field is the day of the week, left at 0; the date is 15 March 2024, 12:34:56.789.
    // It stands still while the virtual clock runs.
    SYSTEMTIME pcTime{2024, 3, 0, 15, 12, 34, 56, 789};
    // The rate setting, which the code under test can write through PortBaudRate. The port itself
    // runs at portRate, which follows this value only in ReconfigurePort.
    DWORD baudRate = 9600;
    BOOL portOk = true;
    // With 2, the first two rate sets succeed and the third and later ones fail; a negative value
    // disables this limit.
    int failRateSetAfter = -1; // the n-th rate set (0 first) and all after it fail
    BOOL noGpsInit = FALSE;
    BOOL refLocOnStart = FALSE;
    ReceiverIdentity rxOnlyIdentity;
    // What the decoders would have read: no T-RAIM status asked for, no GPS-UTC offset said.
    DecodedReceiverState decoded = [] {
        DecodedReceiverState state;
        state.showTraimStatusOnce = FALSE;
        return state;
    }();

    // --- Records.
    ULONGLONG now = 0;
    std::vector<SentCommand> sent;
    std::vector<DWORD> rateSets;
    // The status list gets an entry only from SetStatusText; additions and removals change
    // statusText alone.
    Texts status, raw, idTexts, boxes;
    std::u16string statusText;
    std::vector<int> storedModes, antenna, receiverMode;
    std::vector<DWORD> storedRates;
    std::vector<BOOL> ended;
    std::vector<std::pair<double, double>> errorTerms;
    int displaysCleared = 0, flashes = 0, gateReleases = 0, saves = 0, loads = 0, reconfigures = 0,
        settingsTaken = 0, parameterLoads = 0, flagClears = 0;
    std::vector<CString> usedPorts;
    std::vector<LONG> epochOffsets;
    std::vector<ULONG> ppsOffsets, cableDelays;

    // Takes what the last sends queued.
    void Flush() { SleepMs(0); }
    std::vector<std::u16string> Commands() const {
        std::vector<std::u16string> out;
        for (const auto& s : sent) {
            out.push_back(s.command);
        }
        return out;
    }
    // Ids keep the order of sending and their repeats, so a test can check sequences and retries.
    std::vector<std::u16string> OncoreIds() const {
        std::vector<std::u16string> out;
        for (const auto& s : sent) {
            if (s.command.starts_with(u"@@")) {
                out.push_back(s.command.substr(0, 4));
            }
        }
        return out;
    }

    // GpsSendHost.
    CString DecodeOncoreMessage(const CString& m) override {
        // The identity changes only when an "@@Cj" message is decoded, so the scripted receiver
        // must answer with one before cjModel, cjVersion and cjPlus have an effect.
        if (m.str().starts_with(u"@@Cj")) {
            g_receiverIdentity.model = cjModel;
            g_receiverIdentity.versionText = cjVersion;
            g_receiverPlusModel = cjPlus;
        }
        return m.str().starts_with(u"@@") ? CString(m.Left(4) + u" text\n") : CString();
    }
    // Only "$GP" sentences count as understood; a "$PGRMO" answer, for example, yields FALSE.
    BOOL DecodeNmeaSentence(const CString& m) override { return m.str().starts_with(u"$GP"); }
    CString DecodeUbxMessage(const CString& m) override {
        return m.str().starts_with(u"\u00B5\u0062") ? CString(u"UBX\n") : CString();
    }
    void AddRawDataLine(const CString& line) override { raw.push_back(line.str()); }
    void AddIdText(const CString& text) override { idTexts.push_back(text.str()); }
    void UpdateViewWindow() override {}
    void PumpPendingMessages() override {}
    BOOL UbxUploadRunning() override { return FALSE; }
    void SetChannelCounts(int channels) override {
        g_receiverIdentity.activeChannels = channels;
        g_receiverIdentity.nativeChannels = channels;
    }
    void SetHasDgps(BOOL value) override { g_receiverIdentity.hasDgps = value; }
    void SetHasTraim(BOOL value) override { g_receiverIdentity.hasTraim = value; }
    ULONGLONG MonotonicMs() override {
        // Commands are collected and due answers handed over before the time is read, but the
        // clock does not move. A loop that polls without sleeping would never reach its time-out.
        Deliver();
        return now;
    }
    void SleepMs(DWORD ms) override {
        // Collecting first stamps waiting commands with the time before the sleep. With a 50 ms
        // delay, a command queued at 0 is answered within a 200 ms sleep; collected only
        // afterwards, it would be due at 250.
        Deliver();
        now += ms;
        Deliver();
    }

    // ReceiverSetupHost.
    ReceiverParameters GetReceiverParameters() override { return parameters; }
    TimingAdjustments GetTimingAdjustments() override { return timing; }
    ReferencePosition GetReferencePosition() override { return reference; }
    int GetTimeZoneBiasMin() const override { return timeZoneBiasMin; }
    void GetPcTimeUtc(SYSTEMTIME& time) override { time = pcTime; }
    void AddStatusText(const CString& text) override {
        // A text already contained anywhere in the status is not added again, so repeated calls
        // leave one copy for RemoveStatusText to take out.
        if (statusText.find(text.str()) == std::u16string::npos) {
            statusText += text.str();
        }
    }
    void RemoveStatusText(const CString& text) override {
        const auto at = statusText.find(text.str());
        if (at != std::u16string::npos) {
            statusText.erase(at, text.str().size());
        }
    }
    void ClearReceiverDisplays() override { ++displaysCleared; }
    void GpsTimeSetEpochOffset(LONG ms) override { epochOffsets.push_back(ms); }
    void GpsTimeSetPpsOffset(ULONG ns) override { ppsOffsets.push_back(ns); }
    void GpsTimeSetCableDelay(ULONG ns) override { cableDelays.push_back(ns); }

    // ReceiverInitHost.
    DWORD& PortBaudRate() override { return baudRate; }
    BOOL SetPortBaudRate(DWORD rate) override {
        // Commands still queued leave at the old rate, so they must be recorded and answered
        // before portRate changes.
        Deliver();
        const bool ok =
            portOk && (failRateSetAfter < 0 || static_cast<int>(rateSets.size()) < failRateSetAfter);
        // Failed attempts are recorded too. The entry is added after the check above, so the size
        // compared there is the number of earlier calls.
        rateSets.push_back(rate);
        if (!ok) {
            return FALSE;
        }
        portRate = rate;
        // A successful change costs 250 ms of virtual time; answers falling due meanwhile arrive
        // at the next Deliver. A failed one takes no time and keeps the old rate.
        now += 250;
        return TRUE;
    }
    void ReconfigurePort() override {
        // This path adds nothing to rateSets and takes no virtual time.
        ++reconfigures;
        portRate = baudRate;
    }
    void TakePortSettings() override { ++settingsTaken; }
    BOOL UseChosenPort(const CString& path) override {
        usedPorts.push_back(path);
        return TRUE;
    }
    BOOL NoGpsInit() override { return noGpsInit; }
    void StoreFoundInterfaceMode(int mode) override { storedModes.push_back(mode); }
    void StoreFoundPortRate(DWORD rate) override { storedRates.push_back(rate); }
    void InitialisationEnded(BOOL setUp) override { ended.push_back(setUp); }
    BOOL GetRxOnlyIdentity(ReceiverIdentity& identity) override {
        identity = rxOnlyIdentity;
        return TRUE;
    }
    void LoadReceiverParameters() override { ++parameterLoads; }
    void ClearPvt6AndLocalTimeFlags() override {
        ++flagClears;
        // The stored parameters change as well, so the next GetReceiverParameters returns both
        // flags cleared.
        parameters.sixChannelMode = FALSE;
        parameters.gpsRxOnLocalTime = FALSE;
    }
    BOOL IsRefLocOnStart() override { return refLocOnStart; }
    void GpsNavSaveAverages() override { ++saves; }
    void GpsNavLoadAverages() override { ++loads; }
    void GpsNavSetTimingErrorTerms(double a, double b) override { errorTerms.emplace_back(a, b); }
    void ShowBusyCursor(BOOL) override {}
    void RepaintView() override {}
    void SetStatusText(const CString& text) override {
        statusText = text.str();
        status.push_back(text.str());
    }
    void SetAntennaStatus(int s) override { antenna.push_back(s); }
    void SetReceiverModeStatus(int s) override { receiverMode.push_back(s); }
    void ClearRxIdWindow() override {}
    void SetSatsGridCellText(int, int, const CString&) override {}
    void FlashTickIcon() override { ++flashes; }
    void ResetReceiverDerivedState() override {}
    int ShowMessageBox(const CString& text, UINT) override {
        // The text is recorded and the call returns at once, so no test waits for a user.
        boxes.push_back(text.str());
        return 1;
    }
    // Only counted: the real receive gate keeps its state.
    void ReleaseReceiveGate() override { ++gateReleases; }

    DWORD portRate = 9600;

private:
    // Plays the receiver: takes what was queued for the port and answers it on time.
    void Deliver() {
        while (!g_transmitList.IsEmpty()) {
            const std::u16string command = Unframed(g_transmitList.RemoveHead().str());
            // Recorded before the receiver function runs, so that function can already find the
            // current command in sent.
            sent.push_back({command, portRate, g_interfaceMode.load()});
            for (const auto& reply : receiver(command, portRate)) {
                // Several answers to one command share one due time and keep their order.
                pending.emplace_back(now + replyDelayMs, reply);
            }
        }
        // Answers due exactly now are included. The list is walked in the order the answers were
        // created, and erase supplies the next position, since the old iterator is no longer
        // valid.
        for (auto it = pending.begin(); it != pending.end();) {
            if (it->first <= now) {
                g_receiveList.AddTail(CString(it->second));
                it = pending.erase(it);
            } else {
                ++it;
            }
        }
    }
    std::vector<std::pair<ULONGLONG, std::u16string>> pending;
};

// Resets the program-wide link state around each test.
class LinkStateTest : public testing::Test {
protected:
    void SetUp() override {
        // The reset comes first so that the gates are created on a clean link state. A derived
        // fixture with its own SetUp must call this one.
        testsupport::ResetReceiverLink();
        CreateLinkGates();
    }
    void TearDown() override { testsupport::ResetReceiverLink(); }
};

} // namespace init_test
