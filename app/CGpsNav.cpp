/*
 * Keeps running averages of the receiver's position, altitude and timing error, and measures the
 * fixes against a reference location. The setters and CheckLock store what the receiver reports;
 * UpdatePosition then takes the fix and, if it is plausible, passes it to UpdateAverages, which
 * relies on the lock state, DOPs, fix type and satellite count already set. Counters that stop at
 * a limit turn plain means into sliding ones. Settings, reference and averages are read in the
 * constructor, and the destructor stores the averages. Texts go to the dialog through the host
 * while it is open.
 */
#include "app/CGpsNav.h"

#include "app/GpsTime.h"
#include "app/PositionText.h"
#include "appframe/SettingReport.h"
#include "appframe/StoredNumbers.h"
#include "platform/base/WideRuntime.h"
#include "platform/registry/Registry.h"
#include "receiver/AppProfileAccess.h"
#include "receiver/ReceiverIdentity.h"
#include "receiver/ReceiverProtocol.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <span>

namespace {

constexpr const char16_t* kAveragingSection = u"Averaging Data";
constexpr const char16_t* kReferenceSection = u"RefLocation";
// One degree of latitude in metres: 40,000 km shared among 360 degrees. A degree of longitude is
// this times the cosine of the latitude.
constexpr double kMetresPerDegree = 111111.1;
// Not pi/180: the stored metres-per-degree figures were made with this factor.
constexpr double kRadiansPerDegree = 0.0174533;
// Also the highest count StoredAveragesOutOfRange accepts, so a counter saved by this class can be
// loaded again.
constexpr double kCounterCeiling = 999999.0;
// The altitudes of a place on Earth or near it: the Dead Sea shore lies some 430 m below the sea, and a
// receiver on a balloon may climb some tens of kilometres. What lies outside is no position but damage.
constexpr double kLowestAltitude = -1000.0;
constexpr double kHighestAltitude = 100000.0;

bool AltitudeOnEarth(double metres) {
    return metres >= kLowestAltitude && metres <= kHighestAltitude; // false for nan
}
// The largest mean square a difference of two positions can give: half the earth's circumference (about
// 20,038 km, the farthest two places lie apart), squared, with room for a receiver's height.
constexpr double kLargestMeanSquare = 2.01e7 * 2.01e7;

// A text is valid when the whole of it is a number (see StoredNumbers) and the value is in range.
bool ConvertText(const CString& text, double* value) {
    return ReadStoredNumbers(text.str(), {value, 1});
}

// Counts up to the limit and stays there, which fixes the weight of later samples. With a limit of
// 28800, 28799 becomes 28800 and remains so; a limit lowered to 100 pulls the counter down to 100
// at the next step. With a limit of 0.5 the counter goes 0, 1, 0.5 and stays at 0.5, which is why
// Divisor exists.
void StepCounter(double& counter, double limit) {
    counter = counter < limit ? counter + 1 : limit;
    if (counter > kCounterCeiling) {
        counter = kCounterCeiling;
    }
}

// A weight limit below 1 leaves its counter below 1; averaging over at least one sample keeps the means
// finite (the average then follows the fix).
double Divisor(double counter) {
    return std::max(counter, 1.0);
}

CString Fixed16(double value) {
    CString text;
    text.Format(u"%018.16f", value);
    return text;
}

} // namespace

CGpsNav::CGpsNav(IPositionAveragerHost& host) : m_host(host) {
    // The order matters: LoadAverages looks at continueOnRestart, which LoadSettings fills in, and
    // the longitude scale below needs the latitude from LoadReference.
    LoadReference();
    LoadSettings();
    LoadAverages();
    m_metresPerDegLat = kMetresPerDegree;
    m_metresPerDegLon = std::cos(m_refLatitude * kRadiansPerDegree) * kMetresPerDegree;
    // -1 stands for not reported yet. CheckLock finds no lock with it in modes 0 to 2, and the
    // timing estimate is left empty.
    m_trackedCount = -1;
    m_fixQuality = -1;
    m_speedKnots = -1.0;
    m_headingDeg = -1.0;
    m_gdop = m_pdop = m_hdop = m_vdop = m_tdop = 0.0;
    m_locked = FALSE;
    // Gives a sum of squares of 500000, the numerator of the timing estimate in UpdateAverages.
    SetTimingErrorTerms(500, 500);
}

CGpsNav::~CGpsNav() {
    SaveAverages();
}

void CGpsNav::LoadReference() {
    struct Field {
        const char16_t* key;
        const char16_t* defaultText;
        double* value;
        bool (*inRange)(double);
        const char16_t* rangeText;
    };
    const Field fields[] = {
        {u"Latitude", u"32.9143894", &m_refLatitude, [](double v) { return v >= -90.0 && v <= 90.0; },
         u"-90 to 90"},
        {u"Longitude", u"-117.1122356", &m_refLongitude, [](double v) { return v > -180.0 && v <= 180.0; },
         u"-180 to 180"},
        {u"GPS Altitude", u"96.06", &m_refAltitudeGps, AltitudeOnEarth, u"-1000 to 100000 m"},
        {u"MSL Altitude", u"100.0", &m_refAltitudeMsl, AltitudeOnEarth, u"-1000 to 100000 m"},
    };
    // Stays true just when all four values are stored as text, are numbers and lie in range. A
    // missing key yields the default place but still counts as not chosen, and StoredMeanSquare
    // then drops the differences to it.
    m_referenceChosen = true;
    for (const Field& field : fields) {
        double value = 0.0;
        // A value of another type than text (a number stored as a dword) is said by the settings with the
        // replacement given here, which is then the one used: 0, with no reference chosen.
        const DWORD type = AppGetProfileType(kReferenceSection, field.key);
        const bool text = type == REG_SZ;
        // The built-in default applies when nothing is stored under the key; a value of another
        // type gets 0 in its place.
        const CString stored =
            AppGetProfileString(kReferenceSection, field.key, type == REG_NONE ? field.defaultText : u"0");
        const bool number = ConvertText(stored, &value);
        if (!number || !field.inRange(value)) {
            // Said, and left stored as it was for the person to mend: no reference is chosen this run (a
            // figure written in its place would pass for one the person chose).
            value = 0.0;
            if (number) {
                ReportSettingOutOfRange(kReferenceSection, field.key, stored, field.rangeText,
                                        u"0 (no reference chosen)");
            } else {
                ReportSettingNotANumber(kReferenceSection, field.key, stored, u"0 (no reference chosen)");
            }
            m_referenceChosen = false;
        }
        m_referenceChosen = m_referenceChosen && text;
        *field.value = value;
    }
    m_refLocOnStart = AppGetProfileInt(kReferenceSection, u"Ref_Loc_On_Start", 1);
}

void CGpsNav::LoadSettings() {
    struct Field {
        const char16_t* key;
        double defaultValue;
        SettingRange<double> range;
        const char16_t* writeFormat;
        double* value;
    };
    AveragingSettings& s = m_settings;
    const Field fields[] = {
        {u"Position Weight Limit", 28800.0, kWeightLimitRange, u"%08.1f", &s.positionWeightLimit},
        {u"RMS Weight Limit", 86400.0, kWeightLimitRange, u"%08.1f", &s.rmsWeightLimit},
        {u"Timing Weight Limit", 28800.0, kWeightLimitRange, u"%08.1f", &s.timingWeightLimit},
        {u"HDOP Weight", 1.5, kStoredDopWeightRange, u"%04.1f", &s.hdopWeight},
        {u"VDOP Weight", 2.0, kStoredDopWeightRange, u"%04.1f", &s.vdopWeight},
        {u"TDOP Weight", 1.5, kStoredDopWeightRange, u"%04.1f", &s.tdopWeight},
    };
    s.useDopWeighting = AppGetProfileInt(kAveragingSection, u"Use DOP Weighting", 1);
    for (const Field& field : fields) {
        CString defaultText;
        // A missing key yields the default as text, such as 28800.0, which then passes the same
        // checks as a stored one and is not reported.
        defaultText.Format(u"%.1f", field.defaultValue);
        double value = 0.0;
        const CString stored = AppGetProfileString(kAveragingSection, field.key, defaultText);
        const bool number = ConvertText(stored, &value);
        if (!number || !field.range.Contains(value)) {
            value = field.defaultValue;
            CString text;
            text.Format(field.writeFormat, value);
            // Said before the default takes its place in the file.
            if (number) {
                ReportSettingOutOfRange(kAveragingSection, field.key, stored, field.range.RangeText(), text);
            } else {
                ReportSettingNotANumber(kAveragingSection, field.key, stored, text);
            }
            // Unlike a bad reference value, a bad setting is overwritten, so it is reported once
            // and not at each start.
            AppWriteProfileString(kAveragingSection, field.key, text);
        }
        *field.value = value;
    }
    s.restartOnUnlock = AppGetProfileInt(kAveragingSection, u"Restart Averages On Unlock", 1);
    // Despite the key's wording, a nonzero value makes LoadAverages carry on with the stored
    // averages, and 0 starts them over.
    s.continueOnRestart = AppGetProfileInt(kAveragingSection, u"Restart Averages On Startup", 0);
}

void CGpsNav::Show(UINT controlId, const CString& text) const {
    if (m_host.IsDialogOpen()) {
        m_host.ShowControlText(controlId, text);
    }
}

void CGpsNav::ShowCount(UINT controlId, double count) const {
    CString text;
    // The fraction is cut off: a counter held at 0.5 by its limit shows as 0.
    text.Format(u"%i", static_cast<int>(count));
    Show(controlId, text);
}

// The squared ratio of the set weight to the DOP, so good geometry counts for more. With weight
// 1.5, a DOP of 1 gives 2.25 and a DOP of 3 gives 0.25. A DOP of 0, or weighting switched off,
// gives the neutral weight 1.
double CGpsNav::DopWeight(double weight, double dop) const {
    if (m_settings.useDopWeighting && dop > 0) {
        const double w = weight / dop;
        return w * w;
    }
    return 1.0;
}

// Takes one squared difference into the term's mean square with share v of n. With n = 4, weight
// 2.25, an old mean square of 2 and a difference of 3, the result is (1.75 * 2 + 2.25 * 9) / 4 =
// 5.94, and the RMS 2.44.
void CGpsNav::AverageTerm(Term& term, double difference, double weight) const {
    const double n = Divisor(m_rmsCount);
    double v = weight;
    double s = n - v;
    // A weight above the divisor is cut to it, so the old share cannot go negative. At a count of
    // 1, a weight of 2.25 becomes 1 and the new sample replaces the old mean.
    if (s < 0) {
        v = n;
        s = 0;
    }
    term.difference = difference;
    term.meanSquare = (s * term.meanSquare + v * difference * difference) / n;
    term.rms = std::sqrt(term.meanSquare);
}

// Stores the fix whether or not it is averaged on, so the position texts and the returned grid
// locator follow what the receiver sent. CheckLock has to run first for the same tick, because
// UpdateAverages goes by the lock state it leaves.
CString CGpsNav::UpdatePosition(double latitude, double longitude, double altitudeGps, double altitudeMsl,
                                int gpsMode) {
    m_latitude = latitude;
    m_longitude = longitude;
    m_altitudeGps = altitudeGps;
    m_altitudeMsl = altitudeMsl;
    // A fix no place on Earth can give (a damaged message) is shown as it came but never averaged on.
    if (std::fabs(latitude) <= 90.0 && std::fabs(longitude) <= 180.0 && AltitudeOnEarth(altitudeGps) &&
        AltitudeOnEarth(altitudeMsl)) {
        UpdateAverages(gpsMode);
    }
    return FormatGridLocator();
}

void CGpsNav::UpdateAverages(int gpsMode) {
    if (!m_locked) {
        // The pending flag makes this one reset per loss of lock; ResetAverages sets it and the
        // next locked update clears it.
        if (m_settings.restartOnUnlock && !m_restartPending) {
            ResetAverages();
        }
        // Said once, at the first update after the lock was lost, and not again until a locked
        // update has come between.
        if (m_hadTimingSolution) {
            m_tsigmaText = u"No Timing Solution. Not enough satellites tracked.";
            Show(kIdcTsigma, m_tsigmaText);
            m_hadTimingSolution = false;
        }
        return;
    }
    m_hadTimingSolution = true;

    // Timing is averaged with the lock alone; the position part further down needs a 2D or 3D fix
    // as well.
    StepCounter(m_timingCount, m_settings.timingWeightLimit);
    ShowCount(kIdcTimingCount, m_timingCount);
    {
        const double n = Divisor(m_timingCount);
        double w = DopWeight(m_settings.tdopWeight, m_tdop);
        double r = n - w;
        // The same cut as in AverageTerm, repeated below for position and altitude: old share r
        // and new share w always add up to n.
        if (r < 0) {
            w = n;
            r = 0;
        }
        // The satellite count is set against these. Modes 0 and 1 match the two that need three
        // satellites in CheckLock.
        const double unknowns = gpsMode == 0 ? 4.0 : gpsMode == 1 ? 3.0 : 1.0;
        if (m_trackedCount <= 0) {
            m_tsigmaText.Empty();
        } else {
            const double tracked = m_trackedCount;
            // Satellites beyond the unknowns shrink the estimate. With 4 unknowns and error terms
            // of 500 and 500, 8 satellites give q = 4.5 / 4 = 1.125 and about 667 ns; 4 or fewer
            // give q = 0.125 and 2000 ns. The added 0.5 keeps q above zero, so the division below
            // is defined.
            const double q = tracked > unknowns ? (tracked - unknowns + 0.5) / unknowns : 0.5 / unknowns;
            m_tsigma = std::sqrt(m_timingErrorSumSq / q);
            m_tsigmaAverage = (r * m_tsigmaAverage + w * m_tsigma) / n;
            // ResetAverages leaves -1 in the extremes, so the first estimate after it becomes both
            // maximum and minimum.
            m_tsigmaMax = m_tsigmaMax > 0 ? std::max(m_tsigmaMax, m_tsigma) : m_tsigma;
            m_tsigmaMin = m_tsigmaMin > 0 ? std::min(m_tsigmaMin, m_tsigma) : m_tsigma;
            m_tsigmaText.Format(u"Tsigma %03.0f nsec (max %3.0f, average %3.0f, min %3.0f)", m_tsigma,
                                m_tsigmaMax, m_tsigmaAverage, m_tsigmaMin);
        }
        Show(kIdcTsigma, m_tsigmaText);
    }

    // The reset may have happened without lock, so the averages start from this fix and not from
    // the position held then. It also matters for small weights: at a count of 1 and a weight of
    // 0.25, three quarters of the result come from the old average, which now equals the fix.
    if (m_restartPending) {
        m_avgLatitude = m_latitude;
        m_avgLongitude = m_longitude;
        m_avgAltitudeGps = m_altitudeGps;
        m_avgAltitudeMsl = m_altitudeMsl;
        m_restartPending = false;
    }

    const bool fix = m_fixType == 2 || m_fixType == 3;
    // One more update after the fix was lost still averages.
    if (!m_hadPositionFix && !fix) {
        return;
    }

    StepCounter(m_positionCount, m_settings.positionWeightLimit);
    // Altitude has its own counter, since a 2D fix adds nothing to it. The text shows both when
    // they differ: 120 position samples with 95 altitudes read 120/95.
    if (m_fixType == 3) {
        StepCounter(m_altitudeCount, m_settings.positionWeightLimit);
    }
    if (static_cast<int>(m_positionCount) == static_cast<int>(m_altitudeCount)) {
        m_positionCountText.Format(u"%i", static_cast<int>(m_positionCount));
    } else {
        m_positionCountText.Format(u"%i/%i", static_cast<int>(m_positionCount),
                                   static_cast<int>(m_altitudeCount));
    }
    Show(kIdcPositionCount, m_positionCountText);
    StepCounter(m_rmsCount, m_settings.rmsWeightLimit);
    ShowCount(kIdcRmsCount, m_rmsCount);

    const double n = Divisor(m_positionCount);
    double w = DopWeight(m_settings.hdopWeight, m_hdop);
    double r = n - w;
    if (r < 0) {
        w = n;
        r = 0;
    }
    // Each fix moves the average by w / n of its distance: at a count of 100 and a weight of 2.25,
    // by 2.25 percent.
    m_avgLatitude = (r * m_avgLatitude + w * m_latitude) / n;
    m_avgLongitude = (r * m_avgLongitude + w * m_longitude) / n;

    // The pairs are Ref-Avg, Avg-Cur and Ref-Cur, in metres, with the average already holding this
    // fix. The first two add up to the third. A difference of 0.00002 degrees of latitude is about
    // 2.2 m.
    const double lat[kPairCount] = {(m_refLatitude - m_avgLatitude) * m_metresPerDegLat,
                                    (m_avgLatitude - m_latitude) * m_metresPerDegLat,
                                    (m_refLatitude - m_latitude) * m_metresPerDegLat};
    const double lon[kPairCount] = {(m_refLongitude - m_avgLongitude) * m_metresPerDegLon,
                                    (m_avgLongitude - m_longitude) * m_metresPerDegLon,
                                    (m_refLongitude - m_longitude) * m_metresPerDegLon};
    for (int pair = 0; pair < kPairCount; ++pair) {
        // w is already cut to the position count; AverageTerm cuts it again to the RMS count,
        // which has its own limit and reset and may be smaller.
        AverageTerm(m_terms[pair][kLatitude], lat[pair], w);
        AverageTerm(m_terms[pair][kLongitude], lon[pair], w);
        // The distance over ground has no sign and enters with weight 1, whatever the DOPs.
        AverageTerm(m_terms[pair][k2D], std::sqrt(lat[pair] * lat[pair] + lon[pair] * lon[pair]), 1.0);
    }

    if (m_fixType == 3) {
        const double na = Divisor(m_altitudeCount);
        double wa = DopWeight(m_settings.vdopWeight, m_vdop);
        double ra = na - wa;
        if (ra < 0) {
            wa = na;
            ra = 0;
        }
        // Here the divisor is the altitude counter, so altitudes missing from 2D fixes do not
        // dilute the mean.
        m_avgAltitudeGps = (ra * m_avgAltitudeGps + wa * m_altitudeGps) / na;
        m_avgAltitudeMsl = (ra * m_avgAltitudeMsl + wa * m_altitudeMsl) / na;
        const double gps[kPairCount] = {m_refAltitudeGps - m_avgAltitudeGps, m_avgAltitudeGps - m_altitudeGps,
                                        m_refAltitudeGps - m_altitudeGps};
        const double msl[kPairCount] = {m_refAltitudeMsl - m_avgAltitudeMsl, m_avgAltitudeMsl - m_altitudeMsl,
                                        m_refAltitudeMsl - m_altitudeMsl};
        for (int pair = 0; pair < kPairCount; ++pair) {
            AverageTerm(m_terms[pair][kAltitudeGps], gps[pair], wa);
            AverageTerm(m_terms[pair][kAltitudeMsl], msl[pair], wa);
        }
    }

    // Remembered for the next call: without a fix, one more update passes the check above and sets
    // this to false, and the one after it stops there.
    m_hadPositionFix = fix;
    // Asked before formatting, so that no report is built while the dialog is closed.
    if (m_host.IsDialogOpen()) {
        m_host.ShowControlText(kIdcReport, FormatAveragesReport());
    }
}

// Decides the lock from the satellite count: three in modes 0 and 1, one in mode 2; other modes
// count as locked. UpdateAverages reads the result from m_locked.
BOOL CGpsNav::CheckLock(int gpsMode, const CGpsTime& tick) {
    bool locked = true;
    if (gpsMode == 0 || gpsMode == 1) {
        locked = m_trackedCount >= 3;
    } else if (gpsMode == 2) {
        locked = m_trackedCount >= 1;
    }
    if (!locked) {
        // Counts calls without lock, not separate losses: ten unlocked ticks in a row add ten.
        ++m_unlockCount;
        m_locked = FALSE;
        if (m_host.IsDialogOpen()) {
            ShowCount(kIdcUnlockCount, m_unlockCount);
            Show(kIdcLockedSince, CString());
        }
        return FALSE;
    }
    // The time is taken at the change to locked and then stands until the lock has been lost and
    // found again.
    if (!m_locked) {
        m_locked = TRUE;
        m_lockedSinceText = tick.Format(u"%d%b%y %H:%M:%S") + u" UTC";
        Show(kIdcLockedSince, m_lockedSinceText);
    }
    return TRUE;
}

// A negative value means no news and leaves the last one standing, so a caller can set one DOP and
// pass -1 for the others. Zero is stored, and DopWeight then falls back to weight 1.
void CGpsNav::SetDops(double gdop, double pdop, double hdop, double vdop, double tdop) {
    if (gdop >= 0) {
        m_gdop = gdop;
    }
    if (pdop >= 0) {
        m_pdop = pdop;
    }
    if (hdop >= 0) {
        m_hdop = hdop;
    }
    if (vdop >= 0) {
        m_vdop = vdop;
    }
    if (tdop >= 0) {
        m_tdop = tdop;
    }
}

void CGpsNav::SetFixType(int fixType) {
    // Without this return the query below would go out for each report and not just when the type
    // changes.
    if (fixType == m_fixType) {
        return;
    }
    m_fixType = fixType;
    if (ProtocolOf(m_host.GetInterfaceMode()).oncoreCommands) {
        // Ask for the position-hold state; 0xFF goes out as one byte.
        CString command(m_host.GetActiveChannelCount() < 12 ? u"@@At" : u"@@Gd");
        command += static_cast<TCHAR>(0xFF);
        m_host.SendGpsCommand(command);
    }
}

void CGpsNav::SetTrackedCount(int count) {
    if (count >= 0) {
        m_trackedCount = count;
    }
}

void CGpsNav::SetSpeed(double knots) {
    if (knots >= 0) {
        m_speedKnots = knots;
    }
}

void CGpsNav::SetHeading(double degrees) {
    if (degrees >= 0) {
        m_headingDeg = degrees;
    }
}

void CGpsNav::SetFixQuality(int level) {
    // Unlike the setters above, this one accepts -1, so the quality can go back to unknown.
    if (level >= -1) {
        m_fixQuality = level;
    }
}

void CGpsNav::SetTimingErrorTerms(double a, double b) {
    m_timingErrorA = a;
    m_timingErrorB = b;
    m_timingErrorSumSq = a * a + b * b;
}

void CGpsNav::GetReferencePosition(double& latitude, double& longitude, double& altitudeGps,
                                   double& altitudeMsl) const {
    latitude = m_refLatitude;
    longitude = m_refLongitude;
    altitudeGps = m_refAltitudeGps;
    altitudeMsl = m_refAltitudeMsl;
}

void CGpsNav::SetReferencePosition(double latitude, double longitude, double altitudeGps,
                                   double altitudeMsl) {
    m_refLatitude = latitude;
    m_refLongitude = longitude;
    m_refAltitudeGps = altitudeGps;
    m_refAltitudeMsl = altitudeMsl;
    m_metresPerDegLat = kMetresPerDegree;
    // The length of a degree of longitude depends on the reference latitude and has to follow it:
    // at 60 degrees it is about half that at the equator. The differences in UpdateAverages are
    // scaled with it.
    m_metresPerDegLon = std::cos(latitude * kRadiansPerDegree) * kMetresPerDegree;
    m_referenceChosen = true;
    // Lives to the end of the function, so the five writes below fall within its scope.
    const doliva::registry::HeldUserHiveWrites oneWrite;
    AppWriteProfileString(kReferenceSection, u"Latitude", Fixed16(latitude));
    AppWriteProfileString(kReferenceSection, u"Longitude", Fixed16(longitude));
    AppWriteProfileString(kReferenceSection, u"GPS Altitude", Fixed16(altitudeGps));
    AppWriteProfileString(kReferenceSection, u"MSL Altitude", Fixed16(altitudeMsl));
    AppWriteProfileInt(kReferenceSection, u"Ref_Loc_On_Start", m_refLocOnStart);
}

void CGpsNav::SetReferenceFromAverage() {
    SetReferencePosition(m_avgLatitude, m_avgLongitude, m_avgAltitudeGps, m_avgAltitudeMsl);
}

void CGpsNav::SetReferenceFromCurrent() {
    SetReferencePosition(m_latitude, m_longitude, m_altitudeGps, m_altitudeMsl);
}

// True for a receiver of the Oncore family whose model lacks the DOP weighting capability; for
// other families the setting stays as the user left it.
bool CGpsNav::DopWeightingUnavailable() const {
    return ProtocolOf(m_host.GetInterfaceMode()).family == ProtocolFamily::Oncore &&
           !ReceiverModel(m_host.GetReceiverModel()).Has(kDopWeighting);
}

void CGpsNav::ResetAverages() {
    m_avgLatitude = m_latitude;
    m_avgLongitude = m_longitude;
    m_avgAltitudeGps = m_altitudeGps;
    m_avgAltitudeMsl = m_altitudeMsl;
    // Besides the mean squares this clears the differences and RMS values shown in the report.
    for (auto& row : m_terms) {
        for (Term& term : row) {
            term = Term();
        }
    }
    m_positionCount = m_altitudeCount = m_rmsCount = m_timingCount = 0.0;
    m_unlockCount = 0;
    // -1 marks the estimate and its extremes as unset; the average starts at 0 because it enters a
    // sum.
    m_tsigma = m_tsigmaMax = m_tsigmaMin = -1.0;
    m_tsigmaAverage = 0.0;
    m_restartPending = true;
    if (DopWeightingUnavailable()) {
        m_settings.useDopWeighting = FALSE;
    }
}

namespace {

// The stored mean squares, one key per axis, each in the pair order Ref-Avg, Avg-Cur, Ref-Cur.
struct StoredAxis {
    const char16_t* key;
    CGpsNav::Axis axis;
};
// Saving, loading and the range check go through this one table. A row names its axis, so the
// order of rows need not follow the enum, but a changed key would orphan the figures stored under
// it.
constexpr StoredAxis kStoredAxes[] = {
    {u"Averages - RMS Lat", CGpsNav::kLatitude},    {u"Averages - RMS Lng", CGpsNav::kLongitude},
    {u"Averages - RMS 2D", CGpsNav::k2D},           {u"Averages - RMS Msl", CGpsNav::kAltitudeMsl},
    {u"Averages - RMS Alt", CGpsNav::kAltitudeGps},
};

} // namespace

void CGpsNav::SaveAverages() const {
    const doliva::registry::HeldUserHiveWrites oneWrite;
    CString text;
    // The order of numbers in each text is the format: LoadAverages assigns them by position. The
    // timing counter and estimates are not stored.
    text.Format(u"%018.16f %018.16f %018.16f %018.16f", m_avgLatitude, m_avgLongitude, m_avgAltitudeGps,
                m_avgAltitudeMsl);
    AppWriteProfileString(kAveragingSection, u"Averages - Position", text);
    text.Format(u"%018.16f %018.16f %018.16f", m_positionCount, m_altitudeCount, m_rmsCount);
    AppWriteProfileString(kAveragingSection, u"Averages - Weights", text);
    for (const StoredAxis& stored : kStoredAxes) {
        text.Format(u"%018.16f %018.16f %018.16f", StoredMeanSquare(kRefAvg, stored.axis),
                    StoredMeanSquare(kAvgCur, stored.axis), StoredMeanSquare(kRefCur, stored.axis));
        AppWriteProfileString(kAveragingSection, stored.key, text);
    }
}

double CGpsNav::StoredMeanSquare(Pair pair, Axis axis) const {
    // Without a reference location of the user's the differences to it are to the default's, a place
    // nobody chose (thousands of kilometres off): kept, they would be averaged on as errors after the user
    // sets the reference. No figure a difference of positions cannot reach is kept either.
    const double meanSquare = m_terms[pair][axis].meanSquare;
    const bool againstReference = pair != kAvgCur;
    if ((againstReference && !m_referenceChosen) || !std::isfinite(meanSquare) || meanSquare < 0.0 ||
        meanSquare > kLargestMeanSquare) {
        return 0.0;
    }
    return meanSquare;
}

void CGpsNav::LoadAverages() {
    if (!m_settings.continueOnRestart) {
        ResetAverages();
        return;
    }
    // Read into local arrays first; a key that is missing leaves zeros in its array.
    double position[4] = {};
    double weights[3] = {};
    double meanSquares[std::size(kStoredAxes)][kPairCount] = {};
    const char16_t* unreadable = nullptr;
    const auto read = [&unreadable](const char16_t* key, std::span<double> values) {
        // None stored yet (the averages were never saved) reads as zeros.
        const CString text = AppGetProfileString(kAveragingSection, key, u"");
        // The first unreadable key is kept for the report, though the remaining ones are still
        // read.
        if (!text.IsEmpty() && !ReadStoredNumbers(text.str(), values) && !unreadable) {
            unreadable = key;
        }
    };
    read(u"Averages - Position", position);
    read(u"Averages - Weights", weights);
    for (size_t i = 0; i < std::size(kStoredAxes); ++i) {
        read(kStoredAxes[i].key, meanSquares[i]);
    }
    m_avgLatitude = position[0];
    m_avgLongitude = position[1];
    m_avgAltitudeGps = position[2];
    m_avgAltitudeMsl = position[3];
    m_positionCount = weights[0];
    m_altitudeCount = weights[1];
    m_rmsCount = weights[2];
    for (size_t i = 0; i < std::size(kStoredAxes); ++i) {
        for (int pair = 0; pair < kPairCount; ++pair) {
            // Just the mean square is restored; AverageTerm works out the RMS and the difference
            // again at the next fix.
            m_terms[pair][kStoredAxes[i].axis].meanSquare = meanSquares[i][pair];
        }
    }
    // An unreadable text takes precedence; the range check runs when the texts could be read, and
    // looks at the members filled in just above. In either case one key is named and the whole set
    // is dropped.
    if (const char16_t* damaged = unreadable ? unreadable : StoredAveragesOutOfRange()) {
        // Damaged figures would be averaged on and shown: start over instead, and say so.
        ReportSettingOutOfRange(kAveragingSection, damaged,
                                AppGetProfileString(kAveragingSection, damaged, u""),
                                u"plain decimal numbers: positions on Earth, altitudes -1000 to 100000 m, "
                                u"finite counts",
                                u"nothing (the averages start over)");
        ResetAverages();
        return;
    }
    if (DopWeightingUnavailable()) {
        m_settings.useDopWeighting = FALSE;
    }
}

const char16_t* CGpsNav::StoredAveragesOutOfRange() const {
    // Both comparisons are false for nan, so nan counts as out of range.
    const auto within = [](double v, double low, double high) { return v >= low && v <= high; };
    // What the averaging makes of fixes: positions on the globe, altitudes of a place on Earth (as for the
    // reference), counters up to their ceiling, mean squares finite and not negative.
    if (!within(m_avgLatitude, -90.0, 90.0) || !within(m_avgLongitude, -180.0, 180.0) ||
        !AltitudeOnEarth(m_avgAltitudeGps) || !AltitudeOnEarth(m_avgAltitudeMsl)) {
        return u"Averages - Position";
    }
    for (double count : {m_positionCount, m_altitudeCount, m_rmsCount}) {
        if (!within(count, 0.0, kCounterCeiling)) {
            return u"Averages - Weights";
        }
    }
    for (const StoredAxis& stored : kStoredAxes) {
        for (int pair = 0; pair < kPairCount; ++pair) {
            const double meanSquare = m_terms[pair][stored.axis].meanSquare;
            if (!std::isfinite(meanSquare) || meanSquare < 0.0 || meanSquare > kLargestMeanSquare) {
                return stored.key;
            }
        }
    }
    return nullptr;
}

// Returns the control id of the first setting out of range, in the order checked, or 0 when all
// six pass.
UINT CGpsNav::FirstInvalidSetting(const AveragingSettings& s) {
    // The loader's range for every limit: a negative one would drive its counter and mean squares negative.
    auto limitOk = [](double v) { return kWeightLimitRange.Contains(v); };
    // LoadSettings checks stored DOP weights against kStoredDopWeightRange instead, so a change to
    // one range does not reach the other.
    auto weightOk = [](double v) { return kDopWeightRange.Contains(v); };
    if (!limitOk(s.positionWeightLimit)) {
        return kIdcLimitPosition;
    }
    if (!limitOk(s.rmsWeightLimit)) {
        return kIdcLimitRms;
    }
    if (!limitOk(s.timingWeightLimit)) {
        return kIdcLimitTiming;
    }
    if (!weightOk(s.hdopWeight)) {
        return kIdcHdopWeight;
    }
    if (!weightOk(s.vdopWeight)) {
        return kIdcVdopWeight;
    }
    if (!weightOk(s.tdopWeight)) {
        return kIdcTdopWeight;
    }
    return 0;
}

void CGpsNav::SaveSettings() const {
    const doliva::registry::HeldUserHiveWrites oneWrite;
    const AveragingSettings& s = m_settings;
    CString text;
    // The formats match those LoadSettings writes and keep one decimal: 28800 is stored as
    // 028800.0, and a DOP weight of 1.27 as 01.3. The finer value lasts until the settings are
    // next loaded.
    text.Format(u"%08.1f", s.positionWeightLimit);
    AppWriteProfileString(kAveragingSection, u"Position Weight Limit", text);
    text.Format(u"%08.1f", s.rmsWeightLimit);
    AppWriteProfileString(kAveragingSection, u"RMS Weight Limit", text);
    text.Format(u"%08.1f", s.timingWeightLimit);
    AppWriteProfileString(kAveragingSection, u"Timing Weight Limit", text);
    AppWriteProfileInt(kAveragingSection, u"Use DOP Weighting", s.useDopWeighting);
    text.Format(u"%04.1f", s.hdopWeight);
    AppWriteProfileString(kAveragingSection, u"HDOP Weight", text);
    text.Format(u"%04.1f", s.vdopWeight);
    AppWriteProfileString(kAveragingSection, u"VDOP Weight", text);
    text.Format(u"%04.1f", s.tdopWeight);
    AppWriteProfileString(kAveragingSection, u"TDOP Weight", text);
    AppWriteProfileInt(kAveragingSection, u"Restart Averages On Unlock", s.restartOnUnlock);
    AppWriteProfileInt(kAveragingSection, u"Restart Averages On Startup", s.continueOnRestart);
}

void CGpsNav::ResetPositionCount() {
    m_positionCount = 0.0;
    m_altitudeCount = 0.0;
    m_positionCountText.Format(u"%i", 0);
    Show(kIdcPositionCount, m_positionCountText);
    // The averages restart at the current fix, so with a small weight the first new sample is not
    // mixed with the old mean.
    m_avgLatitude = m_latitude;
    m_avgLongitude = m_longitude;
    m_avgAltitudeGps = m_altitudeGps;
    m_avgAltitudeMsl = m_altitudeMsl;
}

void CGpsNav::ResetRmsCount() {
    // The mean squares stay until the next fix. The count is then 1, so a weight of 1 or more
    // replaces them whole, as for the 2D distance.
    m_rmsCount = 0.0;
    ShowCount(kIdcRmsCount, 0);
}

void CGpsNav::ResetTimingCount() {
    // The extremes and the average fall back to the latest estimate, from which the next updates
    // widen them.
    m_tsigmaMax = m_tsigmaMin = m_tsigmaAverage = m_tsigma;
    m_timingCount = 0.0;
    ShowCount(kIdcTimingCount, 0);
}

void CGpsNav::ResetUnlockCount() {
    m_unlockCount = 0;
    ShowCount(kIdcUnlockCount, 0);
}

void CGpsNav::ResetAll() {
    ResetPositionCount();
    ResetRmsCount();
    ResetTimingCount();
}

CString CGpsNav::FormatCurrentPosition(int format) const {
    return FormatPositionText(format, m_latitude, m_longitude, m_altitudeGps, m_altitudeMsl, true);
}

CString CGpsNav::FormatAveragePosition(int format) const {
    return FormatPositionText(format, m_avgLatitude, m_avgLongitude, m_avgAltitudeGps, m_avgAltitudeMsl,
                              false);
}

CString CGpsNav::FormatReferencePosition(int format) const {
    return FormatPositionText(format, m_refLatitude, m_refLongitude, m_refAltitudeGps, m_refAltitudeMsl,
                              false);
}

CString CGpsNav::FormatGridLocator() const {
    // The scope operator reaches the free function, which the member of the same name hides here.
    return ::FormatGridLocator(m_latitude, m_longitude);
}

CString CGpsNav::FormatDops() const {
    return FormatDopText(m_gdop, m_pdop, m_hdop, m_vdop, m_tdop);
}

const CString& CGpsNav::FormatAveragesReport() {
    AveragingReportValues values;
    for (int pair = 0; pair < kPairCount; ++pair) {
        for (int axis = 0; axis < kAxisCount; ++axis) {
            values.difference[pair][axis] = m_terms[pair][axis].difference;
            values.rms[pair][axis] = m_terms[pair][axis].rms;
        }
    }
    // Kept in a member because a reference is returned: the next call overwrites the text an
    // earlier caller still refers to.
    m_reportText = FormatAveragesReportText(values);
    return m_reportText;
}
