// A recording stand-in for the view the decoders talk to, and helpers to build their input.
#pragma once

#include "platform/base/CString.h"
#include "platform/base/TimeConversions.h"
#include "receiver/OncoreView.h"
#include "receiver/ReceiverState.h"
#include "receiver/SecondPairing.h"
#include "receiver/WeekRollover.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace decoder_test {

inline std::string Narrow(const std::u16string& text) {
    std::string out;
    for (char16_t c : text) {
        out.push_back(static_cast<char>(c));
    }
    return out;
}

// The time of day is added without range checks: 03:07:19 adds 10800 + 420 + 19 = 11239 seconds to
// the day's start, and a second of 60 simply runs into the next minute.
inline __time64_t Utc(int year, int month, int day, int hour, int minute, int second) {
    return DaysFromCivil(year, month, day) * 86400 + hour * 3600 + minute * 60 + second;
}

// A receiver's time as the decoders hand it over: moved on past GPS week rollovers when it lies before the
// build date (receiver/WeekRollover.h).
inline __time64_t AfterRolloverCheck(__time64_t receiverTime) {
    // The result depends on the build date, so expected times for old captures have to pass
    // through here and not be written as constants.
    return CorrectWeekRollover(receiverTime, BuildDate());
}

// Filled by position from the arguments of UpdatePositionText, so the order of the members must
// stay the order of those parameters.
struct Position {
    double latitude, longitude, heightWgs84, altitudeMsl;
};

// Arming and killing share one list, which keeps their order relative to each other. A kill is
// recorded with elapse 0, and the defaulted comparison includes that field.
struct TimerCall {
    bool armed; // false: killed
    UINT id;
    UINT elapse;
    friend bool operator==(const TimerCall&, const TimerCall&) = default;
};

// The view of all three decoders: what they read is a member a test sets, what they do is recorded.
class RecordingView : public OncoreView {
public:
    RecordingView() {
        decoded.antennaStatus = 0;
        decoded.leapSecondPending = -1;
    }

    // State: what the decoders write (the live channel table decoded.satTables.m_satTable), and what they
    // read of the view.
    DecodedReceiverState decoded;
    SecondPairing pairing;
    BOOL rawWindowShown = FALSE, logSecond = FALSE;
    int timeZoneBiasMin = 0;
    BOOL gpsRxOnLocalTime = FALSE;
    // Not only an input: SetReceiverModel overwrites it, and GetReceiverModel then returns the new
    // value. The firmware version, fix type, comm mask and the offsets and delay below work the
    // same way.
    int model = 0;
    float firmwareVersion = 0.0f;
    CString versionText;
    BOOL plusModel = FALSE;
    int activeChannels = 8;
    int gpsYear = 2021, gpsMonth = 2, gpsDay = 15;
    BOOL rxIdDialog = TRUE;
    int fixType = 0;
    bool portOpen = true;
    DWORD commMask = 0x01;
    LONG epochOffset = 0;
    ULONG ppsOffset = 0, cableDelay = 0;
    double geoidSeparation = 40.0;
    CString dopsText = u"<dops>";

    // What was called.
    std::vector<__time64_t> clockSyncs; // decoded.rxTime at each SyncPcClock
    int clockDisplays = 0, controlUpdates = 0, gridRefreshes = 0, startupStamps = 0;
    std::vector<Position> positions;
    std::vector<std::u16string> binaryLog;
    std::vector<std::u16string> pvtLines; // every WritePvtLogLine call, empty texts too
    std::map<std::pair<int, int>, std::u16string> cells;
    // Counts every write, also one that repeats or replaces a cell's text, whereas the map keeps
    // just the last text of each cell.
    int cellWrites = 0;
    std::vector<std::u16string> rxIdSet, rxIdAdded, sent, rawLines;
    WeekRolloverCheck rolloverCheck;
    std::vector<int> antenna, receiverMode, fixQualities, trackedCounts, fixTypes;
    std::vector<std::vector<double>> dops;
    std::vector<double> speeds, headings;
    std::vector<TimerCall> timers;
    std::vector<DWORD> commMaskWrites;
    std::vector<std::pair<double, double>> geoidQueries;
    std::function<void()> onRxIdSetText; // lets a test decode nested, as the window's message pump may
    std::function<void()> onSend;        // a nested decode, as the send routine may run one

    CString Cell(int row, int column) const {
        // A cell that was never written reads as "<unset>", which keeps it apart from one that was
        // written with an empty text.
        auto it = cells.find({row, column});
        return it == cells.end() ? CString(u"<unset>") : CString(it->second);
    }
    // The PVT lines the view would really write: in a logging second, not empty.
    std::vector<std::u16string> WrittenPvtLines() const {
        std::vector<std::u16string> out;
        for (const auto& line : pvtLines) {
            // logSecond is read when this method is called, not when the line was recorded, so one
            // value decides for all the recorded lines. A test that changes it between messages
            // has to collect the lines before the change.
            if (logSecond && !line.empty()) {
                out.push_back(line);
            }
        }
        return out;
    }

    // DecoderView.
    BOOL IsRawWindowShown() const override { return rawWindowShown; }
    BOOL IsLogSecond() const override { return logSecond; }
    int GetTimeZoneBiasMin() const override { return timeZoneBiasMin; }
    BOOL IsGpsRxOnLocalTime() const override { return gpsRxOnLocalTime; }
    int GetReceiverModel() const override { return model; }
    float GetFirmwareVersion() const override { return firmwareVersion; }
    int GetGpsTimeYear() const override { return gpsYear; }
    int GetGpsTimeMonth() const override { return gpsMonth; }

    // Takes a copy of the time at the moment of the call, so the decoder must have stored rxTime
    // before it asks for the sync; later messages don't alter the entry.
    void SyncPcClock() override { clockSyncs.push_back(decoded.rxTime.GetTime()); }
    void UpdateClockDisplay() override { ++clockDisplays; }
    void UpdateControls() override { ++controlUpdates; }
    void UpdateSatsGrid() override { ++gridRefreshes; }
    void UpdatePositionText(double latitude, double longitude, double heightWgs84,
                            double altitudeMsl) override {
        positions.push_back({latitude, longitude, heightWgs84, altitudeMsl});
    }
    void WriteBinaryLogMessage(const CString& message) override { binaryLog.push_back(message.str()); }
    void WritePvtLogLine(const CString& text) override { pvtLines.push_back(text.str()); }

    void GpsNavSetFixQuality(int level) override { fixQualities.push_back(level); }
    void GpsNavSetTrackedCount(int count) override { trackedCounts.push_back(count); }
    void GpsNavSetFixType(int type) override {
        // Recorded for the test and also stored, so that a decoder asking for the fix type later
        // gets what was last set.
        fixTypes.push_back(type);
        fixType = type;
    }
    int GpsNavGetFixType() const override { return fixType; }
    void GpsNavSetDops(double gdop, double pdop, double hdop, double vdop, double tdop) override {
        dops.push_back({gdop, pdop, hdop, vdop, tdop});
    }
    void GpsNavSetSpeed(double knots) override { speeds.push_back(knots); }
    void GpsNavSetHeading(double degrees) override { headings.push_back(degrees); }

    void SetSatsGridCellText(int row, int column, const CString& text) override {
        cells[{row, column}] = text.str();
        ++cellWrites;
    }
    BOOL HasRxIdDialog() const override { return rxIdDialog; }
    void RxIdSetText(const CString& text) override {
        rxIdSet.push_back(text.str());
        // Runs after the text is recorded, so an outer text comes before those of a nested decode.
        // If the nested decode sets the text again, the hook is entered again, and it has to end
        // that recursion itself.
        if (onRxIdSetText) {
            onRxIdSetText();
        }
    }
    void RxIdAddText(const CString& text) override { rxIdAdded.push_back(text.str()); }
    void SetAntennaStatus(int status) override { antenna.push_back(status); }
    void SetReceiverModeStatus(int status) override { receiverMode.push_back(status); }
    WeekRolloverCheck& RolloverCheck() override { return rolloverCheck; }
    void AddRawDataLine(const CString& line) override { rawLines.push_back(line.str()); }

    // OncoreView.
    int GetGpsTimeDay() const override { return gpsDay; }
    int GetActiveChannels() const override { return activeChannels; }
    void SetReceiverModel(int value) override { model = value; }
    void SetFirmwareVersion(float version) override { firmwareVersion = version; }
    void SetVersionText(const CString& text) override { versionText = text; }
    void SetReceiverPlusModel(BOOL plus) override { plusModel = plus; }
    void SetViewTimer(UINT id, UINT elapse) override { timers.push_back({true, id, elapse}); }
    void KillViewTimer(UINT id) override { timers.push_back({false, id, 0}); }
    void StampStartupTime() override { ++startupStamps; }
    void SendGpsCommand(const CString& command) override {
        sent.push_back(command.str());
        // The command is already in the list here, so commands sent by a nested decode follow the
        // one that triggered them.
        if (onSend) {
            onSend();
        }
    }
    BOOL GetPortCommMask(DWORD& mask) override {
        // The mask is filled in even when portOpen is false; only the return value tells the
        // decoder that the call failed.
        mask = commMask;
        return portOpen;
    }
    BOOL SetPortCommMask(DWORD mask) override {
        commMask = mask;
        // An attempt on a closed port is recorded too, and commMask changes with it.
        commMaskWrites.push_back(mask);
        return portOpen;
    }
    double GetGeoidSeparation(double latitude, double longitude) const override {
        // The interface makes this method const, yet the query has to be logged. The cast is valid
        // only as long as the view object itself is not declared const.
        const_cast<RecordingView*>(this)->geoidQueries.emplace_back(latitude, longitude);
        return geoidSeparation;
    }
    CString GetMonthName(int month) const override {
        static const char16_t* kNames[] = {u"January",   u"February", u"March",    u"April",
                                           u"May",       u"June",     u"July",     u"August",
                                           u"September", u"October",  u"November", u"December"};
        // Months 1 to 12 map to indexes 0 to 11; the check keeps 0 or 13 from reading outside the
        // table.
        return month >= 1 && month <= 12 ? CString(kNames[month - 1]) : CString(u"Illegal month");
    }
    CString GpsNavFormatDops() const override { return dopsText; }
    void GpsTimeSetEpochOffset(LONG ms) override { epochOffset = ms; }
    LONG GpsTimeGetEpochOffset() const override { return epochOffset; }
    void GpsTimeSetPpsOffset(ULONG ns) override { ppsOffset = ns; }
    ULONG GpsTimeGetPpsOffset() const override { return ppsOffset; }
    void GpsTimeSetCableDelay(ULONG ns) override { cableDelay = ns; }
    ULONG GpsTimeGetCableDelay() const override { return cableDelay; }
};

// Sets g_interfaceMode for one test and puts the old value back.
class InterfaceModeScope {
public:
    // The old mode is read in the initialiser, before the body overwrites it. As the destructor
    // restores it, a test that returns early through a failed ASSERT puts it back as well, and
    // nested scopes unwind in reverse order.
    explicit InterfaceModeScope(int mode) : m_old(g_interfaceMode.load()) { g_interfaceMode = mode; }
    ~InterfaceModeScope() { g_interfaceMode = m_old; }
    // A copy would write the old mode back a second time, possibly over a mode set in the
    // meantime.
    InterfaceModeScope(const InterfaceModeScope&) = delete;
    InterfaceModeScope& operator=(const InterfaceModeScope&) = delete;

private:
    int m_old;
};

// Little-endian payload builder.
class PayloadBuilder {
public:
    // A size given here fixes the minimum length, with zeros in all bytes that no Put or PutText
    // touches.
    explicit PayloadBuilder(std::size_t size = 0) : m_bytes(size, '\0') {}
    // Put(4, 0x1234, 2) on an empty builder grows it to 6 bytes and stores 0x34 at 4 and 0x12 at
    // 5. Higher bytes of the value that don't fit the width are dropped, and a negative number
    // comes out in two's complement: -2 with width 4 gives FE FF FF FF. The width must not exceed
    // 8, the size of the value.
    PayloadBuilder& Put(std::size_t at, unsigned long long value, int width) {
        if (m_bytes.size() < at + width) {
            m_bytes.resize(at + width, '\0');
        }
        for (int i = 0; i < width; ++i) {
            m_bytes[at + i] = static_cast<char>((value >> (8 * i)) & 0xFF);
        }
        return *this;
    }
    PayloadBuilder& PutText(std::size_t at, const std::string& text) {
        // Growing first matters because replace throws when the position lies beyond the end.
        // After it, equal lengths are exchanged, so bytes behind the text stay where they are. No
        // terminator or length is added.
        if (m_bytes.size() < at + text.size()) {
            m_bytes.resize(at + text.size(), '\0');
        }
        m_bytes.replace(at, text.size(), text);
        return *this;
    }
    // The reference lives only as long as the builder; the result of a chain on a temporary
    // builder has to be copied within the same statement.
    const std::string& Bytes() const { return m_bytes; }

private:
    std::string m_bytes;
};

// The bytes of a file, untouched.
// A text capture as the receiver sent it: '#' lines dropped, every line ended with CR LF.
inline std::string ReplayableText(const std::string& capture) {
    std::string out;
    std::istringstream in(capture);
    for (std::string line; std::getline(in, line);) {
        // getline cuts at LF only, so a CR is removed here and captures with LF or CR LF endings
        // give the same output.
        if (!line.empty() && line.back() == '\r') {
            line.pop_back();
        }
        // Empty lines are dropped as well, including those that held just a CR: "#x\r\n\r\n$A\n"
        // becomes "$A\r\n".
        if (!line.empty() && line[0] != '#') {
            out += line + "\r\n";
        }
    }
    return out;
}

// A value of the flat JSON objects the .chk files hold: a number, or a string's text.
inline std::optional<double> JsonNumber(const std::string& object, const std::string& key) {
    // The key is matched as literal text with the colon directly behind it, and the first match
    // counts; a space before the colon would make the key count as absent.
    const std::string tag = "\"" + key + "\":";
    const std::size_t at = object.find(tag);
    if (at == std::string::npos) {
        return std::nullopt;
    }
    // strtod stops at the comma or brace after the number. A value that is no number, such as
    // null, yields 0.0 and not an empty optional.
    return std::strtod(object.c_str() + at + tag.size(), nullptr);
}

// The opening quote is part of the search text, so a key that holds a number gives an empty
// optional.
inline std::optional<std::string> JsonString(const std::string& object, const std::string& key) {
    const std::string tag = "\"" + key + "\":\"";
    const std::size_t at = object.find(tag);
    if (at == std::string::npos) {
        return std::nullopt;
    }
    const std::size_t start = at + tag.size();
    // The text ends at the next quote and escapes are not decoded. Without a closing quote, the
    // huge count makes substr return the rest of the object.
    return object.substr(start, object.find('"', start) - start);
}

// "2014-12-31T03:07:19.000Z" to whole UTC seconds (the fraction rounded).
inline __time64_t IsoSeconds(const std::string& text) {
    int year = 0, month = 0, day = 0, hour = 0, minute = 0;
    double second = 0.0;
    // Fields that can't be read keep their zeros, so a date alone means midnight; the count of
    // fields read is not checked.
    std::sscanf(text.c_str(), "%d-%d-%dT%d:%d:%lfZ", &year, &month, &day, &hour, &minute, &second);
    // The seconds are added after the conversion so that rounding can carry: 59.6 becomes 60 and
    // moves the time into the next minute.
    return Utc(year, month, day, hour, minute, 0) + static_cast<__time64_t>(second + 0.5);
}

} // namespace decoder_test
