// The time, T-RAIM and DOP messages: GPS-UTC offset, leap-second warnings, T-RAIM status, DOPs and the
// differential-correction age.
#include "receiver/NumberText.h"
#include "receiver/OncoreDecoder.h"

#include <initializer_list>
#include <string_view>

namespace {

// Views, not pointers: their lengths are known where the words are written, not counted each time.
std::u16string_view TimeWord(unsigned value, std::initializer_list<std::u16string_view> words,
                             std::u16string_view otherwise) {
    // `value` indexes the list, and a value past its end gives `otherwise`. The list itself ends
    // with the caller's expression, but the returned view points at the characters, which for the
    // string literals passed here live as long as the program.
    if (value < words.size()) {
        return words.begin()[value];
    }
    return otherwise;
}

// Each satellite's id and fractional GPS time from `at` on: ", %u, %11.9f" of the id and the nanoseconds.
void AppendTraimSatellites(TextAppender& text, const OncoreMessage& m, int at, int satellites) {
    // Five bytes per satellite: the id, then 32 bits of nanoseconds. A raw 500000000 prints as
    // 0.500000000. Each entry starts with a comma, so the list can follow any field.
    for (int k = 0; k < satellites; ++k, at += 5) {
        (text << u", ").Decimal(m.U8(at)) << u", ";
        text.Fixed(m.U32(at + 1) * 1E-9, 9, 11);
    }
}

} // namespace

// The offset is stored before the test for wanted text, so it stays current when nothing is
// displayed.
void OncoreDecoder::DecodeBo(const OncoreMessage& m, Texts& t) {
    m_decoded.gpsUtcOffsetSec = static_cast<LONG>(m.U8(4));
    if (!t.wanted) {
        return;
    }
    t.text.Empty();
    (TextAppender(t.text) << u"@@Bo - UTC offset = ").Decimal(m.U8(4)) << u" seconds";
}

void OncoreDecoder::DecodeBj(const OncoreMessage& m, Texts& t) {
    const unsigned pending = m.U8(4);
    m_decoded.leapSecondPending = static_cast<int>(pending);
    // Only 0 to 2 have a text; a larger value is still stored but leaves the text unchanged.
    // Because of this test, the empty fallback below is not reached.
    if (pending <= 2) {
        t.text.Assign(
            TimeWord(pending,
                     {u"@@Bj No leap second pending", u"@@Bj Addition of one leap second is pending",
                      u"@@Bj Subtraction of one leap second is pending"},
                     u""));
    }
}

void OncoreDecoder::DecodeGj(const OncoreMessage& m, Texts& t) {
    const unsigned present = m.U8(4), future = m.U8(5);
    const int year = static_cast<int>(m.U16(6)), month = static_cast<int>(m.U8(8)),
              day = static_cast<int>(m.U8(9));
    int& pending = m_decoded.leapSecondPending;
    // Uses the same codes as DecodeBj: 0 none, 1 addition, 2 subtraction. It starts at 0, so a
    // change date in the past clears a warning set earlier.
    pending = 0;
    const int nowYear = m_view.GetGpsTimeYear(), nowMonth = m_view.GetGpsTimeMonth(),
              nowDay = m_view.GetGpsTimeDay();
    // Compares year, month and day in turn against the view's GPS date. The day of the change
    // itself still counts as coming up.
    const bool comingUp = year > nowYear || (year == nowYear && month > nowMonth) ||
                          (year == nowYear && month == nowMonth && day >= nowDay);
    if (comingUp) {
        // The direction comes from the two offsets: 17 now and 18 later gives 1, the reverse gives
        // 2, and equal values give 0.
        pending = future > present ? 1 : future < present ? 2 : 0;
    }
    // The nanoseconds are padded to nine digits so that they read as a fraction: 5 seconds and 250
    // nanoseconds print as 5.000000250.
    t.text.Format(u"@@Gj,%i,%i,%u,%u,%u,%u.%.9u,%u,%u,%u", static_cast<int>(present),
                  static_cast<int>(future), m.U16(6), m.U8(8), m.U8(9), m.U8(10), m.U32(11), m.U8(15),
                  m.U8(16), m.U8(17));
}

void OncoreDecoder::DecodeBnEn(const OncoreMessage& m, Texts& t) {
    if (!t.wanted) {
        return;
    }
    // "@@En" and "@@Bn" share the layout up to byte 25 and differ in the number of satellites that
    // follow.
    const bool eightChannel = m.Text()[2] == u'E';
    t.text.Empty();
    TextAppender text(t.text);
    text << (eightChannel ? u"@@En, TRAIM (8-ch) " : u"@@Bn, TRAIM (6-ch) ");
    text << TimeWord(m.U8(5), {u"DISBLED", u"ENABLED"}, u"ERROR") << u", limit = ";
    // The limit arrives in units of 100 ns: 10 prints as 1000. At least three digits are written,
    // so 0 prints as 000.
    text.Decimal(m.U16(6) * 100, 3) << u" nsec, ";
    text << TimeWord(m.U8(8),
                     {u"1PPS is OFF always", u"1PPS is ON always", u"1PPS is ON if tracking 1+ satellites",
                      u"1PPS is ON if T-RAIM is OK"},
                     u"1PPS state ERROR");
    text << u", ";
    // These ten bytes are printed back to back, without separator or padding.
    for (int at = 9; at <= 18; ++at) {
        text.Decimal(m.U8(at));
    }
    text << u", pulse status is " << TimeWord(m.U8(19), {u"OFF", u"ON"}, u"ERROR");
    text << u", 1PPS pulse sync is "
         << TimeWord(m.U8(20), {u"referenced to UTC", u"referenced to GPS"}, u"ERROR");
    text << u", Time RAIM solution status is " << TimeWord(m.U8(21), {u"OK", u"ALARM", u"UNKNOWN"}, u"ERROR");
    text << u", Time RAIM status is "
         << TimeWord(m.U8(22),
                     {u"detection and isolation possible", u"detection only possible",
                      u"neither detection or isolation possible"},
                     u"ERROR");
    (text << u", Sawtooth = ").Fixed(static_cast<double>(m.S8(25)), 2, 5, true);
    (text << u", One-Sigma Accuracy = ").Decimal(static_cast<int>(m.U16(23)));
    // The satellites start after byte 25, the sawtooth, although the text shows the accuracy from
    // bytes 23 and 24 last.
    AppendTraimSatellites(text, m, 26, eightChannel ? 8 : 6);
}

void OncoreDecoder::DecodeHn(const OncoreMessage& m, Texts& t) {
    if (!t.wanted) {
        return;
    }
    // Does not empty the text first, unlike DecodeBnEn; each phrase starts with a comma and
    // continues what is already there.
    TextAppender text(t.text);
    text << u", Pulse " << (m.U8(4) == 0 ? u"off" : u"on");
    text << u", 1PPS Ref to " << (m.U8(5) == 0 ? u"UTC" : u"GPS");
    // Values past the list read as UNKNOWN here, and the T-RAIM status below falls back to its
    // worst case in the same way.
    text << u", T-RAIM Solution Status " << TimeWord(m.U8(6), {u"OK", u"ALARM"}, u"UNKNOWN");
    text << u", T-RAIM Status "
         << TimeWord(m.U8(7), {u"Can Detect and Isolate", u"Can Detect But Not Isolate"},
                     u"Can't Detect or Isolate");
    (text << u", SVIDs Removed= 0x").Hex(m.U32(8), 8, true);
    (text << u", Sawtooth ").Fixed(static_cast<double>(m.S8(14)), 2, 5, true);
    (text << u", One-Sigma Accuracy ").Decimal(static_cast<int>(m.U16(12)));
    // Always twelve entries, from byte 15 to byte 74.
    AppendTraimSatellites(text, m, 15, 12);
}

void OncoreDecoder::DecodeBkEk(const OncoreMessage& m, Texts& t) {
    const bool eightChannel = m.Text()[2] == u'E';
    // All five arrive in tenths, so a raw 25 is 2.5.
    const double gdop = m.U16(4) * 0.1, pdop = m.U16(6) * 0.1, hdop = m.U16(8) * 0.1, vdop = m.U16(10) * 0.1,
                 tdop = m.U16(12) * 0.1;
    // Done before the test for wanted text, so the view gets new DOPs from each message.
    m_view.GpsNavSetDops(gdop, pdop, hdop, vdop, tdop);
    if (t.wanted) {
        // "@@Ek, GDOP = %.1f, PDOP =  %.1f, HDOP =  %.1f, VDOP =  %.1f TDOP = %.1f ... " ("@@Bk GDOP = ...").
        t.text.Empty();
        TextAppender text(t.text);
        (text << (eightChannel ? u"@@Ek, GDOP = " : u"@@Bk GDOP = ")).Fixed(gdop, 1);
        (text << u", PDOP =  ").Fixed(pdop, 1);
        (text << u", HDOP =  ").Fixed(hdop, 1);
        (text << u", VDOP =  ").Fixed(vdop, 1);
        (text << u" TDOP = ").Fixed(tdop, 1) << u" ... ";
    }
    // Runs only after DecodeCk has set the status to 1. The age is shown with each "@@Bk" or
    // "@@Ek" until one reports 0, which clears the status. That last message still writes its cell
    // with an age of 0.0, and later ones leave the cell alone until the next "@@Ck".
    if (m_decoded.dgpsStatus == 1) {
        const double age = m.U16(22) * 0.1;
        CString cell;
        cell.Format(u"Receiving DGPS, Age %3.1f sec", age);
        if (age <= 0.0) {
            m_decoded.dgpsStatus = 0;
        }
        m_view.SetSatsGridCellText(21, 1, cell);
    }
}

// Reads nothing from the message: its arrival alone marks corrections as coming in, and DecodeBkEk
// then starts showing their age.
void OncoreDecoder::DecodeCk(const OncoreMessage&, Texts& t) {
    t.text = u"@@Ck: incoming DGPS";
    m_decoded.dgpsStatus = 1;
}
