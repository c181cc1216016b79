/*
 * Simulates a GPS receiver that speaks one of three protocols at a time: framed binary, NMEA text
 * or a short line-based text form. HandleBytes cuts the input into commands for the current
 * protocol, and the Execute methods answer at once or store a rate. HandleSecond later reads the
 * stored rates to send the periodic output. A command can switch the protocol in the middle of a
 * read, so the parsers check protocol_ after executing one and hand the remaining bytes to the new
 * protocol. The message builders return payloads only; SendOncore adds the frame around them.
 */
#include "tools/simulator/OncoreEngine.h"

#include "tools/simulator/NmeaSentences.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string_view>
#include <utility>

namespace receiversim {

namespace {

// Ids are compared by content and case, so "AB" and "Ab" are different entries. A length counts
// the whole frame, which is the payload plus 7 bytes: "@@", two id letters, the checksum, CR and
// LF.
struct IdLength {
    const char* id;
    int length;
};

// Whole lengths, "@@" to LF, of the messages the receiver sends; its echoes of set commands take these too.
constexpr IdLength kMessageLengths[] = {
    {"AA", 8},   {"AB", 8},   {"AC", 9},   {"AD", 9},   {"AE", 8},   {"AJ", 8},   {"AM", 11}, {"AN", 8},
    {"AO", 8},   {"AP", 8},   {"AQ", 8},   {"AS", 8},   {"Aa", 10},  {"Ab", 10},  {"Ac", 11}, {"Ad", 11},
    {"Ae", 11},  {"Af", 15},  {"Ag", 8},   {"Ah", 8},   {"Ai", 9},   {"Aj", 8},   {"Ak", 9},  {"Al", 9},
    {"Am", 12},  {"An", 8},   {"Ap", 25},  {"Aq", 8},   {"Ar", 8},   {"As", 20},  {"At", 8},  {"Au", 12},
    {"Av", 8},   {"Aw", 8},   {"Ax", 9},   {"Ay", 11},  {"Az", 11},  {"Ba", 68},  {"Bb", 92}, {"Bc", 82},
    {"Bd", 23},  {"Bf", 80},  {"Bg", 122}, {"Bj", 8},   {"Bk", 69},  {"Bl", 41},  {"Bn", 59}, {"Bo", 8},
    {"Ca", 9},   {"Cb", 33},  {"Cc", 80},  {"Cd", 171}, {"Ce", 52},  {"Cf", 7},   {"Cg", 8},  {"Ch", 9},
    {"Cj", 294}, {"Ck", 7},   {"Co", 29},  {"Ea", 76},  {"Ec", 100}, {"Eg", 158}, {"Ek", 71}, {"En", 69},
    {"Eq", 96},  {"Fa", 9},   {"Fd", 189}, {"Ga", 20},  {"Gb", 17},  {"Gc", 8},   {"Gd", 8},  {"Ge", 8},
    {"Gf", 9},   {"Gj", 21},  {"Gk", 13},  {"Gl", 264}, {"Ha", 154}, {"Hb", 54},  {"Hn", 78}, {"Hr", 170},
    {"Ia", 10},  {"Ip", 127}, {"Ir", 7},   {"Sa", 184}, {"Sc", 8},   {"Sm", 8},   {"So", 8},  {"Sp", 8},
    {"St", 8},   {"Sx", 8},   {"Sz", 8},   {"Tf", 12},  {"Ti", 21},  {"Tj", 27},  {"Tk", 65}, {"Tm", 19},
    {"Tn", 11},  {"To", 142}, {"Tq", 7},   {"Tr", 597}, {"Ts", 17},  {"Wb", 9},   {"Wm", 22}, {"Wo", 9},
    {"Ws", 18},
};

// Whole lengths of the commands whose form differs from the message of the same id, or that have none.
constexpr IdLength kCommandLengths[] = {
    {"Ba", 8}, {"Ea", 8}, {"Ha", 8}, {"Hb", 8}, {"Bb", 8}, {"Bk", 8},  {"Ek", 8},  {"Bl", 8},
    {"Bg", 8}, {"Eg", 8}, {"Bi", 8}, {"Bh", 8}, {"Bo", 8}, {"Ci", 8},  {"Hn", 8},  {"Cj", 7},
    {"Bj", 7}, {"Gj", 7}, {"Ca", 7}, {"Fa", 7}, {"Ia", 7}, {"Af", 12}, {"Bn", 22}, {"En", 22},
};

// Returns 0 for an id that is not in the table; this is unambiguous because no entry has length 0.
int LookUp(const IdLength* table, std::size_t count, std::string_view id) {
    for (std::size_t i = 0; i < count; ++i) {
        if (id == table[i].id) {
            return table[i].length;
        }
    }
    return 0;
}

// The command table has to be asked first, because the same id can be short as a request and long
// as an answer: "Ba" is 8 bytes as a command but 68 as a message. A result of 0 makes ParseBinary
// search for the end by checksum.
int CommandLength(std::string_view id) {
    const int own = LookUp(kCommandLengths, std::size(kCommandLengths), id);
    return own != 0 ? own : OncoreEngine::MessageLength(id);
}

// Set commands the receiver answers by echoing its new setting.
bool IsEchoedSetting(const std::string& id) {
    // Ids starting with a capital A qualify as a group without being listed. ExecuteBinary also
    // requires a known message length, so an A id outside the table gets no echo.
    static constexpr const char* kOthers[] = {"Cf", "Cg", "Ga", "Gb", "Gc", "Gd",
                                              "Ge", "Gf", "Gk", "Sc", "Wb"};
    if (id[0] == 'A') {
        return true;
    }
    return std::any_of(std::begin(kOthers), std::end(kOthers), [&](const char* o) { return id == o; });
}

// Cuts longer text as well as padding shorter text, which keeps the identity lines at fixed
// columns whatever the options contain.
std::string Fit(std::string text, std::size_t width) {
    text.resize(width, ' ');
    return text;
}

std::string Hex(ByteSpan bytes) {
    std::string out;
    for (std::uint8_t b : bytes) {
        char h[4];
        std::snprintf(h, sizeof h, " %02X", static_cast<unsigned>(b));
        out += h;
    }
    return out;
}

// The result is signed on purpose: callers cast it to unsigned afterwards, which turns negative
// coordinates and heights into two's complement bytes.
std::int64_t Round(double v) {
    return std::llround(v);
}

} // namespace

OncoreEngine::OncoreEngine(const EngineOptions& options, const OncoreOptions& oncore)
    : ReceiverEngine(options), oncore_(oncore), protocol_(oncore.protocol) {
    // The options were copied into oncore_, so filling in the default here leaves the caller's
    // structure unchanged.
    if (oncore_.modelNumber.empty()) {
        oncore_.modelNumber = DefaultModelNumber(oncore_.channels);
    }
    // Rates are kept separately for binary and NMEA, so both sets are prepared here and the one of
    // the current protocol takes effect. A 6-channel receiver starts with "Ba" each second, an
    // 8-channel one with "Ea" and a 12-channel one with "Ha".
    if (oncore_.continuousAtStart) {
        binaryRates_[oncore_.channels >= 12 ? "Ha" : oncore_.channels >= 8 ? "Ea" : "Ba"] = 1;
        nmeaRates_["GGA"] = 1;
        nmeaRates_["RMC"] = 1;
    }
}

std::string OncoreEngine::ProtocolState() const {
    switch (protocol_) {
    case OncoreProtocol::Binary:
        return "binary";
    case OncoreProtocol::Nmea:
        return "nmea";
    case OncoreProtocol::Loran:
        return "loran";
    }
    return "";
}

std::string OncoreEngine::Name() const {
    return "Oncore " + std::to_string(oncore_.channels) + "-channel";
}

int OncoreEngine::OutputRate(const std::string& id) const {
    // The length of the id selects the table: three letters such as "GGA" mean an NMEA sentence,
    // otherwise a binary message. An id without an entry reports 0, the same as one that was
    // switched off.
    const auto& rates = id.size() == 3 ? nmeaRates_ : binaryRates_;
    const auto it = rates.find(id);
    return it == rates.end() ? 0 : it->second;
}

std::string OncoreEngine::DefaultModelNumber(int channels) {
    // The identification reads the family from the first characters and the sixth.
    if (channels >= 12) {
        return "P121T11T11"; // M12
    }
    if (channels >= 8) {
        return "R5122U1115"; // UT+
    }
    return "B1121P1131"; // XT
}

// Gives 0 for an id without an entry. Callers that subtract the 7 frame bytes to size a payload
// must rule that out first, or the unsigned size would wrap.
int OncoreEngine::MessageLength(std::string_view id) {
    return LookUp(kMessageLengths, std::size(kMessageLengths), id);
}

std::optional<std::uint32_t> OncoreEngine::RateFromCode(std::uint8_t high, std::uint8_t low) {
    if (high == 0 && low == 0) {
        return 9600;
    }
    // The code is a nibble of 4 followed by three decimal digits that count hundreds of baud. For
    // 0x41 0x92 the digits are 1, 9 and 2, giving 192 * 100 = 19200. Nibbles above 9 are refused,
    // and so is a well-formed number that is not in the rate list.
    const int digits[] = {high & 0x0F, low >> 4, low & 0x0F};
    if ((high & 0xF0) != 0x40 || digits[0] > 9 || digits[1] > 9 || digits[2] > 9) {
        return std::nullopt;
    }
    const std::uint32_t rate =
        static_cast<std::uint32_t>((digits[0] * 100 + digits[1] * 10 + digits[2]) * 100);
    static constexpr std::uint32_t kRates[] = {300, 600, 1200, 2400, 4800, 9600, 14400, 19200, 38400, 57600};
    if (std::find(std::begin(kRates), std::end(kRates), rate) == std::end(kRates)) {
        return std::nullopt;
    }
    return rate;
}

Bytes OncoreEngine::IdentityPayload(const OncoreOptions& oncore) {
    // A CR LF, the 33-character copyright line, then nine lines of 26 characters; each field starts at the
    // column where the identification looks for it.
    const std::string lines[] = {
        "SFTW P/N # 98-P36830P    ",
        "SOFTWARE VER # " + Fit(oncore.softwareVersion, 11),
        "SOFTWARE REV # " + Fit(oncore.softwareRevision, 11),
        "SOFTWARE DATE  " + Fit(oncore.softwareDate, 11),
        "MODEL # " +
            Fit(oncore.modelNumber.empty() ? DefaultModelNumber(oncore.channels) : oncore.modelNumber, 18),
        "HWDR P/N # _____________  ",
        "SERIAL #   SIM000001      ",
        "MANUFACTUR DATE 0A01      ",
        "OPTIONS LIST    IB        ",
    };
    // The total is 2 + 33 + 9 * (2 + 26) = 287 characters, which with 7 frame bytes makes the 294
    // listed for "Cj". Changing a line width or the number of lines breaks that match.
    std::string text = "\r\n" + Fit(oncore.copyright, 33);
    for (const std::string& line : lines) {
        text += "\r\n" + Fit(line, 26);
    }
    return Bytes(text.begin(), text.end());
}

// Decides by channel count, and for the TRAIM messages also by the traim option, whether this
// model knows an id. Ids without a rule here return true, which does not promise an answer:
// ExecuteBinary may still find nothing to do for them.
bool OncoreEngine::Answers(const std::string& id) const {
    const int ch = oncore_.channels;
    if (id == "Ba" || id == "Ca") {
        return ch == 6 || ch == 8;
    }
    if (id == "Ea" || id == "Fa") {
        return ch == 8;
    }
    if (id == "Ha" || id == "Hb" || id == "Ia") {
        return ch >= 12;
    }
    if (id == "Bn") {
        return oncore_.traim && (ch == 6 || ch == 8);
    }
    if (id == "En") {
        return oncore_.traim && ch == 8;
    }
    if (id == "Hn") {
        return oncore_.traim && ch >= 12;
    }
    return true;
}

// Drops a half-received command of either kind. Protocol, rates and stored settings stay as they
// are.
void OncoreEngine::ResetInput() {
    binaryInput_.clear();
    textInput_.clear();
}

// Input may arrive in pieces of any size, so incomplete commands wait in binaryInput_ or
// textInput_ for the next call.
void OncoreEngine::HandleBytes(ByteSpan bytes) {
    if (protocol_ == OncoreProtocol::Binary) {
        binaryInput_.insert(binaryInput_.end(), bytes.begin(), bytes.end());
        ParseBinary();
        return;
    }
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        const std::uint8_t b = bytes[i];
        if (b == '\r' || b == '\n') {
            // CR and LF both end a line, so the second half of a CR LF pair meets an empty buffer
            // and is skipped.
            if (!textInput_.empty()) {
                // The buffer is emptied before the line runs, so no old text is left in it if the
                // command changes the protocol.
                const std::string line = std::exchange(textInput_, {});
                ExecuteText(line);
                if (protocol_ == OncoreProtocol::Binary) {
                    // The rest of the read belongs to the binary protocol now.
                    HandleBytes(bytes.subspan(i + 1));
                    return;
                }
            }
        } else if (textInput_.size() < 200) {
            textInput_ += static_cast<char>(b);
        }
    }
}

// Takes complete commands off the front of binaryInput_ until more bytes are needed or the
// protocol changes. Each pass either returns or removes at least one byte before the next pass, so
// the loop ends.
void OncoreEngine::ParseBinary() {
    constexpr std::size_t kLongestCommand = 700;
    static constexpr std::uint8_t kSync[] = {'@', '@'};
    while (true) {
        auto start =
            std::search(binaryInput_.begin(), binaryInput_.end(), std::begin(kSync), std::end(kSync));
        if (start == binaryInput_.end()) {
            // Keep a lone "@" that may start the next command.
            const bool keepLast = !binaryInput_.empty() && binaryInput_.back() == '@';
            binaryInput_.erase(binaryInput_.begin(), binaryInput_.end() - (keepLast ? 1 : 0));
            return;
        }
        // Bytes before the sync are noise. From here on the buffer starts with "@@", and the
        // offsets below count from there.
        binaryInput_.erase(binaryInput_.begin(), start);
        if (binaryInput_.size() < 4) {
            return;
        }
        const std::string id(binaryInput_.begin() + 2, binaryInput_.begin() + 4);
        if (!std::isalpha(static_cast<unsigned char>(id[0])) ||
            !std::isalpha(static_cast<unsigned char>(id[1]))) {
            binaryInput_.erase(binaryInput_.begin()); // "@@@": the command starts one byte later
            continue;
        }
        // This is a view into binaryInput_, so it must not be used after an erase; the paths below
        // that erase either start a new pass, which makes a new view, or have copied what they
        // need.
        const ByteSpan buf(binaryInput_);
        // The shortest frame is 7 bytes, without parameters. The checksum covers the id and the
        // parameters: in an 8-byte command it is the XOR of bytes 2 to 4 and is stored in byte 5.
        auto valid = [&](std::size_t length) {
            return length >= 7 && length <= buf.size() && buf[length - 2] == '\r' &&
                   buf[length - 1] == '\n' && XorOf(buf.subspan(2, length - 5)) == buf[length - 3];
        };
        std::size_t length = 0;
        const int known = CommandLength(id);
        // The listed length is tried first because binary parameters may themselves contain CR LF,
        // which would end a search for the line end too early.
        if (known != 0 && buf.size() < static_cast<std::size_t>(known)) {
            return;
        }
        if (known != 0 && valid(static_cast<std::size_t>(known))) {
            length = static_cast<std::size_t>(known);
        } else {
            // An unknown command, or another form of a known one: it ends at the first CR LF its checksum
            // byte agrees with.
            std::uint8_t x = buf[2] ^ buf[3];
            // The first candidate, end = 7, takes byte 4 as the checksum of a command without
            // parameters. When it does not fit, that byte is folded into x as a parameter and byte
            // 5 is the next candidate, so one pass over the buffer tests the possible lengths.
            for (std::size_t end = 7; end <= buf.size() && length == 0; ++end) {
                // x is the XOR of the id and the bytes up to the candidate checksum byte at end - 3.
                if (x == buf[end - 3] && buf[end - 2] == '\r' && buf[end - 1] == '\n') {
                    length = end;
                }
                x ^= buf[end - 3];
            }
        }
        if (length == 0) {
            // Nothing ends it yet. A line end with more behind it means this was no command: look for the
            // next one.
            const Bytes crlf{'\r', '\n'};
            const auto lineEnd =
                std::search(binaryInput_.begin() + 4, binaryInput_.end(), crlf.begin(), crlf.end());
            const bool overrun = lineEnd != binaryInput_.end() && lineEnd + 2 < binaryInput_.end();
            // A CR LF at the very end of the buffer may still be parameter data, so it waits for
            // more input. The size limit stops a stream without line ends from growing the buffer
            // forever; it lies above the longest listed length, 597.
            if (!overrun && buf.size() < kLongestCommand) {
                return;
            }
            Note("<- " + Printable(buf.first(std::min<std::size_t>(buf.size(), 40))) +
                 " (not a command: ignored)");
            // Removing one byte breaks this sync but keeps the rest, so a real "@@" further on is
            // found by the next search.
            binaryInput_.erase(binaryInput_.begin());
            continue;
        }
        // The parameters lie between the id and the checksum and are copied before the erase below
        // shifts the buffer.
        const Bytes params(buf.begin() + 4, buf.begin() + static_cast<std::ptrdiff_t>(length) - 3);
        binaryInput_.erase(binaryInput_.begin(), binaryInput_.begin() + static_cast<std::ptrdiff_t>(length));
        ExecuteBinary(id, params);
        if (protocol_ != OncoreProtocol::Binary) {
            // A protocol switch: what follows is text.
            const Bytes rest = std::exchange(binaryInput_, {});
            HandleBytes(rest);
            return;
        }
    }
}

void OncoreEngine::SendOncore(const std::string& id, const Bytes& payload) {
    Bytes frame = OncoreFrame(id, payload);
    // The label needs the frame size, so it is built before the frame is moved away.
    const std::string label = "@@" + id + " (" + std::to_string(frame.size()) + " bytes)";
    Send(std::move(frame), label);
}

// Changes only how input is read and which periodic output runs. The line settings and the stored
// rates stay, so returning to a protocol resumes its earlier output. Setting the current protocol
// again does nothing.
void OncoreEngine::SetProtocol(OncoreProtocol protocol) {
    if (protocol != protocol_) {
        protocol_ = protocol;
        Note("protocol now " + ProtocolState() + " at " + Line().ToString());
    }
}

// Runs one command that ParseBinary has already checked; params holds the bytes between id and
// checksum. The order of the branches matters: ids with an answer of their own come before the
// general echo of settings.
void OncoreEngine::ExecuteBinary(const std::string& id, ByteSpan params) {
    Note("<- @@" + id + Hex(params));
    // A command without parameters counts as 0, which for the position messages means a single
    // answer now.
    const std::uint8_t first = params.empty() ? 0 : params[0];
    // This comes before the branches so that a refused command cannot change a rate or a setting.
    if (!Answers(id)) {
        Note("   not a command of this receiver: no answer");
        return;
    }
    if (id == "Cj") {
        SendOncore(id, IdentityPayload(oncore_));
    } else if (id == "Ba" || id == "Ea" || id == "Ha" || id == "Hb" || id == "Bb") {
        // 0 asks for one message now; n sends one every n seconds from the next second on.
        binaryRates_[id] = first;
        if (first == 0) {
            SendOncore(id, id == "Hb"   ? ShortPositionMessage()
                           : id == "Bb" ? VisibleSatellites()
                                        : PositionMessage(id[0]));
        }
    } else if (id == "Bn" || id == "En" || id == "Hn") {
        // Keeps the whole set-up because the "Bn" and "En" status repeats it. The three ids share
        // one set-up and one rate, so a later request replaces an earlier one. Unlike the position
        // messages, the status is sent at once whatever the rate is.
        traimSetup_.assign(params.begin(), params.end());
        traimId_ = id;
        traimRate_ = first;
        SendOncore(id, TraimStatus(id));
    } else if (id == "Bo") {
        SendOncore(id, Bytes{static_cast<std::uint8_t>(Options().leapSeconds)});
    } else if (id == "Bj") {
        SendOncore(id, Bytes{0});
    } else if (id == "Gj") {
        // The two equal leap values announce no change. The event bytes 0x07 0xE0 are the year
        // 2016, followed by 31 December, 23:59:60. The 14 payload bytes fit the 21 listed for
        // "Gj".
        const auto leap = static_cast<std::uint8_t>(Options().leapSeconds);
        // The last leap second: present and future values, the date and time of the event.
        SendOncore(id, Bytes{leap, leap, 0x07, 0xE0, 12, 31, 23, 59, 60, 0, 0, 0, 0, 0});
    } else if (id == "Ca" || id == "Fa") {
        SendOncore(id, Bytes{0, 0});
    } else if (id == "Ia") {
        SendOncore(id, Bytes{0, 0, 0});
    } else if (id == "Bh") {
        // The answer carries a different id, "Ce", with a zero payload of 52 - 7 = 45 bytes.
        // Without the dgps option the command stays silent.
        if (oncore_.dgps) {
            SendOncore("Ce", Bytes(static_cast<std::size_t>(MessageLength("Ce") - 7), 0));
        }
    } else if (id == "Ci") {
        // Values other than 1 and 2 leave the protocol alone. No binary answer is sent;
        // ParseBinary notices the change after this call returns.
        if (first == 1) {
            SetProtocol(OncoreProtocol::Nmea);
        } else if (first == 2) {
            SetProtocol(OncoreProtocol::Loran);
        }
    } else if (IsEchoedSetting(id) && MessageLength(id) != 0) {
        // Parameters that are all 0xFF ask for the current setting. The test for empty is needed
        // because all_of is true for an empty range, which would turn a command without parameters
        // into a query.
        const bool query =
            !params.empty() && std::all_of(params.begin(), params.end(), [](auto b) { return b == 0xFF; });
        // A query for something never set echoes the 0xFF bytes it came with. Using count first
        // avoids creating an empty entry in settings_.
        Bytes value = query && settings_.count(id) ? settings_[id] : Bytes(params.begin(), params.end());
        if (!query) {
            settings_[id] = value;
        }
        // Only the answer is padded with zeros or cut to the listed size, for example 9 - 7 = 2
        // bytes for "Wb"; settings_ keeps the parameters as received.
        value.resize(static_cast<std::size_t>(MessageLength(id) - 7), 0);
        SendOncore(id, value);
        if (id == "Wb" && params.size() >= 2 && !query) {
            // The answer leaves at the old rate; the receiver listens at the new one afterwards.
            if (const auto rate = RateFromCode(params[0], params[1])) {
                // Starts from the current line settings so that only the baud rate changes.
                LineSettings line = Line();
                line.baud = *rate;
                SwitchLine(line);
            } else {
                Note("   unknown rate code: rate kept");
            }
        } else if (id == "Cf") {
            // Stops the periodic binary output, including TRAIM. The NMEA rates and the stored
            // settings are not touched.
            binaryRates_.clear();
            traimRate_ = 0;
        }
    } else {
        Note("   no answer");
    }
}

// Called for one line at a time, so if a line switches between the two text protocols, the next
// line of the same read is already interpreted under the new one.
void OncoreEngine::ExecuteText(const std::string& line) {
    if (protocol_ == OncoreProtocol::Nmea) {
        ExecuteNmea(line);
    } else {
        ExecuteLoran(line);
    }
}

void OncoreEngine::ExecuteNmea(const std::string& line) {
    Note("<- " + line);
    if (line.rfind("$PMOTG,", 0) != 0) {
        Note("   not a command: ignored");
        return;
    }
    // Without the "$" the text matches what the checksum covers, from the first letter up to the
    // star. The checksum is optional, but if a star is present the text after it must match
    // exactly.
    std::string body = line.substr(1);
    const std::size_t star = body.find('*');
    if (star != std::string::npos) {
        if (body.substr(star + 1) != NmeaChecksum(body.substr(0, star))) {
            Note("   bad checksum: ignored");
            return;
        }
        body.resize(star);
    }
    // PMOTG,kind,value
    const std::size_t c1 = body.find(',');
    // The first comma is certain because the prefix was tested above; the second may be missing,
    // and then the value is empty. In "PMOTG,GGA,0005" the commas are at 5 and 9, giving the kind
    // "GGA" and the value "0005".
    const std::size_t c2 = body.find(',', c1 + 1);
    const std::string kind = body.substr(c1 + 1, c2 == std::string::npos ? std::string::npos : c2 - c1 - 1);
    const std::string value = c2 == std::string::npos ? "" : body.substr(c2 + 1);
    // FOR selects the output format: 0 returns to binary, and other values are ignored without a
    // note.
    if (kind == "FOR") {
        if (value == "0") {
            SetProtocol(OncoreProtocol::Binary);
        }
        return;
    }
    static constexpr const char* kKinds[] = {"GGA", "GLL", "GSA", "GSV", "RMC", "VTG", "ZDA"};
    if (std::find(std::begin(kKinds), std::end(kKinds), kind) == std::end(kKinds) || value.empty() ||
        !std::all_of(value.begin(), value.end(), [](char c) { return c >= '0' && c <= '9'; })) {
        Note("   not understood");
        return;
    }
    // The value is known to be digits only, and limiting it to four keeps stoi within range, at
    // most 9999. "0005" sets one output every 5 seconds, and 0 switches the sentence off.
    nmeaRates_[kind] = std::stoi(value.substr(0, 4));
}

void OncoreEngine::ExecuteLoran(const std::string& raw) {
    const std::size_t b = raw.find_first_not_of(' ');
    const std::size_t e = raw.find_last_not_of(' ');
    // For a line of blanks both searches find nothing, so substr must not be called with that
    // position.
    const std::string line = b == std::string::npos ? "" : raw.substr(b, e - b + 1);
    Note("<- " + line);
    if (line == "BIN") {
        SetProtocol(OncoreProtocol::Binary);
    } else if (line == "NMEA") {
        SetProtocol(OncoreProtocol::Nmea);
    } else if (line == "T0") {
        // T0 ends the continuous output and sends one time line immediately; T1 sends nothing now
        // and starts with the next second.
        loranContinuous_ = false;
        Send(LoranTimeLine());
    } else if (line == "T1") {
        loranContinuous_ = true;
    } else if (line == "Z") {
        Send("ZONCORE" + std::to_string(oncore_.channels) + "CH\r\n");
    } else {
        Note("   not understood");
    }
}

// Builds "T" followed by year, month, day, hour, minute and second without separators, so 5 March
// 2024, 07:08:09 gives "T20240305070809" and CR LF.
std::string OncoreEngine::LoranTimeLine() const {
    const CalendarTime t = ToCalendar(ReportedTime());
    char text[32];
    std::snprintf(text, sizeof text, "T%04d%02d%02d%02d%02d%02d\r\n", t.year, t.month, t.day, t.hour,
                  t.minute, t.second);
    return text;
}

void OncoreEngine::HandleSecond() {
    const int n = SecondsRun();
    // Periods count from the start of the run, not from the request: a rate of 5 set at second 7
    // is first due at second 10. The test for a positive rate also prevents a division by zero.
    auto due = [n](int rate) { return rate > 0 && n % rate == 0; };
    switch (protocol_) {
    case OncoreProtocol::Binary:
        for (const char* id : {"Ha", "Ea", "Ba", "Hb", "Bb"}) {
            const auto it = binaryRates_.find(id);
            // Looks the rate up with find so that no empty entries are created. Answers is asked
            // again because the constructor sets rates without asking it.
            if (it != binaryRates_.end() && due(it->second) && Answers(id)) {
                const std::string sid = id;
                SendOncore(sid, sid == "Hb"   ? ShortPositionMessage()
                                : sid == "Bb" ? VisibleSatellites()
                                              : PositionMessage(sid[0]));
            }
        }
        // traimId_ stays empty until the first TRAIM request, and then names the message form to
        // repeat.
        if (due(traimRate_) && !traimId_.empty()) {
            SendOncore(traimId_, TraimStatus(traimId_));
        }
        break;
    case OncoreProtocol::Nmea: {
        // One object serves the whole second, so its sentences carry the same time. The list below
        // fixes their order, independent of the order in which they were requested.
        const NmeaSentences nmea(ToCalendar(ReportedTime()), Options(), Sky(), HasTime());
        for (const char* kind : {"GGA", "GLL", "GSA", "GSV", "RMC", "VTG", "ZDA"}) {
            const auto it = nmeaRates_.find(kind);
            if (it != nmeaRates_.end() && due(it->second)) {
                for (const std::string& sentence : nmea.ByName(kind)) {
                    Send(sentence);
                }
            }
        }
        break;
    }
    case OncoreProtocol::Loran:
        if (loranContinuous_) {
            Send(LoranTimeLine());
        }
        break;
    }
}

// Builds the 27 bytes that open the position messages: 7 for date and time, 4 for nanoseconds and
// four values of 4 bytes each. PositionMessage copies from offset 11, so the size and order of
// these fields must not change.
Bytes OncoreEngine::CommonFields() const {
    const CalendarTime t = ToCalendar(ReportedTime());
    const EngineOptions& o = Options();
    Bytes out;
    out.push_back(static_cast<std::uint8_t>(t.month));
    out.push_back(static_cast<std::uint8_t>(t.day));
    PutBe(out, static_cast<std::uint64_t>(t.year), 2);
    out.push_back(static_cast<std::uint8_t>(t.hour));
    out.push_back(static_cast<std::uint8_t>(t.minute));
    out.push_back(static_cast<std::uint8_t>(t.second));
    PutBe(out, static_cast<std::uint64_t>(t.nanos), 4);
    // Angles are sent in thousandths of an arc second, so 47.5 degrees becomes 171000000. Heights
    // are sent in centimetres, so 520.0 m becomes 52000.
    PutBe(out, static_cast<std::uint64_t>(Round(o.latitude * 3'600'000.0)), 4);
    PutBe(out, static_cast<std::uint64_t>(Round(o.longitude * 3'600'000.0)), 4);
    PutBe(out, static_cast<std::uint64_t>(Round(o.heightEllipsoid * 100.0)), 4);
    PutBe(out, static_cast<std::uint64_t>(Round(o.heightMsl * 100.0)), 4);
    return out;
}

// The first letter of the id selects the layout: 'H' has twelve satellite slots, 'B' six, and
// other letters eight. The payload must come to the listed length less 7, which is 147 bytes for
// "Ha", 61 for "Ba" and 69 for "Ea".
Bytes OncoreEngine::PositionMessage(char family) const {
    const auto& sky = Sky();
    const int visible = static_cast<int>(sky.size());
    Bytes out = CommonFields();
    const auto dop = static_cast<std::uint64_t>(Round(Dops::position * 10));
    if (family == 'H') {
        // The copy is needed because a vector cannot insert a range of its own elements: growing
        // it would invalidate the iterators being read. The 16 bytes from offset 11 are latitude,
        // longitude and both heights.
        const Bytes common = out;
        out.insert(out.end(), common.begin() + 11, common.end()); // unfiltered position and heights
        PutBe(out, 0, 2);                                         // 3-D speed
        PutBe(out, 0, 2);                                         // 2-D speed
        PutBe(out, 0, 2);                                         // heading
        PutBe(out, dop, 2);
        // The number in view is reported in full, while the tracked number is limited to the slots
        // available.
        const int tracked = std::min(visible, 12);
        out.push_back(static_cast<std::uint8_t>(visible));
        out.push_back(static_cast<std::uint8_t>(tracked));
        // Unused slots are filled with zeros, so the fields behind the table keep their offsets
        // for a short or empty sky.
        for (int i = 0; i < 12; ++i) {
            if (i < tracked) {
                const Satellite& s = sky[static_cast<std::size_t>(i)];
                out.insert(out.end(),
                           {static_cast<std::uint8_t>(s.prn), 8, static_cast<std::uint8_t>(s.cno), 0x2A});
                PutBe(out, s.used ? 0x08A0 : 0x0000, 2);
            } else {
                out.insert(out.end(), 6, 0);
            }
        }
        // 3-D fix, antenna OK; without time acquiring satellites from a cold start.
        out.push_back(HasTime() ? 0xE0 : 0x60);
        // The two status bytes belong together, and ShortPositionMessage sends the same pair;
        // change them in both places.
        out.push_back(HasTime() ? 0x00 : 0x80);
        PutBe(out, 0, 2);                 // reserved
        PutBe(out, 0, 2);                 // clock bias, ns
        PutBe(out, 76'000, 4);            // oscillator offset, Hz
        // In half degrees, 60 stands for 30 degrees.
        PutBe(out, 60, 2);                // temperature, half degrees
        out.push_back(0x03);              // UTC parameters
        out.insert(out.end(), {0, 0, 0}); // GMT offset
        for (char c : std::string_view("SIMRCV")) {
            out.push_back(static_cast<std::uint8_t>(c));
        }
        return out;
    }
    const int channels = family == 'B' ? 6 : 8;
    const int tracked = std::min(visible, channels);
    PutBe(out, 0, 2); // speed
    PutBe(out, 0, 2); // heading
    PutBe(out, dop, 2);
    out.push_back(0x00); // PDOP, antenna OK
    out.push_back(static_cast<std::uint8_t>(visible));
    out.push_back(static_cast<std::uint8_t>(tracked));
    for (int i = 0; i < channels; ++i) {
        if (i < tracked) {
            const Satellite& s = sky[static_cast<std::size_t>(i)];
            out.insert(out.end(), {static_cast<std::uint8_t>(s.prn), 8, static_cast<std::uint8_t>(s.cno),
                                   static_cast<std::uint8_t>(s.used ? 0xA2 : 0x00)});
        } else {
            out.insert(out.end(), 4, 0);
        }
    }
    out.push_back(HasTime() ? 0x20 : 0x08); // 3-D fix, or acquiring satellites
    return out;
}

// The same opening as the full message but without the satellite table: 27 + 20 = 47 bytes,
// matching the 54 listed for "Hb".
Bytes OncoreEngine::ShortPositionMessage() const {
    Bytes out = CommonFields();
    PutBe(out, 0, 2); // 3-D speed
    PutBe(out, 0, 2); // 2-D speed
    PutBe(out, 0, 2); // heading
    PutBe(out, static_cast<std::uint64_t>(Round(Dops::position * 10)), 2);
    out.push_back(static_cast<std::uint8_t>(Sky().size()));
    out.push_back(static_cast<std::uint8_t>(std::min<std::size_t>(Sky().size(), 12)));
    out.push_back(HasTime() ? 0xE0 : 0x60);
    out.push_back(HasTime() ? 0x00 : 0x80);
    out.insert(out.end(), {0, 0});
    for (char c : std::string_view("SIMRCV")) {
        out.push_back(static_cast<std::uint8_t>(c));
    }
    return out;
}

// The count is followed by twelve entries of 7 bytes, so the payload is 85 bytes even when few
// satellites are in view.
Bytes OncoreEngine::VisibleSatellites() const {
    const auto& sky = Sky();
    const int n = std::min<int>(static_cast<int>(sky.size()), 12);
    Bytes out{static_cast<std::uint8_t>(n)};
    for (int i = 0; i < 12; ++i) {
        if (i < n) {
            const Satellite& s = sky[static_cast<std::size_t>(i)];
            out.push_back(static_cast<std::uint8_t>(s.prn));
            // Converting to a signed integer first keeps a negative Doppler value well defined;
            // its low two bytes are then two's complement.
            PutBe(out, static_cast<std::uint64_t>(static_cast<std::int64_t>(s.dopplerHz)), 2);
            out.push_back(static_cast<std::uint8_t>(s.elevation));
            // Two bytes are needed because an azimuth can exceed 255 degrees.
            PutBe(out, static_cast<std::uint64_t>(s.azimuth), 2);
            out.push_back(0); // healthy
        } else {
            out.insert(out.end(), 7, 0);
        }
    }
    return out;
}

// "Bn" and "En" repeat the set-up before the status, while "Hn" starts with the status and adds a
// field for removed satellites. With 5 bytes per satellite the payloads are 22 + 30 = 52, 22 + 40
// = 62 and 11 + 60 = 71 bytes.
Bytes OncoreEngine::TraimStatus(const std::string& id) const {
    Bytes out;
    int channels = 12;
    if (id != "Hn") {
        // The set-up as received, then the status.
        out = traimSetup_;
        // Forces the repeated set-up to 15 bytes even if the command came in another length, since
        // the fields behind it have fixed positions.
        out.resize(15, 0);
        channels = id == "Bn" ? 6 : 8;
        out.insert(out.end(), {1, 1, 0, 0}); // pulse on, synchronised to GPS, solution OK, status detect
        PutBe(out, 5, 2);                    // one-sigma accuracy, ns
        out.push_back(0);                    // sawtooth
    } else {
        out.insert(out.end(), {1, 1, 0, 0}); // pulse, sync, solution, status
        PutBe(out, 0, 4);                    // removed satellites
        PutBe(out, 5, 2);                    // one-sigma accuracy, ns
        out.push_back(0);                    // sawtooth
    }
    const auto& sky = Sky();
    for (int i = 0; i < channels; ++i) {
        // The range test comes first so that a short sky is not read past its end. An unused
        // satellite leaves its slot at zero; later ones do not move up.
        const bool present = i < static_cast<int>(sky.size()) && sky[static_cast<std::size_t>(i)].used;
        out.push_back(present ? static_cast<std::uint8_t>(sky[static_cast<std::size_t>(i)].prn) : 0);
        // Used satellites get a different time in each slot, 100 ns in the first, 101 in the
        // second and so on.
        PutBe(out, present ? 100u + static_cast<unsigned>(i) : 0u, 4); // fractional GPS time, ns
    }
    return out;
}

} // namespace receiversim
