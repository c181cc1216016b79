/*
 * Builds the byte commands that set up a GPS receiver and sends them through the host, either as
 * Oncore commands or as UBX messages. The protocol in g_interfaceMode picks the dialect, and one
 * without setup commands gets nothing. Within a dialect, the model and active channel count in
 * g_receiverIdentity pick the commands, so the identity has to be filled in before setup runs. The
 * full setup includes the time setup; the timing and position setups also work alone and read the
 * host's settings afresh. m_traim and the remembered pulse settings carry what was last chosen
 * from one call to the next.
 */
#include "receiver/ReceiverConfiguration.h"

#include "platform/base/TimeConversions.h"
#include "platform/system/SystemTime.h"
#include "receiver/ReceiverIdentity.h"
#include "receiver/ReceiverState.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace {

// Builds a command one byte per unit: Oncore numbers big-endian, UBX numbers little-endian.
class Units {
public:
    Units() = default;
    explicit Units(std::u16string start) : m_text(std::move(start)) {}
    Units& Byte(unsigned value) {
        // Only the low eight bits go in, one per char16_t unit. Be and Le rely on this to peel
        // bytes off a shifted number without masking it themselves.
        m_text.push_back(static_cast<char16_t>(value & 0xFF));
        return *this;
    }
    // Writes the lowest `width` bytes, highest first. The unsigned cast keeps a negative number in
    // two's complement: 10 in two bytes becomes 00 0A, and -1 becomes FF FF. Higher bytes that do
    // not fit are dropped.
    Units& Be(std::int64_t value, int width) {
        for (int i = width - 1; i >= 0; --i) {
            Byte(static_cast<unsigned>(static_cast<std::uint64_t>(value) >> (8 * i)));
        }
        return *this;
    }
    // The same bytes as Be in the opposite order: 48 in two bytes becomes 30 00.
    Units& Le(std::int64_t value, int width) {
        for (int i = 0; i < width; ++i) {
            Byte(static_cast<unsigned>(static_cast<std::uint64_t>(value) >> (8 * i)));
        }
        return *this;
    }
    Units& Zeros(int count) {
        m_text.append(static_cast<std::size_t>(count), u'\0');
        return *this;
    }
    const std::u16string& Text() const { return m_text; }
    operator CString() const { return CString(m_text); }

private:
    std::u16string m_text;
};

// Starts a command with "@@" and the two letters of `id`, which must have at least two characters.
// Commands differing only in letter case are different commands. No checksum or line end is added
// here.
Units Oncore(const char* id) {
    Units u(u"@@");
    u.Byte(static_cast<BYTE>(id[0])).Byte(static_cast<BYTE>(id[1]));
    return u;
}

bool IsM8Model(int model) {
    return ReceiverModel(model).family == ReceiverFamily::kWqtM8;
}

// Truncation toward zero into a signed 32-bit number.
std::int32_t Trunc32(double value) {
    // The step through 64 bits keeps the conversion defined for a double somewhat outside the
    // 32-bit range; only the narrowing then cuts it to 32 bits.
    return static_cast<std::int32_t>(static_cast<std::int64_t>(std::trunc(value)));
}

} // namespace

CString OncoreCommand(const char* id, std::initializer_list<BYTE> bytes) {
    Units u = Oncore(id);
    for (BYTE b : bytes) {
        u.Byte(b);
    }
    return u;
}

// Puts the two sync bytes, class, id and a two-byte length before the payload; no checksum is
// added here. The length counts units, so it is right only when each payload unit holds one byte,
// as Units makes them.
CString UbxCommand(BYTE cls, BYTE id, const std::u16string& payload) {
    Units u;
    u.Byte(0xB5).Byte(0x62).Byte(cls).Byte(id).Le(static_cast<std::int64_t>(payload.size()), 2);
    return CString(u.Text() + payload);
}

CString UbxPortConfiguration(DWORD baudRate) {
    Units p;
    p.Byte(1)
        .Byte(0)
        .Le(0, 2)
        .Le(0x000008C0, 4)
        .Le(baudRate, 4)
        .Le(0x0003, 2)
        .Le(0x0003, 2)
        .Le(0, 2)
        .Le(0, 2);
    return UbxCommand(0x06, 0x00, p.Text());
}

// Converts latitude and longitude in degrees and a height in metres to earth-centred X, Y and Z in
// centimetres. The height must be above the WGS84 ellipsoid, not above sea level. Latitude,
// longitude and height all 0 give 637813700, 0, 0.
void EarthCentredCm(double latitude, double longitude, double height, LONG xyz[3]) {
    constexpr double kRadiansPerDegree = 3.1415926535 / 180.0;
    constexpr double a = 6378137.0;
    constexpr double e2 = 0.0066943799901413165;
    const double phi = latitude * kRadiansPerDegree;
    const double lambda = longitude * kRadiansPerDegree;
    // The ellipsoid's radius of curvature across the meridian at this latitude. Z below scales it
    // by 0.9933056200098587, which is 1 - e2, so that number must change together with e2.
    const double n = a / std::sqrt(1.0 - e2 * std::sin(phi) * std::sin(phi));
    xyz[0] = Trunc32((n + height) * std::cos(phi) * std::cos(lambda) * 100.0);
    xyz[1] = Trunc32((n + height) * std::cos(phi) * std::sin(lambda) * 100.0);
    xyz[2] = Trunc32((n * 0.9933056200098587 + height) * std::sin(phi) * 100.0);
}

// Makes a 48-byte aiding payload with the GPS week and the milliseconds into it. One week and one
// second after the GPS epoch in UTC, with an offset of 18, gives 604819 GPS seconds: week 1 and
// 19000 ms. A clock set before the epoch is held at 0, so neither field takes a negative second
// count.
CString UbxTimeAiding(LONGLONG utcSeconds, int milliseconds, LONG gpsUtcOffsetSec) {
    constexpr LONGLONG kGpsEpoch = 315964800; // 1980-01-06 as seconds since 1970
    constexpr LONGLONG kWeek = 604800;
    // The receiver counts GPS time, which runs ahead of UTC by the leap seconds since 1980.
    const LONGLONG gpsSeconds = std::max<LONGLONG>(utcSeconds - kGpsEpoch + gpsUtcOffsetSec, 0);
    Units p;
    p.Zeros(18)
        .Le(gpsSeconds / kWeek, 2)
        .Le((gpsSeconds % kWeek) * 1000 + milliseconds, 4)
        .Zeros(4)
        .Le(kPcTimeAccuracyMs, 4) // tAccMs; tAccNs stays 0
        .Zeros(12)
        .Le(0x00000002, 4); // time valid
    return UbxCommand(0x0B, 0x01, p.Text());
}

// Uses the same 48-byte message as the time aiding, with the other fields zero and different valid
// flags. Angles go in ten-millionths of a degree: 47.5 becomes 475000000, and even 180 degrees
// fits in 32 signed bits.
CString UbxPositionAiding(const ReferencePosition& position) {
    Units p;
    p.Le(Trunc32(position.latitude * 10000000.0), 4)
        .Le(Trunc32(position.longitude * 10000000.0), 4)
        .Le(Trunc32(position.heightWgs84 * 100.0), 4) // centimetres
        .Zeros(32)
        .Le(0x00000021, 4); // position valid, given as latitude, longitude and altitude
    return UbxCommand(0x0B, 0x01, p.Text());
}

// The time must be UTC: the time setup sends any local offset separately and turns this time into
// GPS time.
void ReceiverSetupHost::GetPcTimeUtc(SYSTEMTIME& time) {
    GetSystemTime(&time);
}

void ReceiverConfiguration::Send(const CString& command) {
    SendGpsCommand(m_host, command);
}

BOOL ReceiverConfiguration::SendAndWait(const CString& command) {
    return SendGpsCommandAndWait(m_host, command);
}

// Despite its name this only builds the command from m_traim; the caller sends it. Above 8
// channels just the lead byte goes in, so the alarm limit and pulse control need commands of their
// own there. Below 8 and at exactly 8 channels the data are the same 15 bytes under different ids.
CString ReceiverConfiguration::SendTraimSetup(int channels) const {
    if (channels > 8) {
        return Oncore("Hn").Byte(m_traim.leadByte);
    }
    Units u = Oncore(channels < 8 ? "Bn" : "En");
    u.Byte(m_traim.leadByte).Byte(m_traim.on).Be(m_traim.alarmLimit, 2).Byte(m_traim.ppsControl);
    for (BYTE b : {0, 0, 1, 0, 0, 0, 0, 0, 0, 0}) {
        u.Byte(b);
    }
    return u;
}

void ReceiverConfiguration::SendReceiverSetup() {
    const SetupCommands setup = g_interfaceMode.Protocol().setup;
    const ReceiverParameters p = m_host.GetReceiverParameters();
    if (setup == SetupCommands::Oncore) {
        SendOncoreReceiverSetup(p);
    } else if (setup == SetupCommands::Ublox) {
        SendUbloxReceiverSetup(p);
    }
}

void ReceiverConfiguration::SendOncoreReceiverSetup(const ReceiverParameters& p) {
    ReceiverIdentity& id = g_receiverIdentity;
    // The active channel count is settled first because the command choices below depend on it.
    // Displays are cleared only when the count really changes, so repeating the setup with the
    // same mode leaves them alone.
    if (p.sixChannelMode && id.activeChannels != 6) {
        id.activeChannels = 6;
        m_host.ClearReceiverDisplays();
        m_host.AddStatusText(u", PVT6 Mode");
    } else if (!p.sixChannelMode && id.activeChannels != id.nativeChannels) {
        id.activeChannels = id.nativeChannels;
        m_host.ClearReceiverDisplays();
        m_host.RemoveStatusText(u", PVT6 Mode");
    }
    SendTimeSetup();

    // Remembers the pulse settings being sent; the UBX setup compares against these fields to
    // decide whether the timing must go out again.
    m_ppsRate100 = static_cast<BYTE>(p.pulseMode);
    m_ppsRateTicks = 0;
    Send(OncoreCommand("AP", {static_cast<BYTE>(p.pulseMode == 1 ? 1 : 0)}));
    m_ppsDurationSent = static_cast<BYTE>(p.ppsDuration);
    Send(OncoreCommand("Gc", {static_cast<BYTE>(p.ppsDuration == 1 ? 5 : 1)}));
    Send(OncoreCommand("Ag", {static_cast<BYTE>(p.elevationMask)}));

    const int channels = id.activeChannels;
    // With 12 or more channels one command carries the mode, with the settings' 1 and 2 swapped:
    // gpsMode 1 goes as 2, and 2 as 1. Otherwise each mode has its own switch, and both are sent
    // so that the one not chosen is turned off.
    if (channels >= 12) {
        Send(OncoreCommand("Gd", {static_cast<BYTE>(p.gpsMode == 1 ? 2 : p.gpsMode == 2 ? 1 : 0)}));
    } else {
        Send(OncoreCommand("At", {static_cast<BYTE>(p.gpsMode == 2 ? 1 : 0)}));
        Send(OncoreCommand("Av", {static_cast<BYTE>(p.gpsMode == 1 ? 1 : 0)}));
    }
    // In both correction settings 0 means on. Both at 0 send 3; ionospheric off and tropospheric
    // on sends 2.
    const bool iono = p.ionoCorrection == 0;
    const bool tropo = p.tropoCorrection == 0;
    Send(OncoreCommand("Aq", {static_cast<BYTE>((iono ? 1 : 0) | (tropo ? 2 : 0))}));
    // An M8 model takes these commands even with 12 channels; other receivers with 12 or more skip
    // them.
    if (channels < 12 || IsM8Model(id.model)) {
        Send(OncoreCommand("Ar", {static_cast<BYTE>(p.positionFixMode == 0 ? 1 : 0)}));
        Send(OncoreCommand("Ah", {static_cast<BYTE>(p.satelliteSelection == 0 ? 0 : 2)}));
        Send(OncoreCommand("Aj", {static_cast<BYTE>(p.geometry)}));
        Send(OncoreCommand("AB", {static_cast<BYTE>(p.applicationType)}));
        Send(OncoreCommand("AE", {static_cast<BYTE>(p.alignMessages ? 1 : 0)}));
    }
    Send(OncoreCommand("Bh", {static_cast<BYTE>(p.dgpsOutput ? p.dgpsRate : 0)}));
    // The setting marks enabled satellites while the command takes the opposite, hence the
    // inversion: a mask with all 32 bits set goes out as four zero bytes.
    Send(Oncore("Am").Byte(0).Be(static_cast<DWORD>(~p.satEnableMask), 4));
    Send(OncoreCommand("Hb", {0}));
    // The status messages asked for depend on the active count, not the model, so a receiver
    // switched to six channels is asked for the six-channel ones.
    if (channels < 8) {
        Send(OncoreCommand("Ba", {1}));
        Send(OncoreCommand("Bk", {1}));
    } else if (channels == 8) {
        SendAndWait(OncoreCommand("Ea", {1}));
        Send(OncoreCommand("Ek", {1}));
    } else if (channels >= 12) {
        Send(OncoreCommand("Ha", {1}));
    }
    if (IsM8Model(id.model)) {
        // One bit per satellite system: GPS and Galileo alone give 0x01 + 0x04 = 5.
        const unsigned bits = (p.satGps ? 0x01 : 0) | (p.satGlonass ? 0x02 : 0) | (p.satGalileo ? 0x04 : 0) |
                              (p.satBeidou ? 0x08 : 0) | (p.satQzss ? 0x10 : 0) | (p.satSbas ? 0x80 : 0);
        Send(OncoreCommand("Sc", {static_cast<BYTE>(bits)}));
    }

    // Starts again from the default TRAIM fields, dropping any limit an earlier timing setup left.
    // All three command forms are sent, then the one for the current channel count once more, this
    // time waiting for the answer.
    m_traim = TraimSetupFields{};
    Send(SendTraimSetup(6));
    Send(SendTraimSetup(8));
    Send(SendTraimSetup(12));
    SendAndWait(SendTraimSetup(g_receiverIdentity.activeChannels));
    m_decoded.showTraimStatusOnce = TRUE;
}

void ReceiverConfiguration::SendUbloxReceiverSetup(const ReceiverParameters& p) {
    static constexpr BYTE kDynamicModel[] = {8, 3, 0, 5, 2}; // air, handheld, land, marine, static
    // An application type outside the table falls back to 0 instead of reading past its end.
    const BYTE dynamic =
        p.applicationType >= 0 && p.applicationType < 5 ? kDynamicModel[p.applicationType] : BYTE{0};
    Units nav;
    // A negative elevation mask is raised to 0; -5 would otherwise go out as the byte 251. With
    // the 23 zeros the payload comes to 36 bytes.
    nav.Le(0x0007, 2).Byte(dynamic).Byte(3).Le(0, 4).Le(0, 4).Byte(
        static_cast<BYTE>(std::max(p.elevationMask, 0)));
    nav.Zeros(23);
    Send(UbxCommand(0x06, 0x24, nav.Text()));

    SendTimeSetup();

    // The timing message goes out only when the pulse mode or duration differs from the last one
    // sent. The duration has to be remembered here, as SendTimingSetup does not store it; without
    // that, each setup would send the timing again.
    if (p.pulseMode != m_ppsRate100 || p.ppsDuration != m_ppsDurationSent) {
        m_ppsRate100 = static_cast<BYTE>(p.pulseMode);
        m_ppsRateTicks = 0;
        m_ppsDurationSent = static_cast<BYTE>(p.ppsDuration);
        SendTimingSetup();
    }

    // Mode 2 sends the reference position as earth-centred centimetres. Modes 0 and 1 send the
    // same 28-byte message all zero, so no position from mode 2 remains in it. Another value sends
    // nothing.
    if (p.gpsMode == 2) {
        LONG xyz[3];
        const ReferencePosition ref = m_host.GetReferencePosition();
        EarthCentredCm(ref.latitude, ref.longitude, ref.heightWgs84, xyz);
        Units t;
        t.Le(2, 4).Le(xyz[0], 4).Le(xyz[1], 4).Le(xyz[2], 4).Le(2, 4).Le(0, 4).Le(0, 4);
        Send(UbxCommand(0x06, 0x1D, t.Text()));
    } else if (p.gpsMode == 0 || p.gpsMode == 1) {
        Send(UbxCommand(0x06, 0x1D, std::u16string(28, u'\0')));
    }

    struct Block {
        BYTE system, reserved, maximum;
        BOOL enabled;
        BYTE third;
    };
    // Each row becomes eight bytes. System 4 is sent as disabled whatever the parameters say.
    const Block blocks[] = {
        {0, 8, 16, p.satGps, 1},     {1, 1, 3, p.satSbas, 1}, {2, 0, 16, p.satGalileo, 0},
        {3, 8, 16, p.satBeidou, 1},  {4, 0, 16, FALSE, 1},    {5, 0, 3, p.satQzss, 1},
        {6, 8, 14, p.satGlonass, 1},
    };
    Units gnss;
    // The 7 is the number of blocks and must follow the table above if a row is added or removed;
    // the payload is then 4 + 7 * 8 = 60 bytes.
    gnss.Byte(0).Byte(0).Byte(0x20).Byte(7);
    for (const Block& b : blocks) {
        gnss.Byte(b.system).Byte(b.reserved).Byte(b.maximum).Byte(0);
        gnss.Byte(b.enabled ? 1 : 0).Byte(0).Byte(b.third).Byte(1);
    }
    Send(UbxCommand(0x06, 0x3E, gnss.Text()));
}

// Sends the pulse offset, the cable delay and the TRAIM settings. The model's new-timing flag is
// tested before the protocol, so it decides first how the offset is sent. Each Oncore offset is
// also stored in the host's GPS time just before its command goes out.
void ReceiverConfiguration::SendTimingSetup() {
    const SetupCommands setup = g_interfaceMode.Protocol().setup;
    if (setup == SetupCommands::None) {
        return;
    }
    const ReceiverParameters p = m_host.GetReceiverParameters();
    const TimingAdjustments t = m_host.GetTimingAdjustments();
    const ReceiverIdentity& id = g_receiverIdentity;
    const std::int32_t utc = Trunc32(t.utcCorrection);
    // totalLate is in microseconds; this is the whole offset in nanoseconds, with full seconds
    // taken off. 1500000.25 gives 1500000250 and then 500000250.
    const auto offsetNs =
        static_cast<std::int32_t>(static_cast<std::int64_t>(t.totalLate * 1000.0 + 0.5) % 1000000000);

    if (ReceiverModel(id.model).Has(kNewTimingCommands)) {
        m_host.GpsTimeSetEpochOffset(0);
        m_host.GpsTimeSetPpsOffset(static_cast<ULONG>(offsetNs));
        Send(Oncore("Ay").Be(offsetNs, 4));
        m_host.GpsTimeSetCableDelay(static_cast<ULONG>(utc));
        Send(Oncore("Az").Be(utc, 4));
    } else if (setup == SetupCommands::Ublox) {
        m_ppsRate100 = static_cast<BYTE>(p.pulseMode);
        m_ppsRateTicks = 0;
        const DWORD frequency = p.pulseMode == 0 ? 1 : 100;
        const DWORD ratio = p.ppsDuration == 0 ? 0x33333333u : 0x0001F751u;
        Units tp;
        tp.Byte(1).Byte(1).Le(0, 2).Le(0, 2).Le(0, 2);
        tp.Le(frequency, 4).Le(frequency, 4).Le(ratio, 4).Le(ratio, 4);
        // One signed field carries both corrections, with the lateness subtracted: a correction of
        // 50 ns and an offset of 2500 ns go out as -2450.
        tp.Le(static_cast<std::int32_t>(utc - offsetNs), 4).Le(0x000008EF, 4);
        m_host.SleepMs(10);
        Send(UbxCommand(0x06, 0x31, tp.Text()));
        m_host.SleepMs(10);
    } else {
        // Older commands split the offset into whole milliseconds and a nanosecond rest. 2500.25
        // microseconds gives 2 ms for the first command and 500250 ns for the second; the
        // milliseconds wrap at 1000.
        const auto ms = static_cast<std::int64_t>(t.totalLate * 0.001);
        const auto epoch = static_cast<std::int32_t>(ms % 1000);
        const auto ns = static_cast<std::int32_t>(
            static_cast<std::int64_t>((t.totalLate - static_cast<double>(ms) * 1000.0) * 1000.0 + 0.5));
        m_host.GpsTimeSetEpochOffset(epoch);
        Send(Oncore("Ax").Be(epoch, 2));
        m_host.GpsTimeSetPpsOffset(static_cast<ULONG>(ns));
        Send(Oncore("Ay").Be(ns, 4));
        m_host.GpsTimeSetCableDelay(static_cast<ULONG>(utc));
        SendAndWait(Oncore("Az").Be(utc, 4));
    }

    const bool shortPulse = p.ppsDuration == 1;
    if (id.hasTraim) {
        if (t.traimLimit > 0) {
            m_traim.on = 1;
            // The limit goes in steps of 100, rounded down: 1050 becomes 10.
            m_traim.alarmLimit = static_cast<WORD>(static_cast<std::int64_t>(t.traimLimit * 0.01) & 0xFFFF);
            // A short pulse adds 4 to the control value, and conditioning the pulse on TRAIM turns
            // 1 into 3, or 5 into 7.
            m_traim.ppsControl = t.traimConditioned ? (shortPulse ? 7 : 3) : (shortPulse ? 5 : 1);
        } else {
            m_traim.on = 0;
            m_traim.alarmLimit = 10;
            m_traim.ppsControl = 1;
        }
        m_decoded.showTraimStatusOnce = TRUE;
        Send(SendTraimSetup(id.activeChannels));
        // The twelve-channel TRAIM command carries no switch or limit, so these models get them
        // separately. The clamp writes back to m_traim, so the stored limit matches the one sent:
        // a setting of 100 gives 1 and is raised to 3.
        if (IsTwelveChannelModel(id.model)) {
            Send(OncoreCommand("Gc", {m_traim.ppsControl}));
            Send(OncoreCommand("Ge", {m_traim.on}));
            m_traim.alarmLimit = std::clamp<WORD>(m_traim.alarmLimit, 3, 10000);
            Send(Oncore("Gf").Be(m_traim.alarmLimit, 2));
        }
    } else if (IsTwelveChannelModel(id.model)) {
        // Without TRAIM the conditioned values are 2 and 6 instead of 3 and 7; the unconditioned
        // ones stay 1 and 5.
        const BYTE control = t.traimConditioned ? (shortPulse ? 6 : 2) : (shortPulse ? 5 : 1);
        Send(OncoreCommand("Gc", {control}));
    }
}

void ReceiverConfiguration::SendTimeSetup() {
    const SetupCommands setup = g_interfaceMode.Protocol().setup;
    SYSTEMTIME now{};
    if (setup == SetupCommands::Oncore) {
        Send(OncoreCommand("Aw", {1}));
        // The clock is read after the first command has been sent, so that send does not age the
        // time. Date and time come from this one reading and so agree even around midnight.
        m_host.GetPcTimeUtc(now);
        Units time;
        time.Byte(now.wHour).Byte(now.wMinute).Byte(now.wSecond);
        Units date;
        date.Byte(now.wMonth).Byte(now.wDay).Be(now.wYear, 2);
        Units offset;
        if (m_host.GetReceiverParameters().gpsRxOnLocalTime) {
            const int bias = m_host.GetTimeZoneBiasMin();
            const int magnitude = std::abs(bias);
            // The sign byte is 0xFF for a bias of zero or more, then come hours and minutes of its
            // size: 300 gives FF 05 00, and -330 gives 00 05 1E.
            offset.Byte(bias >= 0 ? 0xFF : 0x00).Byte(static_cast<unsigned>(magnitude / 60));
            offset.Byte(static_cast<unsigned>(magnitude % 60));
            m_host.AddStatusText(u", Local Time Mode");
        } else {
            offset.Zeros(3);
            m_host.RemoveStatusText(u", Local Time Mode");
        }
        // Twelve-channel models take date, time and offset in one command, in that order; the
        // others need three separate ones.
        if (IsTwelveChannelModel(g_receiverIdentity.model)) {
            Send(CString(Oncore("Gb").Text() + date.Text() + time.Text() + offset.Text()));
        } else {
            Send(CString(Oncore("Aa").Text() + time.Text()));
            Send(CString(Oncore("Ab").Text() + offset.Text()));
            Send(CString(Oncore("Ac").Text() + date.Text()));
        }
    } else if (setup == SetupCommands::Ublox) {
        m_host.GetPcTimeUtc(now);
        const LONGLONG seconds = DaysFromCivil(now.wYear, now.wMonth, now.wDay) * 86400 + now.wHour * 3600 +
                                 now.wMinute * 60 + now.wSecond;
        // The leap-second offset the receiver reported is preferred; until a positive one has been
        // decoded, the built-in value stands in.
        const LONG leapSeconds = m_decoded.gpsUtcOffsetSec;
        Send(
            UbxTimeAiding(seconds, now.wMilliseconds, leapSeconds > 0 ? leapSeconds : kKnownGpsUtcOffsetSec));
    }
}

void ReceiverConfiguration::SendPositionSetup() {
    const SetupCommands setup = g_interfaceMode.Protocol().setup;
    if (setup == SetupCommands::Ublox) {
        Send(UbxPositionAiding(m_host.GetReferencePosition()));
        return;
    }
    if (setup != SetupCommands::Oncore) {
        return;
    }
    const ReferencePosition ref = m_host.GetReferencePosition();
    const int gpsMode = m_host.GetReceiverParameters().gpsMode;
    const ReceiverIdentity& id = g_receiverIdentity;
    // Oncore angles go in thousandths of an arc second: 47.5 degrees becomes 171000000.
    const std::int32_t latitude = Trunc32(ref.latitude * 3600000.0);
    const std::int32_t longitude = Trunc32(ref.longitude * 3600000.0);
    // Height in centimetres, held between -1000 m and 18000 m.
    const auto height = static_cast<std::int32_t>(
        std::clamp<std::int64_t>(static_cast<std::int64_t>(ref.heightWgs84 * 100.0), -100000, 1800000));
    // Goes by the active channel count, while the choice of position command goes by the model;
    // six-channel mode makes the two differ. The mode is set to 0 before the new coordinates and
    // put back after them, with the same swap of 1 and 2 as in the receiver setup. Leaving out the
    // last step would leave the receiver in mode 0.
    const bool positionControl = gpsMode > 0 && id.activeChannels >= 12;
    if (positionControl) {
        Send(OncoreCommand("Gd", {0}));
    }
    if (IsTwelveChannelModel(id.model)) {
        Send(Oncore("Ga").Be(latitude, 4).Be(longitude, 4).Be(height, 4).Byte(0));
    } else {
        Send(Oncore("Ad").Be(latitude, 4));
        Send(Oncore("Ae").Be(longitude, 4));
        Send(Oncore("Af").Be(height, 4).Byte(0));
    }
    // The same coordinates go out again in these two commands for each Oncore model, whichever
    // form was used above.
    Send(Oncore("As").Be(latitude, 4).Be(longitude, 4).Be(height, 4).Byte(0));
    Send(Oncore("Au").Be(height, 4).Byte(0));
    if (positionControl) {
        Send(OncoreCommand("Gd", {static_cast<BYTE>(gpsMode == 1 ? 2 : 1)}));
    }
}
