/*
 * Plays a receiver that speaks UBX and NMEA: it answers the program's commands and, each second,
 * sends the messages whose turn it is. HandleBytes gathers input, ParseFrames cuts checked frames
 * out of it, and Execute answers polls or passes configuration to ExecuteCfg. That changes the
 * message rates, the stored settings and the two protocol masks, which HandleSecond and
 * ProtocolState read later. Build serves both polls and the output of each second, so the two
 * agree. The payload functions append fields in wire order, so the order and width of their calls
 * are the message layout.
 */
#include "tools/simulator/UbxEngine.h"

#include "tools/simulator/NmeaSentences.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <iterator>
#include <memory>

namespace receiversim {

namespace {

constexpr std::uint8_t kNav = 0x01, kAck = 0x05, kCfg = 0x06, kMon = 0x0A, kAid = 0x0B, kTim = 0x0D,
                       kNmea = 0xF0;

// Class in the high byte, id in the low one: NAV-TIMEUTC is 0x0121. It is constexpr because Build
// uses it in case labels.
constexpr std::uint16_t Key(std::uint8_t cls, std::uint8_t id) {
    return static_cast<std::uint16_t>(cls << 8 | id);
}

// Everything the receiver can send each second, in the order it sends it.
constexpr std::uint16_t kOutputs[] = {
    Key(kNav, 0x02),  Key(kNav, 0x03),  Key(kNav, 0x04),  Key(kNav, 0x20),  Key(kNav, 0x21),
    Key(kNav, 0x30),  Key(kMon, 0x09),  Key(kTim, 0x01),  Key(kNmea, 0x00), Key(kNmea, 0x01),
    Key(kNmea, 0x02), Key(kNmea, 0x03), Key(kNmea, 0x04), Key(kNmea, 0x05), Key(kNmea, 0x08),
};

// Null for an id without a sentence. HandleSecond passes the result on unchecked, so an NMEA entry
// added to kOutputs needs its case here too.
const char* NmeaKind(std::uint8_t id) {
    switch (id) {
    case 0x00:
        return "GGA";
    case 0x01:
        return "GLL";
    case 0x02:
        return "GSA";
    case 0x03:
        return "GSV";
    case 0x04:
        return "RMC";
    case 0x05:
        return "VTG";
    case 0x08:
        return "ZDA";
    default:
        return nullptr;
    }
}

std::string MessageName(std::uint8_t cls, std::uint8_t id) {
    static const std::map<std::uint16_t, const char*> kNames = {
        {Key(kNav, 0x02), "NAV-POSLLH"},  {Key(kNav, 0x03), "NAV-STATUS"},  {Key(kNav, 0x04), "NAV-DOP"},
        {Key(kNav, 0x20), "NAV-TIMEGPS"}, {Key(kNav, 0x21), "NAV-TIMEUTC"}, {Key(kNav, 0x30), "NAV-SVINFO"},
        {Key(kAck, 0x00), "ACK-NAK"},     {Key(kAck, 0x01), "ACK-ACK"},     {Key(kCfg, 0x00), "CFG-PRT"},
        {Key(kCfg, 0x01), "CFG-MSG"},     {Key(kCfg, 0x09), "CFG-CFG"},     {Key(kCfg, 0x13), "CFG-ANT"},
        {Key(kCfg, 0x1D), "CFG-TMODE"},   {Key(kCfg, 0x24), "CFG-NAV5"},    {Key(kCfg, 0x31), "CFG-TP5"},
        {Key(kCfg, 0x3E), "CFG-GNSS"},    {Key(kMon, 0x04), "MON-VER"},     {Key(kMon, 0x09), "MON-HW"},
        {Key(kAid, 0x01), "AID-INI"},     {Key(kAid, 0x02), "AID-HUI"},     {Key(kTim, 0x01), "TIM-TP"},
    };
    const auto it = kNames.find(Key(cls, id));
    if (it != kNames.end()) {
        return it->second;
    }
    // A message without a name shows as its two hex bytes, such as "06 3D".
    char text[16];
    std::snprintf(text, sizeof text, "%02X %02X", static_cast<unsigned>(cls), static_cast<unsigned>(id));
    return text;
}

// Payload lengths of the CFG messages the receiver takes (0: any length is accepted).
bool CfgLengthOk(std::uint8_t id, std::size_t length) {
    // An id that is not listed is refused at any length, and ExecuteCfg then answers with a NAK.
    // PRT and MSG are handled before this check.
    switch (id) {
    case 0x04: // RST
        return length == 4;
    case 0x07: // TP
        return length == 20;
    case 0x08: // RATE
        return length == 6;
    case 0x09: // CFG
        return length == 12 || length == 13;
    case 0x13: // ANT
        return length == 4;
    case 0x1D: // TMODE
    case 0x3D: // TMODE2
        return length == 28;
    case 0x24: // NAV5
        return length == 36;
    case 0x31: // TP5
        return length == 32;
    case 0x3E: // GNSS
        // A header of 4 bytes and then blocks of 8: lengths 4, 12 and 20 pass, 16 does not.
        return length >= 4 && (length - 4) % 8 == 0;
    case 0x71: // TMODE3
        return length == 40;
    default:
        return false;
    }
}

// Fills a field of fixed width: shorter text is padded with zeros, longer text is cut, and text of
// the full width has no zero after it.
void PutText(Bytes& out, const std::string& text, std::size_t width) {
    for (std::size_t i = 0; i < width; ++i) {
        out.push_back(i < text.size() ? static_cast<std::uint8_t>(text[i]) : 0);
    }
}

// The cast keeps the two's complement bits, so -3 in four bytes goes out as FD FF FF FF.
void PutI(Bytes& out, std::int64_t value, int width) {
    PutLe(out, static_cast<std::uint64_t>(value), width);
}

} // namespace

UbxEngine::UbxEngine(const EngineOptions& options, const UbxOptions& ubx)
    : ReceiverEngine(options), ubx_(ubx) {
    // The starting set is either five NMEA sentences or six UBX messages at one a second. A
    // message left out counts as rate 0 until CFG-MSG turns it on.
    if (ubx_.nmeaAtStart) {
        for (std::uint8_t id : {0x00, 0x02, 0x03, 0x04, 0x08}) {
            rates_[Key(kNmea, id)] = 1;
        }
    } else {
        for (std::uint8_t id : {0x02, 0x03, 0x04, 0x21, 0x30}) {
            rates_[Key(kNav, id)] = 1;
        }
        rates_[Key(kMon, 0x09)] = 1;
    }
}

int UbxEngine::MessageRate(std::uint8_t cls, std::uint8_t id) const {
    // Looks up with find, since operator[] would add an entry and is not allowed in a const
    // method.
    const auto it = rates_.find(Key(cls, id));
    return it == rates_.end() ? 0 : it->second;
}

std::string UbxEngine::ProtocolState() const {
    bool ubx = false;
    bool nmea = false;
    for (const auto& [key, rate] : rates_) {
        if (rate > 0) {
            ((key >> 8) == kNmea ? nmea : ubx) = true;
        }
    }
    // A protocol counts only when some message of it has a rate and its output bit is set (1 for
    // UBX, 2 for NMEA). With rates for both and a mask of 1 the result is "ubx".
    ubx = ubx && (outProtocols_ & 1) != 0;
    nmea = nmea && (outProtocols_ & 2) != 0;
    return ubx && nmea ? "ubx+nmea" : ubx ? "ubx" : nmea ? "nmea" : "silent";
}

void UbxEngine::HandleBytes(ByteSpan bytes) {
    // A frame may arrive in pieces; what ParseFrames cannot finish stays in the buffer for the
    // next call.
    input_.insert(input_.end(), bytes.begin(), bytes.end());
    ParseFrames();
}

void UbxEngine::ParseFrames() {
    constexpr std::size_t kLongestPayload = 4096;
    while (true) {
        std::size_t start = 0;
        // Stops at the last byte even without a match, because a 0xB5 there may be the first half
        // of a sync pair whose 0x62 is still to come.
        while (start + 1 < input_.size() && !(input_[start] == 0xB5 && input_[start + 1] == 0x62)) {
            ++start;
        }
        if (start > 0) {
            // Text between frames: line ends after commands, or NMEA the receiver does not take.
            const Bytes skipped(input_.begin(), input_.begin() + static_cast<std::ptrdiff_t>(start));
            if (std::any_of(skipped.begin(), skipped.end(), [](auto b) { return b != '\r' && b != '\n'; })) {
                Note("<- " + Printable(skipped) + " (not UBX: ignored)");
            }
            input_.erase(input_.begin(), input_.begin() + static_cast<std::ptrdiff_t>(start));
        }
        // Six bytes hold the sync pair, class, id and the two length bytes; the length cannot be
        // read before that.
        if (input_.size() < 6 || input_[0] != 0xB5) {
            return;
        }
        const std::size_t length = static_cast<std::size_t>(GetLe(input_, 4, 2));
        // Such a length is taken as a chance match of the sync bytes. Without the limit the parser
        // could wait for up to 65535 bytes and hold back the real frames behind it.
        if (length > kLongestPayload) {
            input_.erase(input_.begin());
            continue;
        }
        // The 8 is the six bytes before the payload and the two checksum bytes after it.
        if (input_.size() < length + 8) {
            return;
        }
        const ByteSpan frame(input_.data(), length + 8);
        // The checksum covers class, id, length and payload but not the sync pair, hence the start
        // at 2 and the 4 extra bytes.
        const Fletcher f = FletcherOf(frame.subspan(2, length + 4));
        if (f.a != frame[length + 6] || f.b != frame[length + 7]) {
            Note("<- UBX frame with a bad checksum: ignored");
            // Only one byte is dropped, not the claimed frame, so a good frame that begins inside
            // it is still found.
            input_.erase(input_.begin());
            continue;
        }
        const std::uint8_t cls = frame[2];
        const std::uint8_t id = frame[3];
        // Copied because the erase below shifts the buffer that the frame view points into.
        const Bytes payload(frame.begin() + 6, frame.begin() + 6 + static_cast<std::ptrdiff_t>(length));
        input_.erase(input_.begin(), input_.begin() + static_cast<std::ptrdiff_t>(length + 8));
        Note("<- UBX " + MessageName(cls, id) + " (" + std::to_string(length) + " bytes)");
        // The frame is already consumed, so it is not tried again later. This also holds for
        // CFG-PRT: once it has cleared this bit, a further CFG-PRT is ignored as well.
        if ((inProtocols_ & 1) == 0) {
            Note("   UBX input is off: ignored");
            continue;
        }
        Execute(cls, id, payload);
    }
}

void UbxEngine::SendUbx(std::uint8_t cls, std::uint8_t id, const Bytes& payload) {
    Send(UbxFrame(cls, id, payload),
         "UBX " + MessageName(cls, id) + " (" + std::to_string(payload.size()) + " bytes)");
}

void UbxEngine::Ack(bool ok, std::uint8_t id) {
    // Only CFG messages are acknowledged, so the class is fixed. Accepting CFG-MSG (id 0x01) sends
    // B5 62 05 01 02 00 06 01 0F 38.
    SendUbx(kAck, ok ? 0x01 : 0x00, Bytes{kCfg, id});
}

void UbxEngine::Execute(std::uint8_t cls, std::uint8_t id, ByteSpan payload) {
    if (cls == kCfg) {
        ExecuteCfg(id, payload);
        return;
    }
    if (cls == kAid && id == 0x01) {
        return; // aiding is taken without an answer
    }
    Bytes answer;
    // An empty payload is a poll. It is answered whatever the message's rate or the output mask
    // says; both apply only to the output of each second.
    if (payload.empty() && Build(cls, id, answer)) {
        SendUbx(cls, id, answer);
    } else if (payload.empty() && cls == kMon && id == 0x04) {
        SendUbx(cls, id, MonVer());
    } else if (payload.empty() && cls == kAid && id == 0x02) {
        SendUbx(cls, id, AidHui());
    } else {
        Note("   no answer");
    }
}

void UbxEngine::ExecuteCfg(std::uint8_t id, ByteSpan payload) {
    const std::size_t n = payload.size();
    if (id == 0x00) { // PRT
        // An empty payload or a lone port number asks for the settings; the number is not looked
        // at, and the answer describes port 1.
        if (n <= 1) {
            SendUbx(kCfg, id, PortConfig());
            Ack(true, id);
            return;
        }
        if (n != 20) {
            Ack(false, id);
            return;
        }
        // The acknowledgement leaves at the old settings; the port changes after it.
        Ack(true, id);
        // Port 1 is the simulated line. Settings for another port are acknowledged but change
        // nothing.
        if (payload[0] != 1) {
            return;
        }
        const auto mode = static_cast<std::uint32_t>(GetLe(payload, 4, 4));
        LineSettings line = Line();
        line.baud = static_cast<std::uint32_t>(GetLe(payload, 8, 4));
        // Mode 0x08D0 has 3 in bits 6-7, so 5 + 3 = 8 data bits, 4 in bits 9-11, so no parity, and
        // 0 in bits 12-13, so one stop bit.
        line.dataBits = static_cast<std::uint8_t>(5 + ((mode >> 6) & 3));
        const unsigned parity = (mode >> 9) & 7;
        line.parity = parity == 0 ? Parity::Even : parity == 1 ? Parity::Odd : Parity::None;
        line.stopBits = ((mode >> 12) & 3) == 2 ? 2 : 1;
        inProtocols_ = static_cast<std::uint16_t>(GetLe(payload, 12, 2));
        outProtocols_ = static_cast<std::uint16_t>(GetLe(payload, 14, 2));
        if (line.baud == 0) {
            Note("   rate 0: port left as it was");
            return;
        }
        SwitchLine(line);
        return;
    }
    if (id == 0x01) { // MSG
        if (n < 2) {
            Ack(false, id);
            return;
        }
        const std::uint16_t key = Key(payload[0], payload[1]);
        if (n == 2) {
            // Class and id, then a rate for each of six ports. Port 1 sits at index 2 + 1 = 3, and
            // the others read 0. After 01 21 05, the poll 01 21 returns 01 21 00 05 00 00 00 00.
            Bytes answer{payload[0], payload[1], 0, 0, 0, 0, 0, 0};
            answer[3] = static_cast<std::uint8_t>(MessageRate(payload[0], payload[1]));
            SendUbx(kCfg, id, answer);
            Ack(true, id);
        } else if (n == 3 || n == 8) {
            // Any class and id is stored, but HandleSecond sends only what kOutputs lists. Rate 0
            // turns a message off.
            rates_[key] = payload[n == 3 ? 2 : 3]; // the current port, or UART 1 of the six
            Ack(true, id);
        } else {
            Ack(false, id);
        }
        return;
    }
    // Returns the last accepted payload byte for byte. With nothing stored, the poll falls through
    // to the length check, which no empty payload passes, and gets a NAK.
    if (n == 0 && cfg_.count(id) != 0) {
        SendUbx(kCfg, id, cfg_[id]);
        Ack(true, id);
        return;
    }
    if (!CfgLengthOk(id, n)) {
        Ack(false, id);
        return;
    }
    // Kept without being interpreted: it changes neither the rates nor the line.
    cfg_[id] = Bytes(payload.begin(), payload.end());
    Ack(true, id);
}

// The reverse of the decoding in ExecuteCfg, and 20 bytes long as that expects. 8 data bits, no
// parity and 1 stop bit give 0xC0 + 0x10 + 0x800 = 0x08D0.
Bytes UbxEngine::PortConfig() const {
    const LineSettings& line = Line();
    std::uint32_t mode = static_cast<std::uint32_t>((line.dataBits - 5) & 3) << 6 | 0x10;
    mode |= (line.parity == Parity::Even ? 0u : line.parity == Parity::Odd ? 1u : 4u) << 9;
    mode |= (line.stopBits == 2 ? 2u : 0u) << 12;
    Bytes out{1, 0};
    PutLe(out, 0, 2);
    PutLe(out, mode, 4);
    PutLe(out, line.baud, 4);
    PutLe(out, inProtocols_, 2);
    PutLe(out, outProtocols_, 2);
    PutLe(out, 0, 4);
    return out;
}

void UbxEngine::HandleSecond() {
    const int n = SecondsRun();
    std::unique_ptr<NmeaSentences> nmea;
    const CalendarTime t = ToCalendar(ReportedTime());
    // Walks the table and not the rates, so the sending order stays the same however the program
    // turned messages on.
    for (std::uint16_t key : kOutputs) {
        const auto cls = static_cast<std::uint8_t>(key >> 8);
        const auto id = static_cast<std::uint8_t>(key & 0xFF);
        const int rate = MessageRate(cls, id);
        // A rate is a number of seconds between messages: 5 sends when the count is 5, 10, 15. The
        // test for 0 must come first, or the remainder would divide by zero.
        if (rate <= 0 || n % rate != 0) {
            continue;
        }
        if (cls == kNmea) {
            if ((outProtocols_ & 2) == 0) {
                continue;
            }
            // Made at the first sentence due and shared by the rest, so they all describe the same
            // second; a second without NMEA makes none.
            if (!nmea) {
                nmea = std::make_unique<NmeaSentences>(t, Options(), Sky(), HasTime());
            }
            for (const std::string& sentence : nmea->ByName(NmeaKind(id))) {
                Send(sentence);
            }
            continue;
        }
        Bytes payload;
        if ((outProtocols_ & 1) != 0 && Build(cls, id, payload)) {
            SendUbx(cls, id, payload);
        }
    }
}

// False, with the payload untouched, for a message it does not make. A UBX entry added to kOutputs
// needs a case here, or it is silently skipped.
bool UbxEngine::Build(std::uint8_t cls, std::uint8_t id, Bytes& payload) const {
    switch (Key(cls, id)) {
    case Key(kNav, 0x02):
        payload = NavPosLlh();
        return true;
    case Key(kNav, 0x03):
        payload = NavStatus();
        return true;
    case Key(kNav, 0x04):
        payload = NavDop();
        return true;
    case Key(kNav, 0x20):
        payload = NavTimeGps();
        return true;
    case Key(kNav, 0x21):
        payload = NavTimeUtc();
        return true;
    case Key(kNav, 0x30):
        payload = NavSvInfo();
        return true;
    case Key(kMon, 0x09):
        payload = MonHw();
        return true;
    case Key(kTim, 0x01):
        payload = TimTp();
        return true;
    default:
        return false;
    }
}

std::uint32_t UbxEngine::Tow() const {
    // Time of week in ms, counted in GPS time, which is ahead of UTC by the leap seconds. Monday
    // 00:00:00 UTC with 18 of them is 86,418 s, so 86,418,000. A whole week is 604,800,000 and
    // fits in 32 bits.
    return static_cast<std::uint32_t>(ToGpsTime(ReportedTime(), Options().leapSeconds).towNanos / 1'000'000);
}

Bytes UbxEngine::NavPosLlh() const {
    const EngineOptions& o = Options();
    Bytes out;
    PutLe(out, Tow(), 4);
    // Longitude goes before latitude, in units of 1e-7 degree: 8.5 becomes 85,000,000, and even
    // 180 degrees fits in a signed 32-bit field. Heights go from metres to mm.
    PutI(out, std::llround(o.longitude * 1e7), 4);
    PutI(out, std::llround(o.latitude * 1e7), 4);
    PutI(out, std::llround(o.heightEllipsoid * 1000.0), 4);
    PutI(out, std::llround(o.heightMsl * 1000.0), 4);
    PutLe(out, 1500, 4); // horizontal accuracy, mm
    PutLe(out, 2500, 4); // vertical accuracy, mm
    return out;
}

Bytes UbxEngine::NavStatus() const {
    Bytes out;
    PutLe(out, Tow(), 4);
    // Four satellites are the least for a 3-D fix, as the clock error is a fourth unknown. The
    // flags below use the same limit.
    out.push_back(UsedCount() >= 4 ? 3 : 0);       // 3-D fix
    // Fix OK, week and time of week set; nothing without time.
    out.push_back(!HasTime() ? 0x00 : UsedCount() >= 4 ? 0x0D : 0x0C);
    out.push_back(0);                              // fix status
    out.push_back(0);                              // flags 2
    PutLe(out, 28'000, 4);                         // time to first fix, ms
    // Counts from a minute before the first second, so the up time is always past the 28 s to the
    // first fix. Five seconds run give 65,000.
    PutLe(out, static_cast<std::uint64_t>(SecondsRun()) * 1000 + 60'000, 4); // since start-up, ms
    return out;
}

Bytes UbxEngine::NavDop() const {
    Bytes out;
    PutLe(out, Tow(), 4);
    for (double dop :
         {Dops::geometric, Dops::position, Dops::time, Dops::vertical, Dops::horizontal, 0.8, 0.6}) {
        // Sent in hundredths and rounded, so that 0.6 becomes 60 even if the product falls just
        // below it. The last two values are north and east.
        PutLe(out, static_cast<std::uint64_t>(std::llround(dop * 100)), 2);
    }
    return out;
}

Bytes UbxEngine::NavTimeGps() const {
    const GpsTime g = ToGpsTime(ReportedTime(), Options().leapSeconds);
    Bytes out;
    // The time is split into whole ms and the ns left over: 86,418,000,000,250 ns go out as
    // 86,418,000 and 250.
    PutLe(out, static_cast<std::uint64_t>(g.towNanos / 1'000'000), 4);
    PutI(out, g.towNanos % 1'000'000, 4); // fraction of the ms, ns
    PutI(out, g.week, 2);
    out.push_back(static_cast<std::uint8_t>(Options().leapSeconds));
    out.push_back(HasTime() ? 0x07 : 0x00);
    PutLe(out, 20, 4);
    return out;
}

Bytes UbxEngine::NavTimeUtc() const {
    // The calendar fields are UTC while Tow counts GPS time; both start from ReportedTime, so they
    // name the same instant.
    const CalendarTime t = ToCalendar(ReportedTime());
    Bytes out;
    PutLe(out, Tow(), 4);
    PutLe(out, 20, 4); // time accuracy, ns
    PutI(out, t.nanos, 4);
    PutLe(out, static_cast<std::uint64_t>(t.year), 2);
    out.push_back(static_cast<std::uint8_t>(t.month));
    out.push_back(static_cast<std::uint8_t>(t.day));
    out.push_back(static_cast<std::uint8_t>(t.hour));
    out.push_back(static_cast<std::uint8_t>(t.minute));
    out.push_back(static_cast<std::uint8_t>(t.second));
    out.push_back(HasTime() ? 0x07 : 0x00); // time of week, week number and UTC valid
    return out;
}

Bytes UbxEngine::NavSvInfo() const {
    const auto& sky = Sky();
    Bytes out;
    PutLe(out, Tow(), 4);
    // The reader needs this count to find the end: 8 bytes here and 12 for each satellite, so ten
    // satellites make 128.
    out.push_back(static_cast<std::uint8_t>(sky.size()));
    out.push_back(0x04); // chip generation
    PutLe(out, 0, 2);
    for (std::size_t i = 0; i < sky.size(); ++i) {
        const Satellite& s = sky[i];
        out.push_back(static_cast<std::uint8_t>(i)); // channel
        out.push_back(static_cast<std::uint8_t>(s.prn));
        out.push_back(s.used ? 0x0D : 0x0C); // used, orbit and ephemeris available
        out.push_back(s.used ? 7 : 4);       // code and carrier locked, or code locked
        out.push_back(static_cast<std::uint8_t>(s.cno));
        // Through int8_t, so that a negative elevation keeps its sign bits: -5 is sent as 0xFB.
        out.push_back(static_cast<std::uint8_t>(static_cast<std::int8_t>(s.elevation)));
        PutI(out, s.azimuth, 2);
        // Invented values that differ by channel: -150 for channel 0, 35 for channel 5.
        PutI(out, static_cast<std::int64_t>(i) * 37 - 150, 4); // pseudorange residual, cm
    }
    return out;
}

// A fixed, healthy state of 60 bytes. The 17 bytes of pin mapping set where the jamming indicator
// and the fields after it fall.
Bytes UbxEngine::MonHw() const {
    Bytes out;
    PutLe(out, 0, 4);             // pin selection
    PutLe(out, 0, 4);             // pin bank
    PutLe(out, 0, 4);             // pin direction
    PutLe(out, 0, 4);             // pin value
    PutLe(out, 82, 2);            // noise per ms
    PutLe(out, 5120, 2);          // AGC count
    out.push_back(2);             // antenna status: OK
    out.push_back(1);             // antenna power: on
    out.push_back(0x01);          // flags: RTC calibrated
    out.push_back(0);             // reserved
    PutLe(out, 0, 4);             // used mask
    out.insert(out.end(), 17, 0); // virtual pin mapping
    out.push_back(4);             // jamming indicator
    PutLe(out, 0, 2);             // reserved
    PutLe(out, 0, 4);             // pin interrupts
    PutLe(out, 0, 4);             // pull-ups
    PutLe(out, 0, 4);             // pull-downs
    return out;
}

Bytes UbxEngine::TimTp() const {
    // The next pulse's time.
    const GpsTime g = ToGpsTime(ReportedTime() + std::chrono::seconds(1), Options().leapSeconds);
    // The second was added before the conversion, so the week rolls over correctly: after 604,799
    // s comes 0 s of the next week.
    Bytes out;
    PutLe(out, static_cast<std::uint64_t>(g.towNanos / 1'000'000), 4);
    PutLe(out, 0, 4); // sub-ms part
    PutI(out, -3, 4); // quantisation error, ps
    PutLe(out, static_cast<std::uint64_t>(g.week), 2);
    out.push_back(0x03); // UTC based, UTC available
    out.push_back(0);
    return out;
}

Bytes UbxEngine::MonVer() const {
    Bytes out;
    PutText(out, ubx_.software, 30);
    PutText(out, ubx_.hardware, 10);
    // Each extension takes 30 bytes after the first 40, so the reader gets their number from the
    // length: two make 100 bytes.
    for (const std::string& extension : ubx_.extensions) {
        PutText(out, extension, 30);
    }
    return out;
}

Bytes UbxEngine::AidHui() const {
    const int leap = Options().leapSeconds;
    Bytes out;
    PutLe(out, 0, 4);             // satellite health mask
    out.insert(out.end(), 16, 0); // UTC polynomial A0, A1 (doubles)
    PutLe(out, 405'504, 4);       // UTC reference time of week
    // Only the low eight bits of the week are sent: 1929 % 256 = 137.
    PutI(out, 1929 % 256, 2);     // UTC reference week
    PutI(out, leap, 2);           // leap seconds now
    PutI(out, 1928, 2);           // week of the last leap second event (2016-12-31)
    PutI(out, 7, 2);              // its day
    // The same count as before the event, so the program sees no leap second coming.
    PutI(out, leap, 2);           // leap seconds after it
    PutI(out, 0, 2);              // spare
    out.insert(out.end(), 32, 0); // ionosphere parameters
    PutLe(out, 0x07, 4);          // health, UTC and ionosphere valid
    return out;
}

} // namespace receiversim
