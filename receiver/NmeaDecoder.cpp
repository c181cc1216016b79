/*
 * Decodes NMEA sentences into the view and the shared decoder state. DecodeNmeaSentence finds a
 * sentence by its first six units, drops an exact repeat where the table asks for it, and calls a
 * handler that either walks the fields with a cursor or scans the whole text by one format. The
 * handler's result then decides whether the log line is written. The record built from GGA is kept
 * between calls, so later sentences can write it again. Both ZDA and RMC can supply the message's
 * second; the pairing flags give ZDA precedence.
 */
#include "receiver/NmeaDecoder.h"

#include "platform/base/TimeConversions.h"
#include "platform/base/WideRuntime.h"
#include "receiver/NmeaScan.h"
#include "receiver/NumberText.h"
#include "receiver/ReceiverIdentity.h"
#include "receiver/ReceiverState.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

namespace {

struct FieldTime {
    unsigned hours = 0;
    unsigned minutes = 0;
    float seconds = 0.0f;
};

// A field of a sentence: a view into it, never a copy.
using NmeaField = std::u16string_view;

NmeaField TrimmedNmeaField(NmeaField field) {
    while (!field.empty() && IsNmeaSpace(field.front())) {
        field.remove_prefix(1);
    }
    while (!field.empty() && IsNmeaSpace(field.back())) {
        field.remove_suffix(1);
    }
    return field;
}

// Takes the comma-separated fields off the front of a sentence's text one by one, as NextNmeaField does.
class NmeaFieldCursor {
public:
    explicit NmeaFieldCursor(NmeaField text) : m_rest(text) {}

    // An empty field or a used-up text gives the default, but a field holding nothing but white
    // space is trimmed to an empty one and the default is not used.
    NmeaField Next(NmeaField defaultText) {
        NmeaField field;
        const std::size_t comma = m_rest.find(u',');
        if (comma == NmeaField::npos) {
            field = m_rest.empty() ? defaultText : m_rest;
            // Points at the end of the text instead of nowhere, so Rest() still lies within the
            // sentence when the last field has been taken.
            m_rest = NmeaField(m_rest.data() + m_rest.size(), 0);
        } else {
            field = comma == 0 ? defaultText : m_rest.substr(0, comma);
            m_rest.remove_prefix(comma + 1);
        }
        return TrimmedNmeaField(field);
    }
    // What is left; it ends where the sentence ends.
    NmeaField Rest() const { return m_rest; }

private:
    NmeaField m_rest;
};

// A field as "%s" prints it: up to a zero unit.
NmeaField UpToZero(NmeaField field) {
    return field.substr(0, field.find(u'\0'));
}

bool ScanTime(NmeaField field, FieldTime& time) {
    // The two-digit widths split "123519.50" into 12, 35 and 19.5. Ranges are left to IsValidTime,
    // which ZDA and RMC call and GGA does not.
    return NmeaScan(field)
               .Unsigned(&time.hours, 2)
               .Unsigned(&time.minutes, 2)
               .Float(&time.seconds)
               .Result() == 3;
}

bool IsValidTime(const FieldTime& time) {
    return time.hours <= 23 && time.minutes <= 59 && time.seconds >= 0.0f && time.seconds < 60.0f;
}

struct FieldAngle {
    unsigned degrees = 0;
    float minutes = 0.0f;
    double value = 0.0; // signed degrees
};

// "ddmm.mmmm" (degreeDigits 2) or "dddmm.mmmm" (3) with its hemisphere letter.
bool ScanAngle(NmeaField field, NmeaField hemisphere, std::size_t degreeDigits, double limit,
               FieldAngle& angle) {
    // "4807.038" with two degree digits gives 48 degrees and 7.038 minutes, so 48.1173 degrees;
    // "01131.000" needs three digits to become 11 degrees and 31 minutes.
    if (NmeaScan(field).Unsigned(&angle.degrees, degreeDigits).Float(&angle.minutes).Result() != 2 ||
        angle.minutes < 0.0f) {
        return false;
    }
    const double magnitude = angle.degrees + static_cast<double>(angle.minutes) / 60.0;
    if (magnitude > limit) {
        return false;
    }
    double sign;
    if (hemisphere == NmeaField(u"N") || hemisphere == NmeaField(u"E")) {
        sign = 1.0;
    } else if (hemisphere == NmeaField(u"S") || hemisphere == NmeaField(u"W")) {
        sign = -1.0;
    } else {
        // An empty hemisphere, as in a sentence without a position, ends here, so `value` is set
        // only when everything has passed.
        return false;
    }
    angle.value = magnitude * sign;
    return true;
}

bool ScanUnsigned(NmeaField field, unsigned& value) {
    return NmeaScan(field).Unsigned(&value).Result() == 1;
}

bool ScanInt(NmeaField field, int& value) {
    return NmeaScan(field).Int(&value).Result() == 1;
}

bool ScanFloat(NmeaField field, float& value) {
    return NmeaScan(field).Float(&value).Result() == 1;
}

int RoundedSeconds(float seconds) {
    return static_cast<int>(std::floor(static_cast<double>(seconds) + 0.5));
}

// A UTC instant (never pushed through the PC's time zone); a receiver on local time is shifted to UTC.
__time64_t TickTimeFromFields(const DecoderView& view, unsigned year, unsigned month, unsigned day,
                              const FieldTime& time) {
    // Summing plain seconds from the day count lets a rounded 60 roll over: 23:59:59.6 becomes
    // 00:00:00 of the next day.
    __time64_t utc = DaysFromCivil(year, month, day) * 86400 + static_cast<__time64_t>(time.hours) * 3600 +
                     static_cast<__time64_t>(time.minutes) * 60 + RoundedSeconds(time.seconds);
    // The bias is what must be added to local time to reach UTC, in minutes: 300 adds 18000
    // seconds.
    if (view.IsGpsRxOnLocalTime()) {
        utc += static_cast<__time64_t>(view.GetTimeZoneBiasMin()) * 60;
    }
    return utc;
}

// The sentence with every empty field made "0" (between two commas, before "*", at the end), so that the
// one-format scans see every item; written into `filled`, whose buffer serves sentence after sentence.
NmeaField FillEmptyFields(NmeaField sentence, std::u16string& filled) {
    // The view returned points into `filled`, so it lasts only until the next call with the same
    // buffer; GSA and GSV share m_filled. "5,,7" becomes "5,0,7".
    filled.clear();
    for (std::size_t i = 0; i < sentence.size(); ++i) {
        filled.push_back(sentence[i]);
        if (sentence[i] == u',' &&
            (i + 1 == sentence.size() || sentence[i + 1] == u',' || sentence[i + 1] == u'*')) {
            filled.push_back(u'0');
        }
    }
    return filled;
}

// A scan of a GSV sentence past its "$GPGSV," head.
NmeaScan GsvHead(NmeaField sentence) {
    NmeaScan scan(sentence);
    for (char16_t unit : std::u16string_view(u"$GPGSV,")) {
        scan.Literal(unit);
    }
    return scan;
}

// GSV signal levels onto the Eb/No scale by receiver model.
int EbNoFromSignal(int model, unsigned signal) {
    // Widened first, because an unsigned subtraction could wrap for a signal below the offset.
    // With an offset of 10, a signal of 35 gives 25 and one of 4 gives 0, which DecodeGsv marks as
    // not used.
    const long long level = static_cast<long long>(signal) - ReceiverModel(model).gsvSignalOffset;
    return level <= 0 ? 0 : static_cast<int>(level);
}

} // namespace

CString NmeaDecoder::NextNmeaField(CString& sentence, LPCTSTR defaultText) {
    NmeaFieldCursor cursor(sentence.str());
    // The field is copied out before the sentence is overwritten with its own remainder, since the
    // cursor's views look into that sentence.
    const CString field(cursor.Next(defaultText));
    sentence.Assign(cursor.Rest());
    return field;
}

bool NmeaDecoder::IsRepeat(Kind kind, const CString& sentence) {
    if (m_lastSentence[kind] == sentence) {
        return true;
    }
    m_lastSentence[kind].Assign(sentence.str());
    return false;
}

void NmeaDecoder::ForgetLastSentences() {
    for (CString& last : m_lastSentence) {
        // An empty string equals no sentence the table matches, so the next one of each kind is
        // decoded even if its text is unchanged.
        last.Empty();
    }
}

bool NmeaDecoder::WantsRecord() const {
    return m_view.IsRawWindowShown() || m_view.IsLogSecond();
}

namespace {

// A sentence's decoder in the table of sentences, given the whole sentence and the fields after its id:
// FALSE, TRUE, or -1 for TRUE without the PVT write.
using NmeaSentenceDecoder = int (*)(NmeaDecoder& decoder, NmeaField sentence, NmeaField fields);

// The decoder of a sentence read from the fields after its id.
template <BOOL (NmeaDecoder::*decode)(std::u16string_view)>
int FieldsDecoder(NmeaDecoder& decoder, NmeaField, NmeaField fields) {
    // BOOL is an int, so DecodeRmc, which can also return -1, fits the template parameter and its
    // result passes through unchanged.
    return (decoder.*decode)(fields);
}

// The decoder of a sentence read whole.
template <BOOL (NmeaDecoder::*decode)(std::u16string_view)>
int SentenceDecoder(NmeaDecoder& decoder, NmeaField sentence, NmeaField) {
    return (decoder.*decode)(sentence);
}

// The decoder of a receiver's report: its fields go to the receiver-ID window, and it is always good.
template <void (NmeaDecoder::*decode)(CString)>
int ReportDecoder(NmeaDecoder& decoder, NmeaField, NmeaField fields) {
    (decoder.*decode)(CString(fields));
    return TRUE;
}

} // namespace

BOOL NmeaDecoder::DecodeNmeaSentence(const CString& sentence) {
    // Every sentence the decoder takes: its id, the kind its last sentence is kept under (a repeat of it is
    // taken without decoding; none for GGA, each of which is decoded) and its handler (none for GLL and VTG,
    // which carry nothing the view uses).
    struct SentenceKind {
        std::u16string_view id;
        std::optional<Kind> repeatOf;
        NmeaSentenceDecoder handler;
    };
    static constexpr SentenceKind kSentences[] = {
        {u"$GPZDA", kZda, FieldsDecoder<&NmeaDecoder::DecodeZda>},
        {u"$GPGGA", std::nullopt, FieldsDecoder<&NmeaDecoder::DecodeGga>},
        {u"$GPGSA", kGsa, SentenceDecoder<&NmeaDecoder::DecodeGsa>},
        {u"$GPGSV", kGsv, SentenceDecoder<&NmeaDecoder::DecodeGsv>},
        {u"$GPGLL", kGll, nullptr},
        {u"$GPRMC", kRmc, FieldsDecoder<&NmeaDecoder::DecodeRmc>},
        {u"$GPVTG", kVtg, nullptr},
        {u"$PGRMT", kPgrmt, ReportDecoder<&NmeaDecoder::DecodePgrmt>},
        {u"$PGRMI", kPgrmi, ReportDecoder<&NmeaDecoder::DecodePgrmi>},
        {u"$PGRMC", kPgrmc, ReportDecoder<&NmeaDecoder::DecodePgrmc>},
        {u"$PGRMO", kPgrmo, ReportDecoder<&NmeaDecoder::DecodePgrmo>},
    };
    const NmeaField text = sentence.str();
    const NmeaField id = text.substr(0, 6);
    const SentenceKind* kind = nullptr;
    for (const SentenceKind& row : kSentences) {
        if (id == row.id) {
            kind = &row;
            break;
        }
    }

    BOOL result = FALSE;
    // An unknown id skips this block and returns FALSE, yet the log line is still written; a
    // repeat or a negative result returns TRUE before it.
    if (kind != nullptr) {
        if (kind->repeatOf && IsRepeat(*kind->repeatOf, sentence)) {
            return TRUE;
        }
        // Unit 6 is the comma, so the fields start at 7. A bare id gives an empty view, and the
        // field handlers then meet nothing but their defaults.
        const NmeaField fields = text.size() > 7 ? text.substr(7) : NmeaField(text.data() + text.size(), 0);
        const int decoded = kind->handler != nullptr ? kind->handler(*this, text, fields) : TRUE;
        if (decoded < 0) {
            return TRUE;
        }
        result = decoded;
    }
    // The same record goes out after every sentence of a logging second.
    m_view.WritePvtLogLine(m_pvtRecord);
    return result;
}

// Nothing is published until every field has been checked, so a bad sentence leaves the state and
// the pairing flags as they were. Empty fields scan as their defaults: a missing day or month is 0
// and fails its range, a missing time is midnight.
BOOL NmeaDecoder::DecodeZda(std::u16string_view text) {
    NmeaFieldCursor fields(text);
    BOOL result = TRUE;
    FieldTime time;
    if (!ScanTime(fields.Next(u"000000.00"), time) || !IsValidTime(time)) {
        result = FALSE;
    }
    unsigned day = 0;
    if (!ScanUnsigned(fields.Next(u"0"), day) || day < 1 || day > 31) {
        result = FALSE;
    }
    unsigned month = 0;
    if (!ScanUnsigned(fields.Next(u"0"), month) || month < 1 || month > 12) {
        result = FALSE;
    }
    unsigned year = 0;
    if (!ScanUnsigned(fields.Next(u"0"), year)) {
        result = FALSE;
    }
    // The zone fields only have to scan as numbers; their values are not used, as the shift to UTC
    // comes from the view.
    unsigned zone = 0;
    if (!ScanUnsigned(fields.Next(u"0"), zone)) {
        result = FALSE;
    }
    if (!ScanUnsigned(fields.Next(u"0"), zone)) {
        return FALSE;
    }
    if (!result) {
        return FALSE;
    }

    std::optional<CTime> messageSecond;
    if (year >= 1900) {
        // The local-time shift belongs to a time just taken: an old one was shifted already.
        messageSecond = ReceiverTickTime(m_view, TickTimeFromFields(m_view, year, month, day, time));
    }
    m_decoded.rxSeconds = time.seconds;
    TakeMessageSecond(m_view, m_decoded, m_pairing, m_pairing.tickSinceZda, messageSecond);
    m_pairing.tickSinceZda = FALSE;
    // While this is set DecodeRmc leaves the message's second alone, so the two sentences do not
    // both supply it.
    m_pairing.zdaSinceTick = TRUE;
    return TRUE;
}

// A bad field does not stop the walk: each later field still has to be taken in order, and fix
// quality and satellite count are shown even when the position is refused. `result` gathers the
// failures and gates only the position, the DGPS cell and the return value.
BOOL NmeaDecoder::DecodeGga(std::u16string_view text) {
    NmeaFieldCursor fields(text);
    BOOL result = TRUE;
    const bool wantsRecord = WantsRecord();

    // The record is rebuilt from each sentence; without its time it stays empty (its columns would shift).
    FieldTime time;
    const bool timeTaken = ScanTime(fields.Next(u"000000.00"), time);
    const bool buildsRecord = wantsRecord && timeTaken;
    if (wantsRecord) {
        m_pvtRecord.Empty();
    }
    // "%02u,%02u,%05.2f," of the time, then "%02u,%06.6f,%s," of the latitude and "%02u,%06.6f,%s,%s" of the
    // longitude and the rest of the sentence.
    TextAppender record(m_pvtRecord);
    if (buildsRecord) {
        record.Decimal(time.hours, 2) << u',';
        record.Decimal(time.minutes, 2) << u',';
        record.Fixed(static_cast<double>(time.seconds), 2, 5, true) << u',';
    }

    FieldAngle latitude;
    // The fields are taken into locals because taking both inside one argument list would leave
    // their order unspecified.
    const NmeaField latField = fields.Next(u"0000.0000");
    const NmeaField latHemisphere = fields.Next(u"");
    // Kept apart from `result`, because a longitude written without its latitude would land in the
    // latitude's columns.
    const bool latValid = ScanAngle(latField, latHemisphere, 2, 90.0, latitude);
    if (!latValid) {
        result = FALSE;
    } else if (buildsRecord) {
        record.Decimal(latitude.degrees, 2) << u',';
        record.Fixed(static_cast<double>(latitude.minutes), 6, 6, true)
            << u',' << UpToZero(latHemisphere) << u',';
    }

    FieldAngle longitude;
    const NmeaField lonField = fields.Next(u"00000.0000");
    const NmeaField lonHemisphere = fields.Next(u"");
    if (!ScanAngle(lonField, lonHemisphere, 3, 180.0, longitude)) {
        result = FALSE;
    } else if (buildsRecord && latValid) {
        // Rest() must be read here, while the cursor stands before the quality field; after
        // another Next the record would lose a column.
        record.Decimal(longitude.degrees, 2) << u',';
        record.Fixed(static_cast<double>(longitude.minutes), 6, 6, true)
            << u',' << UpToZero(lonHemisphere) << u',' << UpToZero(fields.Rest());
    }
    record.Flush();

    int quality = 0;
    if (!ScanInt(fields.Next(u"0"), quality)) {
        quality = 0;
        result = FALSE;
    }

    unsigned satellites = 0;
    // The default is empty here, so a missing count fails the scan and leaves the shown quality
    // and count alone instead of showing 0 satellites.
    if (ScanUnsigned(fields.Next(u""), satellites)) {
        int level;
        if (g_interfaceMode.Protocol().ubloxFixLevels) {
            // With three satellites, quality 1 gives level 2 under ubloxFixLevels and level 1
            // otherwise; quality 6 gives level 4 only here.
            level = quality == 1 ? 2 : quality == 2 ? 3 : quality == 6 ? 4 : 0;
        } else if (quality == 2) {
            level = 3;
        } else if (quality == 1 && satellites >= 4) {
            level = 2;
        } else {
            level = satellites >= 1 ? 1 : 0;
        }
        m_view.GpsNavSetFixQuality(level);
        m_view.SetSatsGridCellText(18, 8, CountText(m_cellText, satellites, u" Tracked"));
        m_view.GpsNavSetTrackedCount(static_cast<int>(satellites));
    } else {
        result = FALSE;
    }

    fields.Next(u""); // HDOP

    float altitude = 0.0f;
    if (!ScanFloat(fields.Next(u"0.0"), altitude)) {
        result = FALSE;
    }
    // Heights count only in metres: with another unit or none the value becomes 0, without failing
    // the sentence.
    if (fields.Next(u"") != NmeaField(u"M")) {
        altitude = 0.0f;
    }
    float separation = 0.0f;
    if (!ScanFloat(fields.Next(u"0.0"), separation)) {
        result = FALSE;
    }
    if (fields.Next(u"") != NmeaField(u"M")) {
        separation = 0.0f;
    }

    // Firmware of these models before 8.8 fills the height fields differently.
    const double alt = altitude;
    const double sep = separation;
    double heightWgs84 = alt + sep;
    double altitudeMsl = alt;
    const float version = m_view.GetFirmwareVersion();
    // Altitude 100 and separation 47 normally give 147 above WGS84 and 100 above sea level. Below
    // 7.0 they give 100 and 53, and from 7.0 up to 8.8 they give 53 and 100. Version 0 keeps the
    // normal reading.
    if (ReceiverModel(m_view.GetReceiverModel()).Has(kHeightsByFirmware) && version != 0.0f) {
        if (version < 7.0f) {
            heightWgs84 = alt;
            altitudeMsl = alt - sep;
        } else if (version < 8.8f) {
            altitudeMsl = alt;
            heightWgs84 = alt - sep;
        }
    }
    // The position goes out before age and station are read, so a bad value in those two affects
    // only the DGPS cell and the return value.
    if (result) {
        m_view.UpdatePositionText(latitude.value, longitude.value, heightWgs84, altitudeMsl);
    }

    float age = 0.0f;
    if (!ScanFloat(fields.Next(u"0.0"), age)) {
        result = FALSE;
    }
    int station = 0;
    if (!ScanInt(fields.Next(u"0"), station)) {
        return FALSE;
    }

    if (result) {
        m_dgpsText.Empty();
        if (quality == 2) {
            m_decoded.dgpsStatus = 2;
            // Empty fields have scanned as 0 by now, so two zeros can simply mean that the
            // sentence gave no age or station to show.
            if (age == 0.0f && station == 0) {
                m_dgpsText = u"Receiving DGPS";
            } else {
                m_dgpsText.Format(u"Receiving DGPS, Age %4.1f sec, Station ID \"%04d\"",
                                  static_cast<double>(age), station);
            }
        } else {
            m_decoded.dgpsStatus = 0;
        }
        m_view.SetSatsGridCellText(21, 1, m_dgpsText);
    }
    return result;
}

// One scan covers the sentence, so a single field that cannot be read stops it and everything
// behind that field is lost; this is why empty fields are filled with "0" first.
BOOL NmeaDecoder::DecodeGsa(std::u16string_view text) {
    const NmeaField sentence = FillEmptyFields(text, m_filled);
    char16_t mode = 0;
    unsigned fixType = 0;
    unsigned satellites[12] = {};
    float pdop = 0.0f;
    float hdop = 0.0f;
    float vdop = 0.0f;
    // "$GPGSA,%1c,%u,%u,%u,%u,%u,%u,%u,%u,%u,%u,%u,%u,%u,%f,%f,%f"
    NmeaScan scan(sentence);
    for (char16_t unit : std::u16string_view(u"$GPGSA,")) {
        scan.Literal(unit);
    }
    scan.Char(&mode).Literal(u',').Unsigned(&fixType);
    for (unsigned& satellite : satellites) {
        scan.Literal(u',').Unsigned(&satellite);
    }
    scan.Literal(u',').Float(&pdop).Literal(u',').Float(&hdop).Literal(u',').Float(&vdop);
    const int items = scan.Result();
    // One mode, one fix type, twelve satellites and three DOPs make 17 items.
    if (items < 17) {
        return FALSE;
    }
    const bool automatic = mode == u'A';
    if (fixType == 3) {
        m_fixText = automatic ? u"3-D Fix (A)" : u"3-D Fix (M)";
        m_view.GpsNavSetFixType(3);
    } else if (fixType == 2) {
        m_fixText = automatic ? u"2-D Fix (A)" : u"2-D Fix (M)";
        m_view.GpsNavSetFixType(2);
    } else {
        m_fixText = u"No Fix";
        m_view.GpsNavSetFixType(1);
    }
    m_view.SetSatsGridCellText(19, 1, m_fixText);
    if (m_view.GpsNavGetFixType() == 3) {
        m_view.GpsNavSetDops(-1.0, pdop, hdop, vdop, -1.0);
        // The text is made again only when the DOPs changed (to the bit: -0 prints otherwise than 0).
        const std::array<std::uint32_t, 3> shown{std::bit_cast<std::uint32_t>(pdop),
                                                 std::bit_cast<std::uint32_t>(hdop),
                                                 std::bit_cast<std::uint32_t>(vdop)};
        if (!m_dopMade || shown != m_dopShown) {
            m_dopMade = true;
            m_dopShown = shown;
            m_dopText.Empty();
            TextAppender dopText(m_dopText);
            (dopText << u"PDOP = ").Fixed(static_cast<double>(pdop), 1, 3);
            (dopText << u", HDOP = ").Fixed(static_cast<double>(hdop), 1, 3);
            (dopText << u", VDOP = ").Fixed(static_cast<double>(vdop), 1, 3);
        }
        m_view.SetSatsGridCellText(20, 1, m_dopText);
    }
    m_view.UpdateControls();
    return TRUE;
}

// The sentence is scanned twice: first for its sentence count, number and satellites in view, then
// for the satellite groups alone. Rows of the shared channel table fill up over several sentences,
// number 1 clearing it and the last one refreshing the grid.
BOOL NmeaDecoder::DecodeGsv(std::u16string_view text) {
    const NmeaField sentence = FillEmptyFields(text, m_filled);
    BOOL result = TRUE;
    unsigned count = 0;
    unsigned number = 0;
    unsigned inView = 0;
    if (GsvHead(sentence)
            .Unsigned(&count, 1)
            .Literal(u',')
            .Unsigned(&number, 1)
            .Literal(u',')
            .Unsigned(&inView, 2)
            .Result() == 3) {
        m_view.SetSatsGridCellText(18, 6, CountText(m_cellText, inView, u" Visible"));
    } else {
        result = FALSE;
    }

    // "$GPGSV,%*1u,%*1u,%*2u" and up to four groups ",%2u,%2u,%3u,%2u".
    unsigned g[16] = {};
    NmeaScan scan = GsvHead(sentence);
    // Scans into nullptr skip their number without counting it, so `items` below counts group
    // values only.
    scan.Unsigned(nullptr, 1).Literal(u',').Unsigned(nullptr, 1).Literal(u',').Unsigned(nullptr, 2);
    for (int i = 0; i < 16; ++i) {
        scan.Literal(u',').Unsigned(&g[i], i % 4 == 2 ? 3 : 2);
    }
    const int items = scan.Result();
    // Two satellites give 8 items; 7 would mean a group cut short, and the sentence's rows are
    // then refused as a whole.
    if (items < 0 || items % 4 != 0) {
        return FALSE;
    }
    if (!result) {
        return FALSE;
    }

    SatelliteChannelTable& table = m_decoded.satTables.m_satTable;
    if (number == 1) {
        table.fill(SatelliteChannelTables::m_emptySatRow);
    }
    const int model = m_view.GetReceiverModel();
    // Number 3 with 10 in view starts at row 8 with 2 left, so it writes rows 8 and 9. The wide
    // signed type turns number 0 into row -4, which the check in the loop skips, instead of a huge
    // index.
    const long long base = 4LL * (static_cast<long long>(number) - 1);
    const long long left = static_cast<long long>(inView) - base;
    const int groups = left < 0 ? 4 : static_cast<int>(std::min<long long>(4, left));
    for (int i = 0; i < groups; ++i) {
        const long long rowIndex = base + i;
        if (rowIndex < 0 || rowIndex >= kSatelliteChannelRows) {
            continue;
        }
        // 256 lies just beyond the highest number accepted below. A row keeps it when the sentence
        // has fewer groups than the satellite count calls for.
        SatelliteChannelRow row{256, 0, 0, 0, 0, 0, 0};
        // A number that is no satellite number (a negative field wraps through %u) leaves a free row, so
        // nothing downstream indexes by it.
        if (i < items / 4 && g[4 * i] <= 255) {
            row.prn = static_cast<std::int32_t>(g[4 * i]);
            row.elevation = static_cast<std::int32_t>(g[4 * i + 1]);
            row.azimuth = static_cast<std::int32_t>(g[4 * i + 2]);
            row.signal = EbNoFromSignal(model, g[4 * i + 3]);
        }
        if (row.signal > 0) {
            row.SetModeAndFlags(8, kSatFlagUsed);
            row.used = 1;
        } else {
            row.SetModeAndFlags(9, 0);
            row.used = 0;
        }
        table[static_cast<std::size_t>(rowIndex)] = row;
    }
    // Only the last sentence of a set redraws, when the rows of the earlier ones are in place.
    if (number == count) {
        m_view.UpdateSatsGrid();
    }
    return TRUE;
}

// Returns -1 for a sentence not marked A: it is taken as good, but the caller then skips the log
// line. The position is only checked here, not shown; speed, heading and the second are what this
// sentence supplies.
int NmeaDecoder::DecodeRmc(std::u16string_view text) {
    NmeaFieldCursor fields(text);
    BOOL result = TRUE;
    FieldTime time;
    if (!ScanTime(fields.Next(u"000000.00"), time) || !IsValidTime(time)) {
        result = FALSE;
    }
    if (fields.Next(u"V") != NmeaField(u"A")) {
        return -1;
    }
    FieldAngle angle;
    const NmeaField latField = fields.Next(u"0000.0000");
    const NmeaField latHemisphere = fields.Next(u"");
    if (!ScanAngle(latField, latHemisphere, 2, 90.0, angle)) {
        result = FALSE;
    }
    const NmeaField lonField = fields.Next(u"00000.0000");
    const NmeaField lonHemisphere = fields.Next(u"");
    if (!ScanAngle(lonField, lonHemisphere, 3, 180.0, angle)) {
        result = FALSE;
    }
    float value = 0.0f;
    if (ScanFloat(fields.Next(u"0.0"), value)) {
        m_view.GpsNavSetSpeed(value);
    } else {
        result = FALSE;
    }
    if (ScanFloat(fields.Next(u"0.0"), value)) {
        m_view.GpsNavSetHeading(value);
    } else {
        result = FALSE;
    }
    unsigned day = 0;
    unsigned month = 0;
    unsigned year = 0;
    if (NmeaScan(fields.Next(u"010100")).Unsigned(&day, 2).Unsigned(&month, 2).Unsigned(&year, 2).Result() !=
            3 ||
        day < 1 || day > 31 || month < 1 || month > 12) {
        result = FALSE;
    }
    // Two digits cover 1980 to 2079: 94 becomes 1994 and 24 becomes 2024. After a failed scan the
    // sum is not used, because `result` is FALSE.
    year += year < 80 ? 2000 : 1900;
    fields.Next(u""); // magnetic variation
    fields.Next(u""); // and its direction

    // tickSinceRmc is cleared only when this sentence supplied the second, so it stays as it is
    // after a ZDA or a failed field.
    if (result && !m_pairing.zdaSinceTick) {
        TakeMessageSecond(m_view, m_decoded, m_pairing, m_pairing.tickSinceRmc,
                          ReceiverTickTime(m_view, TickTimeFromFields(m_view, year, month, day, time)));
        m_pairing.tickSinceRmc = FALSE;
    }
    return result;
}

// `fields` is the handler's own copy, and each NextNmeaField call cuts its first field off, so the
// labels must stand in the order of the fields. A missing field leaves its label with nothing
// after it.
void NmeaDecoder::DecodePgrmt(CString fields) {
    static constexpr const char16_t* kLabels[] = {
        u"ROM checksum test (P=pass, F=fail) = ", u"Receiver failure? (P=pass, F=fail) = ",
        u"Stored Data (L=lost, R=retained) = ",   u"Real time clock (L=lost, R=retained) = ",
        u"Oscillator drift (P=pass, F=fail) = ",  u"Data collection (C = collecting) = ",
        u"Board temperature (degrees C) = ",
    };
    CString text = NextNmeaField(fields, u"") + u"\n";
    for (const char16_t* label : kLabels) {
        text += label;
        text += NextNmeaField(fields, u"");
        text += u"\n";
    }
    if (m_view.HasRxIdDialog()) {
        m_view.RxIdSetText(text);
    }
}

void NmeaDecoder::DecodePgrmi(CString fields) {
    std::vector<CString> texts;
    texts.emplace_back(u"$PRGMI Initialization Message:\n");

    // The default has the shape of a real field, so the cuts below find digits: "4807.038" becomes
    // 48 deg and 07.038 min.
    CString field = NextNmeaField(fields, u"0000.0000");
    CString text;
    text.Format(u"  Latitude = %s deg  %s min ", field.Left(2).GetString(), field.Mid(2).GetString());
    text.AppendFormat(u"%s\n", NextNmeaField(fields, u" ").GetString());
    texts.push_back(text);

    field = NextNmeaField(fields, u"00000.0000");
    text.Format(u"  Longitude = %s deg  %s min ", field.Left(3).GetString(), field.Mid(3).GetString());
    text.AppendFormat(u"%s\n", NextNmeaField(fields, u" ").GetString());
    texts.push_back(text);

    field = NextNmeaField(fields, u"000000");
    text.Format(u"  Day = %s, Month = %s, Year = %s\n", field.Left(2).GetString(),
                field.Mid(2, 2).GetString(), field.Right(2).GetString());
    texts.push_back(text);

    field = NextNmeaField(fields, u"000000");
    text.Format(u"  Hour = %s, Minute = %s, Second = %s\n", field.Left(2).GetString(),
                field.Mid(2, 2).GetString(), field.Right(2).GetString());
    texts.push_back(text);

    text.Format(u"  Acq Reset = %s\n", NextNmeaField(fields, u"000000").GetString());
    texts.push_back(text);

    if (m_view.HasRxIdDialog()) {
        for (const CString& t : texts) {
            m_view.RxIdAddText(t);
        }
    }
}

void NmeaDecoder::DecodePgrmc(CString fields) {
    // Each line is a format with exactly one %s, filled by the next field; a line added, removed
    // or moved would shift the values under the wrong captions.
    static constexpr const char16_t* kLines[] = {
        u"  Fix Mode = %s\n",
        u"  Altitude (MSL) = %s meters\n",
        u"  Earth Datum Index = %s\n",
        u"  Semi-major axis = %s meters\n",
        u"  Inverse Flattening factor = %s\n",
        u"  Delta-X = %s\n",
        u"  Delta-Y = %s\n",
        u"  Delta-Z = %s\n",
        u"  Differential Mode = %s\n",
        u"  Baud Rate = %s\n",
        u"  Velocity Filter = %s\n",
        u"  Null field = %s\n",
    };
    std::vector<CString> texts;
    texts.emplace_back(u"$PGRMC Configuration Message:\n");
    for (const char16_t* line : kLines) {
        CString text;
        text.Format(line, NextNmeaField(fields, u" ").GetString());
        texts.push_back(text);
    }
    if (m_view.HasRxIdDialog()) {
        for (const CString& t : texts) {
            m_view.RxIdAddText(t);
        }
    }
}

void NmeaDecoder::DecodePgrmo(CString fields) {
    CString text;
    // Without a first field the target reads NONE. The mode is taken in a statement of its own, so
    // that it is surely the second field.
    text.Format(u"$PGRMO: Target Sentence = %s, ", NextNmeaField(fields, u"NONE").GetString());
    text.AppendFormat(u"  Mode = %s\n", NextNmeaField(fields, u" ").GetString());
    if (m_view.HasRxIdDialog()) {
        m_view.RxIdAddText(text);
    }
}
