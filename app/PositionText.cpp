/*
 * Turns positions, DOPs and averaging errors into display and log text, each function building a
 * new string from its arguments alone with no shared state. Angles in sexagesimal forms first go
 * through one split into degrees, minutes and seconds, which keeps the sign apart when the degrees
 * are zero. The grid locator works on whole millionths of a degree instead, so its cell divisions
 * are exact integer ones.
 */
#include "app/PositionText.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <iterator>

namespace {

struct Angle {
    int degrees;      // truncated toward zero
    double minutes;   // of the remainder, always positive
    int wholeMinutes; // for the seconds form
    double seconds;
    const char16_t* sign; // "-" for -1 < v < 0, where the degrees alone would lose the sign
};

// The minutes come from the absolute remainder, so the sign survives only in the degrees or, when
// these are 0, in `sign`: -0.5125 gives degrees 0, minutes 30.75, wholeMinutes 30, seconds 45 and
// "-", while -1.5 gives degrees -1 and an empty sign.
Angle Split(double value) {
    Angle a{};
    a.degrees = static_cast<int>(std::trunc(value));
    a.minutes = std::fabs(value - a.degrees) * 60;
    a.wholeMinutes = static_cast<int>(std::trunc(a.minutes));
    a.seconds = (a.minutes - a.wholeMinutes) * 60;
    a.sign = (a.degrees == 0 && value < 0) ? u"-" : u"";
    return a;
}

// Both places must be looked at: -0.25 has degrees 0 and shows its side only in `sign`.
bool Negative(const Angle& a) {
    return a.degrees < 0 || a.sign[0] == u'-';
}

} // namespace

CString FormatPositionText(int format, double latitude, double longitude, double altitudeGps,
                           double altitudeMsl, bool allowNmeaForm) {
    const Angle lat = Split(latitude);
    const Angle lon = Split(longitude);
    CString text;
    if (format == 3 && allowNmeaForm) {
        // The hemisphere letter carries the sign, so the degrees go in as absolute values; zero
        // padding keeps the fields fixed in width: 48.5, -0.25 gives "4830.0000,N,00015.0000,W".
        text.Format(u"%02.2d%07.4f,%s,%03.3d%07.4f,%s", std::abs(lat.degrees), lat.minutes,
                    Negative(lat) ? u"S" : u"N", std::abs(lon.degrees), lon.minutes,
                    Negative(lon) ? u"W" : u"E");
    } else if (format == 0) {
        text.Format(u"%10.7f°\t%11.7f°\t%8.2fm\t%8.2fm", latitude, longitude, altitudeGps, altitudeMsl);
    } else if (format == 1) {
        // %d writes the minus of nonzero degrees itself, and `sign` is empty then, so no minus is
        // doubled: -1.5 gives "-01°", -0.5 gives "-00°".
        text.Format(u"%s%2.2d° %8.5f'\t%s%4d° %8.5f'\t%8.2fm\t%8.2fm", lat.sign, lat.degrees, lat.minutes,
                    lon.sign, lon.degrees, lon.minutes, altitudeGps, altitudeMsl);
    } else {
        text.Format(u"%s%2.2d° %3d' %7.4f\"\t%s%4d° %2.2d' %7.4f\"\t%8.2fm\t%8.2fm", lat.sign, lat.degrees,
                    lat.wholeMinutes, lat.seconds, lon.sign, lon.degrees, lon.wholeMinutes, lon.seconds,
                    altitudeGps, altitudeMsl);
    }
    return text;
}

CString FormatGridLocator(double latitude, double longitude) {
    // Millionths of a degree east of -180 and north of -90, in integer arithmetic.
    const auto l = static_cast<std::int64_t>(std::trunc((longitude + 540.0) * 1000000)) % 360000000;
    // Fields are 20 degrees, squares 2 and subsquares a twenty-fourth of that; latitude steps are
    // half as large. For longitude -117.125, l is 62875000: 3 gives 'D', then 1, then e = 5250
    // gives 'k' (10) and the digit 5. Latitude 32.875 gives 'M', 2, 'v' and 0, together
    // "DM12kv.50".
    const std::int64_t l1 = l % 20000000;
    const std::int64_t l2 = l1 % 2000000;
    // Counts 1/6000 degree: 0 to 11999 across a square, so e / 500 stays within 'a' to 'x'.
    const std::int64_t e = (l2 * 6) / 1000;
    const auto b = static_cast<std::int64_t>(std::trunc((latitude + 90.0) * 1000000));
    const std::int64_t b1 = b % 10000000;
    const std::int64_t b2 = b1 % 1000000;
    const std::int64_t f = (b2 * 6) / 1000;
    char16_t text[10] = {static_cast<char16_t>(u'A' + l / 20000000),
                         static_cast<char16_t>(u'A' + b / 10000000),
                         static_cast<char16_t>(u'0' + l1 / 2000000),
                         static_cast<char16_t>(u'0' + b1 / 1000000),
                         static_cast<char16_t>(u'a' + e / 500),
                         static_cast<char16_t>(u'a' + f / 250),
                         u'.',
                         static_cast<char16_t>(u'0' + (e % 500) / 50),
                         static_cast<char16_t>(u'0' + (f % 250) / 25),
                         0};
    return CString(text);
}

CString FormatDopText(double gdop, double pdop, double hdop, double vdop, double tdop) {
    CString text;
    // Must cover the same values as the tests below, or the prefix could stand alone.
    if (gdop <= 0 && pdop <= 0 && hdop <= 0 && vdop <= 0 && tdop <= 0) {
        return text;
    }
    text = u"DOPs: ";
    if (gdop > 0) {
        text.AppendFormat(u"G=%03.1f ", gdop);
    }
    if (pdop > 0) {
        text.AppendFormat(u"P=%03.1f ", pdop);
    }
    if (hdop > 0) {
        text.AppendFormat(u"H=%03.1f ", hdop);
    }
    if (vdop > 0) {
        text.AppendFormat(u"V=%03.1f ", vdop);
    }
    if (tdop > 0) {
        text.AppendFormat(u"T=%03.1f ", tdop);
    }
    return text;
}

CString FormatAveragesReportText(const AveragingReportValues& v) {
    CString text;
    // The 30 conversions take their values by position: for each pair five differences, then their
    // five RMS values. A column added here needs its argument at the same place in every row.
    text.Format(u"\t\tLatitude\tLongitude\t    - 2D -\tAlt(GPS)\tAlt(MSL)\r\n"
                u"Ref-Avg:\t%7.2f m\t%7.2f m\t%8.2f m\t%7.1f m\t%7.1f m\r\n"
                u"\tRMS:\t%7.2f\t%7.2f\t%8.2f\t%7.1f\t%7.1f\r\n"
                u"Avg-Cur:\t%7.2f m\t%7.2f m\t%8.2f m\t%7.1f m\t%7.1f m\r\n"
                u"\tRMS:\t%7.2f\t%7.2f\t%8.2f\t%7.1f\t%7.1f\r\n"
                u"Ref-Cur:\t%7.2f m\t%7.2f m\t%8.2f m\t%7.1f m\t%7.1f m\r\n"
                u"\tRMS:\t%7.2f\t%7.2f\t%8.2f\t%7.1f\t%7.1f",
                v.difference[0][0], v.difference[0][1], v.difference[0][2], v.difference[0][3],
                v.difference[0][4], v.rms[0][0], v.rms[0][1], v.rms[0][2], v.rms[0][3], v.rms[0][4],
                v.difference[1][0], v.difference[1][1], v.difference[1][2], v.difference[1][3],
                v.difference[1][4], v.rms[1][0], v.rms[1][1], v.rms[1][2], v.rms[1][3], v.rms[1][4],
                v.difference[2][0], v.difference[2][1], v.difference[2][2], v.difference[2][3],
                v.difference[2][4], v.rms[2][0], v.rms[2][1], v.rms[2][2], v.rms[2][3], v.rms[2][4]);
    return text;
}
