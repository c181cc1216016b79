/*
 * Builds the texts and picks the colour that a clock view shows, from time values handed in as
 * arguments. The functions keep no state between calls, so they can be called in any order.
 * UtcWithCorrection and FormatPcClockText each build one clock text that both the big clock and a
 * longer block use, so a change of layout there shows in both. Values outside the known ranges
 * lead to a fixed text, an empty one or the plain bias, not to an error.
 */
#include "app/ClockDisplay.h"

#include "app/GpsTime.h"

namespace {

// "%H:%M:%S." of a UTC time and the fixed correction as milliseconds: the display changes once a second at
// the tick, so the milliseconds shown are those at which the second began.
CString UtcWithCorrection(const CGpsTime& gpsTime) {
    const int correction = gpsTime.GetCorrection();
    CString text;
    // A negative correction borrows a second so that the fraction stays positive: at 12:00:00 a
    // correction of -200 gives 11:59:59 and 800, shown as "11:59:59.800". This works for
    // corrections down to -999.
    if (correction < 0) {
        text = gpsTime.SubtractSpan(CTimeSpan(1)).FormatGmt(u"%H:%M:%S.");
        text.AppendFormat(u"%03u", correction + 1000);
    } else {
        text = gpsTime.Format(u"%H:%M:%S.");
        text.AppendFormat(u"%03u", correction);
    }
    return text;
}

} // namespace

CString GetMonthName(int month) {
    static const char16_t* const kNames[] = {u"Jan", u"Feb", u"Mar", u"Apr", u"May", u"Jun",
                                             u"Jul", u"Aug", u"Sep", u"Oct", u"Nov", u"Dec"};
    // Months count from 1 and the array from 0, so the range test has to come before the index is
    // used.
    return (month >= 1 && month <= 12) ? CString(kNames[month - 1]) : CString(u"Illegal month");
}

CString GetDayName(int day) {
    static const char16_t* const kNames[] = {u"Sunday",   u"Monday", u"Tuesday", u"Wednesday",
                                             u"Thursday", u"Friday", u"Saturday"};
    return (day >= 1 && day <= 7) ? CString(kNames[day - 1]) : CString(u"Illegal day");
}

CString FormatUtcClockText(const CGpsTime& gpsTime) {
    return UtcWithCorrection(gpsTime);
}

CString FormatPcClockText(const CTime& pcTime, int pcMillis) {
    CString text = pcTime.Format(u"%H:%M:%S.");
    text.AppendFormat(u"%03u", pcMillis);
    return text;
}

CString FormatBigClockText(int mode, const CGpsTime& gpsTime, const CTime& pcTime, int pcMillis,
                           LONGLONG pcOffsetMs) {
    CString text;
    switch (mode) {
    case kDisplayUtc:
        return UtcWithCorrection(gpsTime);
    case kDisplayPc:
        return FormatPcClockText(pcTime, pcMillis);
    case kDisplayLmst:
        return gpsTime.GetSiderealTimeText(1);
    case kDisplayGmst:
        return gpsTime.GetSiderealTimeText(0);
    case kDisplayMjd:
        text.Format(u"%08.5f", gpsTime.GetMjdWithFraction());
        return text;
    case kDisplayPcMinusUtc:
        // Milliseconds become seconds with three decimals: 1234 gives "1.234" and -500 gives
        // "-0.500".
        text.Format(u"%05.3f", static_cast<double>(pcOffsetMs) * 0.001);
        return text;
    default:
        return text;
    }
}

CString FormatUtcInfoText(const CGpsTime& gpsTime, int gpsUtcOffsetSec, int leapSecondPending) {
    // Built piece by piece; the names never pass through a format.
    CString text;
    text.Format(u"UTC Day #%.3i  ", gpsTime.GetDayOfYear());
    text += UtcWithCorrection(gpsTime);
    text += u"\r\n";
    text += GetDayName(gpsTime.GetDayOfWeek());
    text.AppendFormat(u", %.2i ", gpsTime.GetDay());
    text += GetMonthName(gpsTime.GetMonth());
    text.AppendFormat(u" %.4i\r\nGPS Week = %u", gpsTime.GetYear(), gpsTime.GetGpsWeek());
    if (gpsUtcOffsetSec > 0) {
        text.AppendFormat(u"\r\nUTC = GPS - %i seconds", gpsUtcOffsetSec);
    }
    if (leapSecondPending == 1) {
        text += u"\r\n+1 leap second is pending";
    } else if (leapSecondPending == 2) {
        text += u"\r\n-1 leap second is pending";
    }
    return text;
}

CString FormatPcTimeText(const CTime& pcTime, int pcMillis, DWORD timeZoneResult, LPCTSTR standardName,
                         LPCTSTR daylightName) {
    // A null name becomes an empty string, so the choice below needs no null test.
    const CString standard(standardName ? standardName : u"");
    const CString daylight(daylightName ? daylightName : u"");
    CString text = FormatPcClockText(pcTime, pcMillis);
    text += u"\r\n";
    // A result other than 1 or 2 falls back to the standard name, and to the fixed text only when
    // that name is empty.
    if (timeZoneResult == 1) {
        text += standard;
    } else if (timeZoneResult == 2) {
        text += daylight;
    } else if (!standard.IsEmpty()) {
        text += standard;
    } else {
        text += u"Unknown Time Zone";
    }
    return text;
}

CString FormatSiderealText(const CGpsTime& gpsTime) {
    CString text;
    // The temporary strings live until the whole statement ends, so the pointers from GetString
    // stay valid while Format reads them.
    text.Format(u"%s\r\n%s\r\n%08.5f", gpsTime.GetSiderealTimeText(1).GetString(),
                gpsTime.GetSiderealTimeText(0).GetString(), gpsTime.GetMjdWithFraction());
    return text;
}

PositionColumns SplitPositionColumns(const CString& current, const CString& average,
                                     const CString& reference) {
    PositionColumns columns;
    // The order of the targets is the order of the tab-separated fields in each source text.
    CString* targets[4] = {&columns.latitude, &columns.longitude, &columns.altitudeGps, &columns.altitudeMsl};
    const CString* sources[3] = {&current, &average, &reference};
    for (int line = 0; line < 3; ++line) {
        const std::u16string& s = sources[line]->str();
        size_t start = 0;
        for (int field = 0; field < 4; ++field) {
            // The last column takes whatever follows the third tab.
            size_t end = field < 3 ? s.find(u'\t', start) : std::u16string::npos;
            std::u16string part;
            // A start past the end marks a text that ran out of fields, for which substr would
            // throw. With "a\tb" the second field ends the text and sets start to 4, one past its
            // size of 3, so the third and fourth fields stay empty.
            if (start <= s.size()) {
                part = s.substr(start, end == std::u16string::npos ? std::u16string::npos : end - start);
            }
            // The line break is added even when the field is empty, so that the three rows stay
            // level across the columns.
            if (line > 0) {
                *targets[field] += u"\n";
            }
            *targets[field] += CString(part);
            start = end == std::u16string::npos ? s.size() + 1 : end + 1;
        }
    }
    return columns;
}

ClockColour ChooseClockColour(BOOL outOfLock, BOOL tickSinceTimeMessage, BOOL decoderTicks, int ppsInterface,
                              BOOL stale) {
    const COLORREF red = RGB(255, 0, 0);
    const COLORREF navy = RGB(0, 0, 128);
    // The order of the tests is the order of precedence: stale first, then out of lock, then
    // whether a tick came.
    if (stale) {
        return {false, kStaleTextColour};
    }
    if (outOfLock) {
        return {false, red};
    }
    if (tickSinceTimeMessage) {
        return decoderTicks ? ClockColour{false, navy} : ClockColour{true, 0};
    }
    // With no tick since the time message, red shows that a 1PPS line is chosen and brought none;
    // without a chosen line none is expected.
    return {false, ppsInterface > 0 ? red : navy};
}

// The bias is what is added to local time to get UTC, so a zone an hour ahead has -60; with a
// daylight bias of -60 too, result 2 gives -120.
LONG TimeZoneBiasMinutes(DWORD timeZoneResult, LONG bias, LONG standardBias, LONG daylightBias) {
    if (timeZoneResult == 1) {
        return bias + standardBias;
    }
    if (timeZoneResult == 2) {
        return bias + daylightBias;
    }
    return bias;
}
