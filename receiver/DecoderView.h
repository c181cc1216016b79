// What the NMEA and UBX decoders reach of the view beyond the decoded state it hands them
// (DecodedReceiverState): the settings and the view, frame, grid, navigation and window routines they call.
// The view implements it directly; the receiver library cannot link the application, so everything that
// lives there comes through here.
#pragma once

#include "platform/base/CString.h"
#include "platform/base/CTime.h"
#include "platform/base/Win32Types.h"
#include "receiver/DecodedReceiverState.h"
#include "receiver/SecondPairing.h"
#include "receiver/WeekRollover.h"

#include <optional>

class DecoderView {
public:
    virtual ~DecoderView() = default;

    // --- What the view knows besides the receiver's decoded state (DecodedReceiverState).
    // m_rawWindowShown and m_logSecond: either one asks for the detail texts and the PVT record.
    virtual BOOL IsRawWindowShown() const = 0;
    virtual BOOL IsLogSecond() const = 0;
    // m_timeZoneBiasMin (UTC minus local, minutes) and the receiver parameters' "Gps Rx On Local Time".
    virtual int GetTimeZoneBiasMin() const = 0;
    virtual BOOL IsGpsRxOnLocalTime() const = 0;
    // The identified receiver's model code and firmware version (0 when unknown).
    virtual int GetReceiverModel() const = 0;
    virtual float GetFirmwareVersion() const = 0;
    // Year and month of m_gpsTime (CGpsTime::GetYear, CGpsTime::GetMonth).
    virtual int GetGpsTimeYear() const = 0;
    virtual int GetGpsTimeMonth() const = 0;

    // --- CPex32View routines.
    virtual void SyncPcClock() = 0;
    virtual void UpdateClockDisplay() = 0;
    virtual void UpdateControls() = 0;
    // Refreshes the satellites grid from the live channel table (and with it the sky plot).
    virtual void UpdateSatsGrid() = 0;
    // Hands a fix to the position averaging and the position texts.
    virtual void UpdatePositionText(double latitude, double longitude, double heightWgs84,
                                    double altitudeMsl) = 0;
    virtual void WriteBinaryLogMessage(const CString& message) = 0;
    // WriteTextLogLine with m_pvtLogFile: written only in a logging second, to an open log, when not empty.
    virtual void WritePvtLogLine(const CString& text) = 0;

    // --- m_gpsNav (CGpsNav). Negative DOPs leave the stored ones unchanged.
    virtual void GpsNavSetFixQuality(int level) = 0;
    virtual void GpsNavSetTrackedCount(int count) = 0;
    virtual void GpsNavSetFixType(int fixType) = 0;
    virtual int GpsNavGetFixType() const = 0;
    virtual void GpsNavSetDops(double gdop, double pdop, double hdop, double vdop, double tdop) = 0;
    virtual void GpsNavSetSpeed(double knots) = 0;
    virtual void GpsNavSetHeading(double degrees) = 0;

    // --- CSatsDataGrid::SetCellTextIfChanged on m_satsGrid.
    virtual void SetSatsGridCellText(int row, int column, const CString& text) = 0;

    // --- The receiver-ID window (m_rxIdDialog): CRxIdStringDialog::SetText and AddText.
    virtual BOOL HasRxIdDialog() const = 0;
    virtual void RxIdSetText(const CString& text) = 0;
    virtual void RxIdAddText(const CString& text) = 0;

    // --- CMainFrame panes: -1 empties the pane.
    virtual void SetAntennaStatus(int status) = 0;
    virtual void SetReceiverModeStatus(int status) = 0;

    // --- The week-rollover check of the receiver's dates, one for the view; its notices go to the raw-data
    // window, and wherever else the view tells what it does with the receiver's time (a moved date sets the
    // PC clock years from what the receiver said).
    virtual WeekRolloverCheck& RolloverCheck() = 0;
    virtual void AddRawDataLine(const CString& line) = 0;
    virtual void SayTimeNotice(const CString& line) { AddRawDataLine(line); }
};

// The receiver's UTC instant of a tick as a decoder hands it over: after the week-rollover check, so that a
// date 1024 weeks back never reaches the PC clock.
inline CTime ReceiverTickTime(DecoderView& view, __time64_t receiverTime) {
    CString notice;
    const __time64_t checked = view.RolloverCheck().Apply(receiverTime, notice);
    if (!notice.IsEmpty()) {
        view.SayTimeNotice(notice);
    }
    return CTime(checked);
}

// A receiver's second of the minute as the decoders count it: an inserted leap second (23:59:60) is the
// second before it again, as the system clock keeps it. Counted as the next minute's first, the edge after
// it would be labelled a second ahead, and set so, since the labels before it agree.
inline unsigned LeapSecondAsRepeat(unsigned second) {
    return second == 60 ? 59 : second;
}

// The coming tick's second from a time message that gives only it (no second of its own to mark).
inline void TakeComingTickTime(DecodedReceiverState& decoded, const CTime& comingTick) {
    decoded.rxTime = comingTick;
    ++decoded.timeMessages;
}

// A time message that gives the receiver's second, `messageSecond` (none when its date is no good: the second
// after the last one stands for it). With no 1PPS tick since the last such message (`tickSince` FALSE) the
// message itself marks the second, so it sets the clock and drives the display with its own second; the next
// time message then waits for a tick again. Afterwards rxTime is the second of the edge it pairs with.
inline void TakeMessageSecond(DecoderView& view, DecodedReceiverState& decoded, SecondPairing& pairing,
                              BOOL tickSince, const std::optional<CTime>& messageSecond) {
    if (messageSecond) {
        decoded.rxTime = *messageSecond;
        ++decoded.timeMessages;
    }
    if (!tickSince) {
        view.SyncPcClock();
        pairing.decoderTicks = TRUE;
        view.UpdateClockDisplay();
    }
    pairing.tickSinceTimeMessage = FALSE;
    decoded.rxTime = PairedEdgeSecond(decoded.rxTime);
}
