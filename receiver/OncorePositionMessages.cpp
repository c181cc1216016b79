// The navigation messages "@@Ba", "@@Ea", "@@Ha", "@@Hb" and "@@Hr" and their PVT records.
#include "receiver/NumberText.h"
#include "receiver/OncoreDecoder.h"
#include "receiver/ReceiverIdentity.h"

#include <cmath>
#include <initializer_list>

namespace {

// Turns Oncore position messages into state on the view and, when a record is wanted, into one
// line of text. Fixed byte offsets are read into CommonFields, and the same copy then feeds both
// the position display and the record. DecodeBaEa and DecodeHa also rebuild the channel rows,
// status text, fix type and fix quality, while DecodeHb and DecodeHr leave those alone. The
// messages compete for the display through tick counters in m_pairing: a recent "@@Ha" holds back
// "@@Ea" and "@@Ba", and a recent "@@Ea" holds back "@@Ba". Records are written even for a message
// that was held back.
constexpr double kMasPerDegree = 3600000.0;
// Speeds arrive in hundredths of a metre per second. A raw 1000 goes to the view as 19.425 knots,
// while the records print the same field times 0.01, as 10.00.
constexpr double kKnotsPerCmPerSecond = 0.019425;

// Satellite ids the table keeps: up to 32, or every byte value for the receivers with wide ids.
int ChannelPrn(unsigned id, bool wideIds) {
    // Without wide ids, 32 stays 32 but 33 becomes 0. The comparison binds before the conditional,
    // so wideIds lets any id through unchanged.
    return wideIds || id < 33 ? static_cast<int>(id) : 0;
}

int LinearLevel(unsigned strength) {
    // The cast comes before the subtraction, because an unsigned 5 - 20 would wrap to a huge value
    // instead of giving -15, which the next line raises to 0. A strength of 52 gives 32.
    const int level = static_cast<int>(strength) - 20;
    return level < 0 ? 0 : level;
}

int LogLevel(unsigned strength) {
    // Zero has to leave early: its logarithm is minus infinity, and casting that to int is
    // undefined.
    if (strength == 0) {
        return 0;
    }
    // The 0.5 makes the truncating cast round positive results to the nearest integer. Strength
    // 100 gives 40 + 4.6 - 17 + 0.5 = 28.1, so 28.
    return static_cast<int>(20.0 * std::log10(static_cast<double>(strength)) + 4.6 - 17.0 + 0.5);
}

// The fields at bytes 4-30, shared by "@@Ba", "@@Ea", "@@Ha" and "@@Hb".
struct CommonFields {
    unsigned month, day, year, hours, minutes;
    double seconds; // with the fraction, as single precision holds it
    int latitudeMas, longitudeMas;
    double heightWgs84, heightMsl; // metres

    // The seconds are summed in float and only then widened. Between 32 and 64 seconds
    // neighbouring floats lie about 3.8 microseconds apart, so doing this sum in double would
    // change the nine decimals the records print. Heights arrive as signed centimetres.
    explicit CommonFields(const OncoreMessage& m)
        : month(m.U8(4)), day(m.U8(5)), year(m.U16(6)), hours(m.U8(8)), minutes(m.U8(9)),
          seconds(static_cast<double>(static_cast<float>(m.U8(10)) + static_cast<float>(m.U32(11)) * 1E-9f)),
          latitudeMas(m.S32(15)), longitudeMas(m.S32(19)), heightWgs84(m.S32(23) * 0.01),
          heightMsl(m.S32(27) * 0.01) {}

    // A raw 324000000 is 90 degrees. The view and the geoid lookup take degrees, whereas the
    // records print the raw integer.
    double Latitude() const { return latitudeMas / kMasPerDegree; }
    double Longitude() const { return longitudeMas / kMasPerDegree; }
};

// Date and time at the head of every PVT record but "@@Hr"'s:
// "%0.2u/%0.2u/%0.4u, %0.2u:%0.2u:%012.9f, ".
void AppendRecordHead(TextAppender& r, const CommonFields& f) {
    // Ends with ", ", so the caller's first position field follows directly with no separator of
    // its own.
    r.Decimal(f.month, 2) << u'/';
    r.Decimal(f.day, 2) << u'/';
    r.Decimal(f.year, 4) << u", ";
    r.Decimal(f.hours, 2) << u':';
    r.Decimal(f.minutes, 2) << u':';
    // Nine decimals in a zero-padded width of 12 keep two digits before the point: 5.25 prints as
    // 05.250000000.
    r.Fixed(f.seconds, 9, 12, true) << u", ";
}

// The position fields every position record has, each after `separator` but the first:
// "%#10.8e, %#10.8e, %4.2f, %4.2f" (with ", ").
void AppendPositionFields(TextAppender& r, std::u16string_view separator, const CommonFields& f) {
    // Latitude and longitude go out as raw milliarcseconds, so 90 degrees prints as
    // 3.24000000e+08. No separator follows the last field; the caller puts one before whatever
    // comes next. heightMsl is whatever the caller left in `f`, which may be a height worked out
    // from the geoid.
    r.Scientific(static_cast<double>(f.latitudeMas), 8, 10) << separator;
    r.Scientific(static_cast<double>(f.longitudeMas), 8, 10) << separator;
    r.Fixed(f.heightWgs84, 2, 4) << separator;
    r.Fixed(f.heightMsl, 2, 4);
}

// One channel of a PVT record: each number as "%u" prints it, then the flags as "0x%02x" or "0x%04x", each
// after the separator.
void AppendChannelFields(TextAppender& r, std::u16string_view separator,
                         std::initializer_list<unsigned> numbers, unsigned flags, int flagDigits) {
    // The separator goes before each number and before the flags, so a channel can be added after
    // any field and the last one leaves nothing trailing.
    for (const unsigned number : numbers) {
        (r << separator).Decimal(number);
    }
    (r << separator << u"0x").Hex(flags, flagDigits);
}

// "%#10.8e,%#10.8e,%4.2f,%4.2f,%4.2f,%4.2f,%3.1f,%s,%3.1f,%u,%u,0x%04x," of "@@Ha" and "@@Hb": the position,
// the 3-D and 2-D speeds and the heading from `speedAt` on, the DOP, the satellites visible and tracked two
// bytes after it, and the status.
void AppendShortPositionFields(TextAppender& r, const CommonFields& f, const OncoreMessage& m, int speedAt,
                               bool pdop, double dop, unsigned status) {
    // Both callers have the same run of fields at different places: `speedAt` is 47 for "@@Ha" and
    // 31 for "@@Hb". The DOP lies at speedAt + 6, between the heading and the satellite counts,
    // but the caller reads and scales it. The text ends with a comma, so AppendTag must follow
    // without adding one.
    AppendPositionFields(r, u",", f);
    (r << u',').Fixed(m.U16(speedAt) * 0.01, 2, 4);
    (r << u',').Fixed(m.U16(speedAt + 2) * 0.01, 2, 4);
    (r << u',').Fixed(m.U16(speedAt + 4) * 0.1, 1, 3);
    r << u',' << (pdop ? u"PDOP" : u"HDOP");
    (r << u',').Fixed(dop, 1, 3);
    (r << u',').Decimal(m.U8(speedAt + 8));
    (r << u',').Decimal(m.U8(speedAt + 9));
    (r << u",0x").Hex(status, 4) << u',';
}

// The satellites grid's DOP: "PDOP = %4.1f" or "HDOP = %4.1f".
void AppendDopText(CString& text, bool pdop, double dop) {
    text.Append(pdop ? u"PDOP = " : u"HDOP = ");
    // The width of 4 pads a one-digit DOP with a space, so 2.5 gives "PDOP =  2.5".
    AppendFixed(text, dop, 1, 4);
}

// The receiver's six-character tag as "\"%s\"" prints it: up to a zero byte.
void AppendTag(TextAppender& r, const OncoreMessage& m, int at) {
    // `tag` needs a name because the view built on the next line points into its buffer. Building
    // the view from the bare pointer is what ends the text at the first zero byte.
    const CString tag = m.Chars(at, 6);
    r << u'"' << std::u16string_view(tag.GetString()) << u'"';
}

// The record of "@@Ba" or "@@Ea" (`eightChannel`) into `record`, and the text of the raw-data window.
void WriteBaEaRecord(const OncoreMessage& m, const CommonFields& f, bool eightChannel, CString& record,
                     CString& text) {
    // The four-byte channel entries start at byte 40 and the status byte follows the last one: 40
    // + 4 * 6 = 64 and 40 + 4 * 8 = 72. Channel count and status offset therefore have to change
    // together.
    const int channels = eightChannel ? 8 : 6;
    const unsigned status = m.U8(eightChannel ? 72 : 64);
    const unsigned dopByte = m.U8(37);
    // "@@Ea, " and the record of "%#10.8e, %#10.8e, %4.2f, %4.2f, %4.2f, %3.1f, %s, %3.1f, %u, %u", the
    // channels and ", 0x%02x" of the status; "@@Ba," and the same with "," before the status and the
    // channels.
    TextAppender r(record);
    const std::u16string_view separator = eightChannel ? u", " : u",";
    AppendRecordHead(r, f);
    AppendPositionFields(r, separator, f);
    (r << separator).Fixed(m.U16(31) * 0.01, 2, 4);
    (r << separator).Fixed(m.U16(33) * 0.1, 1, 3);
    r << separator << (dopByte != 0 ? u"HDOP" : u"PDOP");
    (r << separator).Fixed(m.U16(35) * 0.1, 1, 3);
    (r << separator).Decimal(m.U8(38));
    (r << separator).Decimal(m.U8(39));
    if (!eightChannel) {
        (r << separator << u"0x").Hex(status, 2);
    }
    for (int k = 0; k < channels; ++k) {
        const int at = 40 + 4 * k;
        // The record shows the satellite id as received, not the value ChannelPrn would leave for
        // the grid.
        AppendChannelFields(r, separator, {m.U8(at), m.U8(at + 1), m.U8(at + 2)}, m.U8(at + 3), 2);
    }
    if (eightChannel) {
        (r << separator << u"0x").Hex(status, 2);
    }
    // `record` is read just below while the appender is still alive, so it has to be flushed
    // first.
    r.Flush();
    text.Assign(eightChannel ? u"@@Ea, " : u"@@Ba,");
    text.Append(record.str());
}

} // namespace

void OncoreDecoder::DecodeBa(const OncoreMessage& m, Texts& t) {
    DecodeBaEa(m, t, false);
}

void OncoreDecoder::DecodeEa(const OncoreMessage& m, Texts& t) {
    DecodeBaEa(m, t, true);
}

// Sets fix type, receiver mode and fix quality on the view, but only leaves the status text in
// m_statusText. DecodeBaEa may still add the DOP to that text before it puts it in the grid.
void OncoreDecoder::ShowBaEaStatus(unsigned status, unsigned dopByte) {
    CString& statusText = m_statusText;
    statusText.Empty();
    // The status bits in turn, each with its text, the fix type it gives (0: none) and the receiver mode.
    struct StatusBit {
        unsigned bit;
        const char16_t* text;
        int fixType;
        int receiverMode; // -1: leaves it
    };
    // Order matters, since several bits can be set and a later row overrides the mode of an
    // earlier one. Status 0x60 reads "Poor Geometry (DOP>20), 3-D Fix" and ends with mode 0 from
    // the 0x20 row, not 1. A fix type of 0 leaves the view's fix type as it was.
    static constexpr StatusBit kStatusBits[] = {
        {0x80, u"Position Propagate Mode, ", 0, 0},
        {0x40, u"Poor Geometry (DOP>20), ", 0, 1},
        {0x20, u"3-D Fix, ", 3, 0},
        {0x10, u"Altitude Hold (2-D Fix), ", 2, 0},
        {0x08, u"Acquiring Satellites or Position Hold, ", 1, 1},
        {0x04, u"DGPS, ", 0, -1},
    };
    int receiverMode = -1;
    for (const StatusBit& b : kStatusBits) {
        if (!(status & b.bit)) {
            continue;
        }
        statusText += b.text;
        if (b.fixType != 0) {
            m_view.GpsNavSetFixType(b.fixType);
        }
        if (b.receiverMode >= 0) {
            receiverMode = b.receiverMode;
        }
    }
    // One text at most comes from these two bits: with both set, the almanac text wins.
    if (status & 0x01) {
        statusText += u"Bad Almanac, ";
    } else if (status & 0x02) {
        statusText += u"Insufficient Satellites (<3), ";
    }
    // Checked after the table so that this bit overrides whichever mode the status bits chose.
    if (dopByte & 0x20) {
        receiverMode = 2;
    }
    m_view.SetReceiverModeStatus(receiverMode);
    // Each phrase ends with a comma and a space, and the last pair is cut off here. Without the
    // test, an empty text would pass a start index of -2.
    if (!statusText.IsEmpty()) {
        statusText.Delete(statusText.GetLength() - 2, 2);
    }

    // The first match wins, so the order ranks the bits. 0xA0 gives 4 because propagation outranks
    // the 3-D bit, 0x24 gives 3 because both bits are required, and 0x20 alone gives 2.
    int quality = 0;
    if (status & 0x80) {
        quality = 4;
    } else if ((status & 0x24) == 0x24) {
        quality = 3;
    } else if (status & 0x20) {
        quality = 2;
    } else if (status & 0x08) {
        quality = 1;
    }
    m_view.GpsNavSetFixQuality(quality);
}

// Common path of "@@Ba" and "@@Ea". The display part can be skipped, but the record, the grid
// refresh and the timers are handled for each message.
void OncoreDecoder::DecodeBaEa(const OncoreMessage& m, Texts& t, bool eightChannel) {
    const int channels = eightChannel ? 8 : 6;
    const int statusAt = eightChannel ? 72 : 64;
    const unsigned status = m.U8(statusAt);
    const unsigned dopByte = m.U8(37);
    const ReceiverModelInfo& model = ReceiverModel(m_view.GetReceiverModel());
    // Deliberately not const: heightMsl may be replaced below, and the record written later then
    // shows the replaced height. A skipped message keeps the received one.
    CommonFields f(m);

    // A 12-channel message (and for "@@Ba" an 8-channel one) seen within the last ticks takes precedence.
    const bool skipped =
        m_pairing.haPrecedenceTicks > 0 || (!eightChannel && m_pairing.eaPrecedenceTicks > 0);
    if (!skipped) {
        TakeTickTime(m, true);
        m_view.GpsNavSetSpeed(m.U16(31) * kKnotsPerCmPerSecond);
        m_view.GpsNavSetHeading(m.U16(33) * 0.1);

        const bool geoidModel = eightChannel ? model.Has(kGeoidInEa) : model.Has(kGeoidInBa);
        if (geoidModel) {
            if (eightChannel) {
                m_view.StampStartupTime();
            }
            // A height of exactly zero counts as not supplied, and only a raw 0 compares equal
            // here. With 100 m above the ellipsoid and a separation of 30 m, the result is 70 m.
            if (f.heightMsl == 0.0) {
                f.heightMsl = f.heightWgs84 - m_view.GetGeoidSeparation(f.Latitude(), f.Longitude());
            }
            if (eightChannel) {
                // The top two bits of the DOP byte hold the antenna status: 0xC0 gives 3. They are
                // read only for "@@Ea", and only on models with the kGeoidInEa trait.
                m_decoded.antennaStatus = static_cast<int>(dopByte >> 6);
                m_view.SetAntennaStatus(m_decoded.antennaStatus);
            }
        }
        // Has to come after the geoid step, or the display would show the zero height.
        m_view.UpdatePositionText(f.Latitude(), f.Longitude(), f.heightWgs84, f.heightMsl);

        m_view.GpsNavSetTrackedCount(static_cast<int>(m.U8(39)));
        m_view.SetSatsGridCellText(18, 6, CountText(m_cellText, m.U8(38), u" Visible"));
        m_view.SetSatsGridCellText(18, 8, CountText(m_cellText, m.U8(39), u" Tracked"));

        const bool wideIds = eightChannel ? model.Has(kWideIds) : model.Has(kWideIdsInBa);
        // Starts from defaults, so rows past the channels of this message carry nothing over from
        // an earlier one.
        SatelliteChannelTable rows{};
        for (int k = 0; k < channels; ++k) {
            // Four bytes per channel: id, mode, strength, flags. The sixth channel takes bytes 60
            // to 63.
            const int at = 40 + 4 * k;
            const unsigned strength = m.U8(at + 2);
            rows[k].prn = ChannelPrn(m.U8(at), wideIds);
            rows[k].SetModeAndFlags(static_cast<int>(m.U8(at + 1)), static_cast<int>(m.U8(at + 3)));
            rows[k].signal = model.Has(kLogSignalLevels) ? LogLevel(strength) : LinearLevel(strength);
            // Each channel reported here counts as used; DecodeHa instead derives this from its
            // channel status bits.
            rows[k].used = 1;
        }
        SetChannelRows(rows, channels);

        CString& statusText = m_statusText;
        // Fills the same string that `statusText` refers to, so it must run before the DOP is
        // added below.
        ShowBaEaStatus(status, dopByte);

        CString& dopText = m_dopText;
        dopText.Empty();
        // On these receivers the DOP joins the status in row 19 and row 20 is blanked. The other
        // cases put the view's own DOP text in row 20, unless the altitude hold bit 0x10 is set.
        if (eightChannel && !model.Has(kLogSignalLevels)) {
            const double dop = m.U16(35) * 0.1;
            CString& dopPart = m_dopPart;
            dopPart.Empty();
            // A DOP byte of 0 labels the value PDOP and 1 labels it HDOP. With any higher bit set,
            // no DOP is shown.
            if (dop > 0.0 && dopByte <= 1) {
                AppendDopText(dopPart, dopByte == 0, dop);
            }
            // The DOP is only added to an existing status, as in "3-D Fix: PDOP =  2.5"; with no
            // status text it is dropped.
            if (!statusText.IsEmpty() && !dopPart.IsEmpty()) {
                statusText += u": ";
                statusText += dopPart;
            }
        } else if (!(status & 0x10)) {
            dopText = m_view.GpsNavFormatDops();
        }
        m_view.SetSatsGridCellText(19, 1, statusText);
        // Written even when empty, so that a DOP from an earlier message does not stay in the
        // cell.
        m_view.SetSatsGridCellText(20, 1, dopText);
    }

    if (WantsRecord()) {
        WriteBaEaRecord(m, f, eightChannel, t.record, t.text);
    }

    m_view.UpdateSatsGrid();
    if (eightChannel) {
        // Set even if this "@@Ea" was itself held back by "@@Ha"; it keeps "@@Ba" off the display
        // while the count lasts.
        m_pairing.eaPrecedenceTicks = 5;
    }
    m_view.SetViewTimer(kOncoreWatchdogTimer, kOncoreWatchdogPeriodMs);
    m_view.KillViewTimer(kOncoreAntennaTimer);
}

// Never held back by the other messages. It updates the view first, then writes the record, and
// finally renews its precedence over "@@Ba" and "@@Ea".
void OncoreDecoder::DecodeHa(const OncoreMessage& m, Texts& t) {
    const ReceiverModelInfo& model = ReceiverModel(m_view.GetReceiverModel());
    CommonFields f(m);
    const unsigned statusHigh = m.U8(129), statusLow = m.U8(130);
    // The top three bits of the status word form a number from 0 to 7: a high byte of 0xE0 gives
    // 7, the 3-D fix.
    const unsigned fixMode = statusHigh >> 5;

    TakeTickTime(m, true);
    m_view.GpsNavSetSpeed(m.U16(47) * kKnotsPerCmPerSecond);
    m_view.GpsNavSetHeading(m.U16(51) * 0.1);
    if (model.Has(kGeoidInHa) && f.heightMsl == 0.0) {
        f.heightMsl = f.heightWgs84 - m_view.GetGeoidSeparation(f.Latitude(), f.Longitude());
    }
    m_view.UpdatePositionText(f.Latitude(), f.Longitude(), f.heightWgs84, f.heightMsl);
    m_view.GpsNavSetTrackedCount(static_cast<int>(m.U8(56)));
    m_view.SetSatsGridCellText(18, 6, CountText(m_cellText, m.U8(55), u" Visible"));
    m_view.SetSatsGridCellText(18, 8, CountText(m_cellText, m.U8(56), u" Tracked"));

    SatelliteChannelTable rows{};
    for (int k = 0; k < 12; ++k) {
        // Six bytes per channel, and 57 + 6 * 12 = 129 is where the status word starts. The byte
        // at offset 3 is used only in the record.
        const int at = 57 + 6 * k;
        const unsigned channelHigh = m.U8(at + 4), channelLow = m.U8(at + 5);
        // Folds the 16-bit channel status into the one flag byte that "@@Ba" and "@@Ea" deliver
        // ready-made. High 0x01 with low 0xA8 gives 0xA0, plus 0x08 because the low nibble 8 is at
        // least 7, plus 0x01: 0xA9.
        const unsigned flags =
            (channelLow & 0xF0) | ((channelLow & 0x0F) >= 7 ? 0x08 : 0) | (channelHigh & 0x01);
        rows[k].prn = ChannelPrn(m.U8(at), model.Has(kWideIds));
        rows[k].SetModeAndFlags(static_cast<int>(m.U8(at + 1)), static_cast<int>(flags));
        rows[k].signal = LinearLevel(m.U8(at + 2));
        rows[k].used = (channelHigh & 0x08) || (channelLow & 0x80) ? 1 : 0;
    }
    SetChannelRows(rows, 12);

    // Bits 1 and 2 of the low status byte: 0x06 gives 3.
    m_decoded.antennaStatus = static_cast<int>((statusLow >> 1) & 3);
    m_view.SetAntennaStatus(m_decoded.antennaStatus);

    CString& statusText = m_statusText;
    statusText.Empty();
    // Stays -1 for fix modes 0 and 1 unless a status bit below sets it. Modes 2 and 5 choose a
    // receiver mode but leave the view's fix type from an earlier message.
    int receiverMode = -1;
    switch (fixMode) {
    case 2:
        statusText = u"Poor Geometry, ";
        receiverMode = 1;
        break;
    case 3:
        statusText = u"Acquiring Satellites, ";
        m_view.GpsNavSetFixType(1);
        receiverMode = 1;
        break;
    case 4:
        statusText = u"Position Hold, ";
        m_view.GpsNavSetFixType(1);
        receiverMode = 1;
        break;
    case 5:
        statusText = u"Position Propagate Mode, ";
        receiverMode = 0;
        break;
    case 6:
        statusText = u"Altitude Hold (2-D Fix), ";
        m_view.GpsNavSetFixType(2);
        receiverMode = 0;
        break;
    case 7:
        statusText = u"3-D Fix, ";
        m_view.GpsNavSetFixType(3);
        receiverMode = 0;
        break;
    default:
        break;
    }
    if (statusLow & 0x80) {
        statusText += u"Cold Start or Bad Almanac, ";
    } else if (statusLow & 0x08) {
        statusText += u"Insufficient Satellites (<3), ";
    }
    if (statusLow & 0x40) {
        statusText += u"DGPS, ";
    }
    if (statusLow & 0x20) {
        receiverMode = 1;
    }
    // Comes after the 0x20 test so that it wins when both bits are set; both override the mode
    // chosen in the switch.
    if (statusLow & 0x10) {
        receiverMode = 2;
    }
    if (!statusText.IsEmpty()) {
        statusText.Delete(statusText.GetLength() - 2, 2);
    }
    m_view.SetReceiverModeStatus(receiverMode);

    int quality = 0;
    if (fixMode == 5) {
        quality = 4;
    } else if (fixMode == 7) {
        quality = statusLow & 0x20 ? 3 : 2;
    } else if (fixMode == 4) {
        quality = 1;
    }
    m_view.GpsNavSetFixQuality(quality);

    const double dop = m.U16(53) * 0.1;
    CString& dopText = m_dopText;
    dopText.Empty();
    if (dop > 0.0) {
        // Reads the fix type back from the view, so after a message that set none the label
        // follows the last known fix. Types other than 2 and 3 leave the DOP cell blank.
        const int fixType = m_view.GpsNavGetFixType();
        if (fixType == 3 || fixType == 2) {
            AppendDopText(dopText, fixType == 3, dop);
        }
    }
    m_view.SetSatsGridCellText(19, 1, statusText);
    m_view.SetSatsGridCellText(20, 1, dopText);

    if (WantsRecord()) {
        // "@@Ha, " and the record of "%#10.8e,%#10.8e,%4.2f,%4.2f,%4.2f,%4.2f,%3.1f,%s,%3.1f,%u,%u,0x%04x,
        // \"%s\"", the channels and ",%u,%u,%i,%u,%3.1f,0x%02x,0x%06x".
        TextAppender r(t.record);
        AppendRecordHead(r, f);
        // Here the DOP label follows this message's fix mode, not the view's fix type, so record
        // and grid can differ.
        AppendShortPositionFields(r, f, m, 47, fixMode == 7, dop, m.U16(129));
        AppendTag(r, m, 145);
        for (int k = 0; k < 12; ++k) {
            const int at = 57 + 6 * k;
            // The record keeps the received id and the full 16-bit channel status, not the folded
            // flags used for the rows.
            AppendChannelFields(r, u",", {m.U8(at), m.U8(at + 1), m.U8(at + 2), m.U8(at + 3)}, m.U16(at + 4),
                                4);
        }
        (r << u',').Decimal(m.U8(131));
        (r << u',').Decimal(m.U8(132));
        (r << u',').Decimal(m.S16(133));
        (r << u',').Decimal(m.U32(135));
        (r << u',').Fixed(m.S16(139) * 0.5, 1, 3);
        (r << u",0x").Hex(m.U8(141), 2);
        (r << u",0x").Hex(m.U24(142), 6);
        r.Flush();
        t.text.Assign(u"@@Ha, ");
        t.text.Append(t.record.str());
    }

    m_view.UpdateSatsGrid();
    // Renewed by each "@@Ha"; while it is above zero, DecodeBaEa leaves the display alone.
    m_pairing.haPrecedenceTicks = 5;
    m_view.SetViewTimer(kOncoreWatchdogTimer, kOncoreWatchdogPeriodMs);
    // The antenna timer stops when bits 0x40, 0x10 and 0x08 are all clear. Otherwise it starts
    // only for a nonzero antenna status: 0x0A has bit 0x08 set and status 1, so it starts. With a
    // bit set and status 0 the timer is left as it is.
    if (!(statusLow & (0x40 | 0x10 | 0x08))) {
        m_view.KillViewTimer(kOncoreAntennaTimer);
    } else if (m_decoded.antennaStatus != 0) {
        m_view.SetViewTimer(kOncoreAntennaTimer, kOncoreAntennaPeriodMs);
    }
}

// Stores time and antenna status without passing the antenna status to the view, and leaves
// position, channel rows and precedence untouched.
void OncoreDecoder::DecodeHb(const OncoreMessage& m, Texts& t) {
    TakeTickTime(m, false);
    m_decoded.antennaStatus = static_cast<int>((m.U8(42) >> 1) & 3);

    if (WantsRecord()) {
        // "@@Hb, " and the record, as "@@Ha"'s up to its tag.
        const CommonFields f(m);
        TextAppender r(t.record);
        AppendRecordHead(r, f);
        // With no channel table, the status word follows the satellite counts directly: 31 + 10 =
        // 41.
        AppendShortPositionFields(r, f, m, 31, (m.U8(41) >> 5) == 7, m.U16(37) * 0.1, m.U16(41));
        AppendTag(r, m, 45);
        r.Flush();
        t.text.Assign(u"@@Hb, ");
        t.text.Append(t.record.str());
    }
    m_view.UpdateSatsGrid();
}

// Only produces text; neither the view nor the decoded state changes.
void OncoreDecoder::DecodeHr(const OncoreMessage& m, Texts& t) {
    if (WantsRecord()) {
        CString& r = t.record;
        const CString tag = m.Chars(161, 6);
        // The arguments do not follow message order: the word at 39 is printed before the one at
        // 33, and the DOP label depends on bit 0 of byte 37. Format checks none of this, so format
        // and arguments must be changed together. The tag is passed as a plain pointer because %s
        // needs one, and it ends at a zero byte.
        r.Format(u"%0.2u/%0.2u/%0.4u, %0.2u:%0.2u:%0.2u, %u,%u,%#10.8e,%#10.8e,%4.2f,%4.2f,%3.1f,%s,%3.1f,%u,"
                 u"0x%04x,0x%04x,\"%s\" ",
                 m.U8(4), m.U8(5), m.U16(6), m.U8(8), m.U8(9), m.U8(10), m.U16(11), m.U32(13),
                 static_cast<double>(m.S32(17)), static_cast<double>(m.S32(21)), m.S32(25) * 0.01,
                 m.U16(29) * 0.01, m.U16(31) * 0.1, (m.U8(37) & 1) ? u"HDOP" : u"PDOP", m.U16(35) * 0.1,
                 m.U8(38), m.U16(39), m.U16(33), static_cast<LPCTSTR>(tag));
        t.text = u"@@Hr, " + r;
    }
}
