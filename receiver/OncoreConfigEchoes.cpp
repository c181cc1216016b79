// Echoes of the set-up commands and the receiver-specific answers: a sentence each, a few with an effect
// (timing offsets, the receiver-mode pane, the 1PPS modem events).
#include "receiver/OncoreDecoder.h"

#include <cstddef>
#include <initializer_list>
#include <iterator>

namespace {

// Latitudes and longitudes arrive as signed counts of thousandths of an arcsecond: 60 * 60 * 1000
// of them make a degree, so 121500000 is 33.75 degrees. Being a double, it keeps the divisions
// below from dropping the fraction.
constexpr double kEchoMasPerDegree = 3600000.0;

// Packs two id letters into one number, the first in the high byte: 'A', 't' gives 0x4174. It is
// constexpr so that the same packing can serve as a case label in ApplyEchoEffects. The second
// letter goes through unsigned char so that a negative char cannot spread its sign bits over the
// first.
constexpr unsigned Id(char first, char second) {
    return (static_cast<unsigned>(first) << 8) | static_cast<unsigned char>(second);
}

// The names of the constellation bits joined by the separator.
CString Constellations(unsigned bits, const char16_t* separator) {
    // The index is the bit number, so the order is fixed by the message: bit 0 is GPS, bit 7 SBAS.
    // The loop below runs over exactly these eight entries.
    static constexpr const char16_t* kNames[] = {u"GPS",  u"GLONASS",  u"Galileo",  u"Beidou",
                                                 u"QZSS", u"other #1", u"Other #2", u"SBAS"};
    // Without this an empty mask would give an empty text, and the sentence would end after its
    // lead.
    if (bits == 0) {
        return u"NONE (illegal)";
    }
    CString names;
    for (int bit = 0; bit < 8; ++bit) {
        if (bits & (1u << bit)) {
            // The separator goes before every name but the first, so none is left at either end:
            // bits 0x05 with " & " give "GPS & Galileo".
            if (!names.IsEmpty()) {
                names += separator;
            }
            names += kNames[bit];
        }
    }
    return names;
}

// Appends an echo's fields to its text (or, for one, writes the whole text).
using EchoFormat = void (*)(const OncoreMessage& m, const OncoreView& view, CString& text);

// An echo's sentence: its lead, then the word its byte 4 chooses (the fallback past the last word), the
// fields its format appends and its tail.
struct EchoSentence {
    // Two letters and a terminator; the lookup compares just the two letters, case included.
    char id[3];
    // The defaults let each builder below name just the parts its kind of sentence has; AppendTo
    // adds nothing for a part left at its default.
    const char16_t* lead = u"";
    const char16_t* words[8] = {}; // up to the first null
    // Used just when the sentence has words. A row with words must give it, if only as an empty
    // text, since AppendTo appends it without a test.
    const char16_t* otherwise = nullptr;
    const char16_t* tail = u"";
    EchoFormat format = nullptr;

    // Appends the parts in a fixed order: lead, chosen word, fields, tail. Whatever is already in
    // the text stays in front, unless the row's format rewrites the text.
    void AppendTo(const OncoreMessage& m, const OncoreView& view, CString& text) const {
        text += lead;
        // A first word that is null marks a sentence without a choice; its byte 4 is then left to
        // the format, or ignored.
        if (words[0] != nullptr) {
            const unsigned b4 = m.U8(4);
            // The size test must come before the indexing, as byte 4 can be up to 255. With two
            // words, a 2 finds a null entry and gives the fallback; with all eight filled, an 8
            // fails the size test and gives it too.
            text += b4 < std::size(words) && words[b4] != nullptr ? words[b4] : otherwise;
        }
        if (format != nullptr) {
            format(m, view, text);
        }
        text += tail;
    }
};

// Field formats several echoes share: a 16-bit value in tenths, and texts of 15 or 11 characters.
void Tenths(const OncoreMessage& m, const OncoreView&, CString& text) {
    // The raw value 25 becomes 2.5 and prints as "2.500000", since a plain "%f" writes six
    // decimals.
    text.AppendFormat(u"%f", m.U16(4) * 0.1);
}

void Chars15(const OncoreMessage& m, const OncoreView&, CString& text) {
    text += m.Chars(4, 15);
}

void Chars11(const OncoreMessage& m, const OncoreView&, CString& text) {
    text += m.Chars(4, 11);
}

// Builds a row whose text after the lead comes from a function. The words stay null, so AppendTo
// goes straight from the lead to the format. The array reference takes a two-letter literal and
// rejects other lengths when compiled. The lambdas in the table capture nothing, which is what
// lets them convert to the plain function pointer.
constexpr EchoSentence Fields(const char (&id)[3], EchoFormat format, const char16_t* lead = u"") {
    return {.id = {id[0], id[1], 0}, .lead = lead, .format = format};
}

// The lead, the word byte 4 chooses (`otherwise` past the last) and the tail.
constexpr EchoSentence Words(const char (&id)[3], const char16_t* lead,
                             std::initializer_list<const char16_t*> words, const char16_t* otherwise,
                             const char16_t* tail = u"") {
    EchoSentence sentence{.id = {id[0], id[1], 0}, .lead = lead, .otherwise = otherwise, .tail = tail};
    std::size_t i = 0;
    // Entries past the given words keep their null, which is how AppendTo knows where the words
    // end. Eight is the limit, reached by "Gc": because the table is a constant expression, a
    // ninth word would be a compile error rather than a write past the array.
    for (const char16_t* word : words) {
        sentence.words[i++] = word;
    }
    return sentence;
}

// The whole sentence is stored as the lead; with no words, format or tail, the message's bytes do
// not change it.
constexpr EchoSentence Fixed(const char (&id)[3], const char16_t* text) {
    return {.id = {id[0], id[1], 0}, .lead = text};
}

// "@@Ao", "@@Tj", "@@Tm" and A-group ids without a row add nothing.
constexpr EchoSentence kEchoSentences[] = {
    Fields("Aa",
           [](const OncoreMessage& m, const OncoreView&, CString& text) {
               text.AppendFormat(u"Time set to %02i:%02i:%02i UTC", m.U8(4), m.U8(5), m.U8(6));
           }),
    Fields("Ab",
           [](const OncoreMessage& m, const OncoreView&, CString& text) {
               // Byte 4 is a sign flag, not part of the number: 0 is plus and anything else minus.
               // The bytes 1, 3, 30 print "-03:30".
               text.AppendFormat(u"GMT Correction set to %s%02i:%02i", m.U8(4) == 0 ? u"+" : u"-", m.U8(5),
                                 m.U8(6));
           }),
    Fields("Ac",
           [](const OncoreMessage& m, const OncoreView& view, CString& text) {
               // The cast hands the variadic call a character pointer, as "%s" needs, instead of a
               // string object. The year takes two bytes, and "%02i" sets a minimum width, so all
               // four digits of a year appear.
               text.AppendFormat(u"Date set to %s %02i, %02i UTC",
                                 static_cast<LPCTSTR>(view.GetMonthName(m.U8(4))), m.U8(5), m.U16(6));
           }),
    Fields("Ad",
           [](const OncoreMessage& m, const OncoreView&, CString& text) {
               // The value is read as signed, so negative latitudes keep their sign. The width of
               // 10 is a minimum: 33.75 prints as "33.75000000", eleven units.
               text.AppendFormat(u"Current Latitude set to %010.8f degrees", m.S32(4) / kEchoMasPerDegree);
           }),
    Fields("Ae",
           [](const OncoreMessage& m, const OncoreView&, CString& text) {
               text.AppendFormat(u"Current Longitude set to %010.8f degrees", m.S32(4) / kEchoMasPerDegree);
           }),
    Fields("Af",
           [](const OncoreMessage& m, const OncoreView&, CString& text) {
               // The height comes in hundredths of a metre: 12345 prints as "123.45".
               text.AppendFormat(u"Current Height set to %04.2f meters (WGS84)", m.S32(4) * 0.01);
           }),
    Fields("Ag", [](const OncoreMessage& m, const OncoreView&,
                    CString& text) { text.AppendFormat(u"Elevation limit set to %i degrees", m.U8(4)); }),
    Words("Ah", u"Satellite Selection Mode ",
          {u"AUTOMATIC (Best Geometry)", u"MANUAL", u"AUTOMATIC HIGHEST-IN-SKY"}, u"ERROR"),
    Fields(
        "Ai",
        [](const OncoreMessage& m, const OncoreView&, CString& text) {
            // Continues the lead, which ends in "Channel ": the bytes 3 and 17 finish it as "3 is
            // Prn 17 ".
            text.AppendFormat(u"%i is Prn %i ", m.U8(4), m.U8(5));
        },
        u"Current Satellite Assignment on Channel "),
    Words("Aj", u"Satellite Selection xDOP: ", {u"GDOP", u"PDOP", u"HDOP", u"VDOP", u"TDOP"}, u"ERROR"),
    Fields("Ak", Tenths, u"Current xDop Hysteresis is "),
    Fields("Al", Tenths, u"Current 3-D to 2-D DOP Threshold is "),
    Fields(
        "Am",
        [](const OncoreMessage& m, const OncoreView&, CString& text) {
            // Byte 4 must be 0 for the four bytes after it to be printed as a mask; any other
            // value prints the error word instead.
            if (m.U8(4) == 0) {
                text.AppendFormat(u"Mask = 0x%08X", m.U32(5));
            } else {
                text += u"ERROR";
            }
        },
        u"Satellite Ignore List "),
    Words("An", u"Current Almanac Update Mode is ", {u"NO-UPDATE", u"UPDATE"}, u"ERROR"),
    Fields(
        "Ap",
        [](const OncoreMessage& m, const OncoreView&, CString& text) {
            // Two lengths are split into a whole part and a fraction. The semi-major axis is a
            // 24-bit whole number plus 16-bit thousandths; the inverse flattening is a 16-bit
            // whole number plus a 32-bit count of 1E-8, so 298 and 25722356 print as
            // "298.257223560". The deltas are signed tenths: -1200 prints as "-120.0".
            text.AppendFormat(
                u"ID %i: semi-major axis %5.3f, inverse flattening %11.9f, delta X %3.1f, delta Y "
                u"%3.1f, delta Z %3.1f",
                m.U8(4), m.U24(5) + m.U16(8) / 1000.0, m.U16(10) + m.U32(12) * 1E-8, m.S16(16) * 0.1,
                m.S16(18) * 0.1, m.S16(20) * 0.1);
        },
        u"Datum Parameters: "),
    Words("Aq", u"Corrections: ",
          {u"Ionospheric  and Tropospheric DISABLED", u"Ionospheric ENABLED, Tropospheric DISABLED",
           u"Ionospheric DISABLED, Tropospheric ENABLED", u"Ionospheric and Tropospheric ENABLED"},
          u"Ionospheric/Tropospheric MODE ERROR"),
    Words("Ar", u"Position Fix Mode ", {u"BEST-4", u"ALL-IN-VIEW"}, u"ERROR"),
    Fields("As",
           [](const OncoreMessage& m, const OncoreView&, CString& text) {
               text.AppendFormat(u"Position-Hold set to  %010.8f, %010.8f, %04.2f",
                                 m.S32(4) / kEchoMasPerDegree, m.S32(8) / kEchoMasPerDegree,
                                 m.S32(12) * 0.01);
           }),
    Words("At", u"Position Hold Mode ", {u"DISABLED", u"ENABLED", u"Automatic Site Survey in Progress"},
          u"ERROR"),
    Fields("Au",
           [](const OncoreMessage& m, const OncoreView&, CString& text) {
               text.AppendFormat(u"Altitude-Hold Height set to %04.2f meters (WGS84)", m.S32(4) * 0.01);
           }),
    Words("Av", u"Altitude Hold Mode ", {u"DISABLED", u"ENABLED"}, u"ERROR"),
    Words("Aw", u"Time Correction Mode ", {u"GPS", u"UTC"}, u"ERROR"),
    // The timing offsets as the time value holds them, the echo's effect applied.
    Fields("Ax",
           [](const OncoreMessage&, const OncoreView& view, CString& text) {
               // Read from the view rather than the message. This relies on DecodeEcho calling
               // ApplyEchoEffects before it builds the text; in the other order the sentence would
               // show the previous offset. The same holds for "Ay" and "Az". The casts fix the
               // argument types to what the format letters expect.
               text.AppendFormat(u"Epoch offset set to %01i msec",
                                 static_cast<int>(view.GpsTimeGetEpochOffset()));
           }),
    Fields("Ay",
           [](const OncoreMessage&, const OncoreView& view, CString& text) {
               // The stored value is in thousandths of the printed unit: 1500 prints as "1.500"
               // microseconds.
               text.AppendFormat(u"1pps offset set to %05.3f microseconds",
                                 view.GpsTimeGetPpsOffset() / 1000.0);
           }),
    Fields("Az",
           [](const OncoreMessage&, const OncoreView& view, CString& text) {
               text.AppendFormat(u"1pps cable delay set to %01u nanoseconds",
                                 static_cast<unsigned>(view.GpsTimeGetCableDelay()));
           }),
    Words("AA", u"Current Ephemeris Hold mode  ", {u"DISABLED", u"ENABLED"}, u""),
    Words("AB", u"Application Type set to  ", {u"AIR", u"HANDHELD", u"LAND", u"MARINE"}, u"STATIC"),
    Fields("AC", Tenths, u"Current 2-D to 0-D DOP Threshold is "),
    Fields("AD",
           [](const OncoreMessage& m, const OncoreView&, CString& text) {
               text.AppendFormat(
                   u"Correction Timer Thresholds (seconds): Position Fix = %i, DGPS Output = %i", m.U8(4),
                   m.U8(5));
           }),
    Words("AE", u"Output Align-to-Minute Mode ", {u"DISABLED", u"ENABLED"}, u"ERROR"),
    Fields("AJ",
           [](const OncoreMessage& m, const OncoreView&, CString& text) {
               text.AppendFormat(u"Current Differential Time-out (seconds) = %i", m.U8(4));
           }),
    Fields("AM", [](const OncoreMessage& m, const OncoreView&,
                    CString& text) { text.AppendFormat(u"%4.2f,%u", m.U8(4) + m.U8(5) / 100.0, m.U16(6)); }),
    Fields("AN", [](const OncoreMessage& m, const OncoreView&,
                    CString& text) { text.AppendFormat(u"Current Velocity Filter = %i", m.U8(4)); }),
    Words("AO", u"RTCM Port set to ", {u"9600", u"4800", u"2400"}, u"ERROR", u" baud"),
    Words("AP", u"Pulse Mode set to ", {u"1PPS", u"100PPS"}, u"ERROR", u" output"),
    Words("AQ", u"Position Filter Select ", {u"DISABLED", u"ENABLED"}, u"ERROR", u"."),
    Words("AS", u"Position Lock Select ", {u"DISABLED", u"ENABLED"}, u"ERROR", u"."),
    Fixed("Cf", u"Receiver Set to Default Values"),
    Words("Cg", u"Receiver Mode ", {u"IDLE", u"POSITION FIX (i.e., not IDLE)"}, u"ERROR"),
    Fields("Ga",
           [](const OncoreMessage& m, const OncoreView&, CString& text) {
               // Latitude, longitude and height are four bytes each, from 4, 8 and 12. Byte 16
               // names the height's reference: 0 is GPS, anything else MSL.
               text.AppendFormat(u"Position Estimate set to %010.8f degrees lat, %010.8f degrees lng, %4.2f "
                                 u"meters %s altitude.",
                                 m.S32(4) / kEchoMasPerDegree, m.S32(8) / kEchoMasPerDegree, m.S32(12) * 0.01,
                                 m.U8(16) == 0 ? u"GPS" : u"MSL");
           }),
    Fields("Gb",
           [](const OncoreMessage& m, const OncoreView&, CString& text) {
               text.AppendFormat(u"Time Estimate set to %u, %u, %u, %u, %u, %u, %i, %i, %u.", m.U8(4),
                                 m.U8(5), m.U16(6), m.U8(8), m.U8(9), m.U8(10), m.U8(11), m.U8(12), m.U8(13));
           }),
    Words("Gc", u"1PPS signal output set to ",
          {u"OFF", u"ALWAYS ON", u"ON IF AT LEAST ONE SATELLITE TRACKED", u"ON IF TRAIM PASSES", u"OFF",
           u"ALWAYS ON (Short)", u"ON IF AT LEAST ONE SATELLITE TRACKED (Short)",
           u"ON IF TRAIM PASSES (Short)"},
          u"ERROR"),
    Words("Gd", u"Position Control set to ",
          {u"NORMAL", u"POSITION HOLD (0-D NAV)", u"ALTITUDE HOLD (2-D NAV)", u"AUTO-SURVEY"}, u"ERROR"),
    Words("Ge", u"TRAIM set to ", {u"DISABLED", u"ENABLED"}, u"ERROR"),
    // The limit as the receiver holds it, in units of 100 ns; the text is the whole line.
    Fields("Gf", [](const OncoreMessage& m, const OncoreView&,
                    CString& text) { text.Format(u"@@Gf - TRAIM Alarm Limit set to %01u", m.U16(4)); }),
    Fields("Gk", [](const OncoreMessage& m, const OncoreView&,
                    CString& text) { text += u"Tag = " + m.Chars(4, 6); }),
    Fixed("Ir", u"Oscillator Learning Table Input Acknowledged."),
    Fields("Sc",
           [](const OncoreMessage& m, const OncoreView&, CString& text) {
               // A mask of 0x03 ends the sentence with "GPS & GLONASS", and 0 with "NONE
               // (illegal)".
               text += u"GNSS Constellation Mode is " + Constellations(m.U8(4), u" & ");
           }),
    Words("Sm", u"GNSS Receiver save all settings to non-volitile memory = ",
          {u"no change", u"settings saved"}, u"UNKNOWN, no change (illegal value)"),
    Words("So", u"GNSS Receiver @@Ha/Hn/Bb Message Configuration is ",
          {u"Output GNSS satellite information with highest SNR value",
           u"Output GNSS satellite information with highest elevation angle",
           u"Output only GPS constellation information", u"Output only GLONASS constellation information",
           u"Output only GALILEO constellation information", u"Output only BEIDOU constellation information",
           u"Output only SBAS + QZSS constellation information"},
          u"UNKNOWN (illegal value)"),
    Fields("Sp",
           [](const OncoreMessage& m, const OncoreView&, CString& text) {
               text.AppendFormat(u"GNSS Receiver current number of leap seconds = %i", m.U8(4));
           }),
    Words("St", u"GNSS Receiver Date/Time/PPS Alignment is ",
          {u"UNKNOWN (illegal value)", u"GPS = UTC (USNO) with no leap seconds",
           u"UTC = UTC (USNO) with leap seconds", u"GLONASS = UTC (SU) with leap seconds",
           u"BEIDOU = UTC (China) with leap seconds"},
          u"UNKNOWN (illegal value)"),
    Fields("Sx", [](const OncoreMessage& m, const OncoreView&,
                    CString& text) { text += u"GNSS Receiver Type is " + Constellations(m.U8(4), u" + "); }),
    Fixed("Sz", u"System Power-On FAILURE."),
    Fields("Wb", [](const OncoreMessage& m, const OncoreView&,
                    CString& text) { text.AppendFormat(u"%2.2X%2.2X", m.U8(4), m.U8(5)); }),
    Fields("Wm", Chars15),
    Fields("Wp", Chars15),
    Fields("Wq", Chars15),
    Fields("Wo",
           [](const OncoreMessage& m, const OncoreView&, CString& text) {
               text.AppendFormat(u", %u (0x%02X), %u (0x%02X)", m.U16(4), m.U16(4), m.U16(4), m.U16(4));
           }),
    Fields("Ws", Chars11),
};

// The sentence of the id letters; null for an echo that adds nothing.
const EchoSentence* FindEchoSentence(char16_t first, char16_t second) {
    for (const EchoSentence& sentence : kEchoSentences) {
        // The comparison is case-sensitive, which the table depends on: "Aa" and "AA" are
        // different echoes with a row each.
        if (sentence.id[0] == first && sentence.id[1] == second) {
            return &sentence;
        }
    }
    return nullptr;
}

} // namespace

// Carries out what an echo changes beyond its text. It runs for every echo, wanted as text or not,
// and ids without a case change nothing.
void OncoreDecoder::ApplyEchoEffects(unsigned id, const OncoreMessage& m) {
    const unsigned b4 = m.U8(4);
    switch (id) {
    case Id('A', 't'):
        // The byte is passed on as received, including values above 2, for which the sentence
        // prints "ERROR".
        m_view.SetReceiverModeStatus(static_cast<int>(b4));
        break;
    case Id('A', 'x'):
        // The time value follows the receiver's echo: the clock correction uses what the receiver applies.
        m_view.GpsTimeSetEpochOffset(static_cast<LONG>(m.S16(4)));
        break;
    case Id('A', 'y'):
        m_view.GpsTimeSetPpsOffset(static_cast<ULONG>(m.U32(4)));
        break;
    case Id('A', 'z'):
        m_view.GpsTimeSetCableDelay(static_cast<ULONG>(m.U32(4)));
        break;
    case Id('A', 'P'):
        // 0 is one pulse a second and 1 is the 100-pulse mode; any other value leaves the recorded
        // mode as it was.
        if (b4 == 0) {
            // Back to one pulse a second: the 1PPS edges that the 100-pulse mode switched off count again.
            if (!m_decoded.onePpsPulseMode) {
                DWORD mask = 0;
                // The port's current mask is read first and the pulse events are added to it, so
                // the other events being watched stay on. If it cannot be read, nothing is
                // written, as a mask built from 0 would drop them.
                if (m_view.GetPortCommMask(mask)) {
                    m_view.SetPortCommMask(mask | kPpsModemEvents);
                }
            }
            // Recording the mode keeps further echoes of 0 from touching the port's mask again
            // until a 1 has cleared the flag.
            m_decoded.onePpsPulseMode = TRUE;
        } else if (b4 == 1) {
            // Just the mode is recorded here; the port's mask is not changed in this branch.
            m_decoded.onePpsPulseMode = FALSE;
        }
        break;
    default:
        break;
    }
}

// Entry point for an echo: takes the id from the two letters after "@@", applies the effect, then
// appends the sentence to the text if one is wanted.
void OncoreDecoder::DecodeEcho(const OncoreMessage& m, Texts& t) {
    const unsigned id = Id(static_cast<char>(m.Text()[2]), static_cast<char>(m.Text()[3]));
    // Must stay ahead of both the return below and the sentence: the effects are due even when no
    // text is wanted, and the timing sentences print the values set here.
    ApplyEchoEffects(id, m);
    if (!t.wanted) {
        return;
    }
    // An id without a row gives null and leaves the text as it is, though its effect, if it has
    // one, has already been applied.
    if (const EchoSentence* sentence = FindEchoSentence(m.Text()[2], m.Text()[3])) {
        sentence->AppendTo(m, m_view, t.text);
    }
}
