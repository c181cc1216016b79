// The view as the decoding-speed tool needs it: the three decoders over a view that keeps the state the
// decoders read and write, updates no display, and hands each line the raw-data window would show to a
// sink while that window is "open"; and the program's receive path over it in one thread. Header only:
// the tests use both too.
#pragma once

#include "receiver/CPex32ReceiveThread.h"
#include "receiver/GpsCommandSender.h"
#include "receiver/GpsDataDispatch.h"
#include "receiver/MessageBatch.h"
#include "receiver/MessageRing.h"
#include "receiver/MotorolaFramer.h"
#include "receiver/NmeaDecoder.h"
#include "receiver/NmeaLineFramer.h"
#include "receiver/OncoreDecoder.h"
#include "receiver/OncoreView.h"
#include "receiver/ReceiverEvents.h"
#include "receiver/ReceiverState.h"
#include "receiver/SecondPairing.h"
#include "receiver/UbxDecoder.h"
#include "receiver/UbxFramer.h"

#include <cstddef>
#include <functional>
#include <utility>

class DecodeHost : public OncoreView, public GpsSendHost, public ReceiverEvents {
public:
    // `rawLine` receives every raw-data line; null: the window is closed and nothing asks for the texts.
    explicit DecodeHost(std::function<void(const CString&)> rawLine) : m_rawLine(std::move(rawLine)) {
        m_decoded.antennaStatus = 0;
        m_decoded.showTraimStatusOnce = FALSE;
    }

    // GpsSendHost
    CString DecodeOncoreMessage(const CString& message) override {
        return m_oncore.DecodeOncoreMessage(message);
    }
    BOOL DecodeNmeaSentence(const CString& sentence) override { return m_nmea.DecodeNmeaSentence(sentence); }
    CString DecodeUbxMessage(const CString& frame) override { return m_ubx.DecodeUbxMessage(frame); }
    void DecodeOncoreMessageInto(const CString& message, CString& text) override {
        m_oncore.DecodeOncoreMessage(message, text);
    }
    void DecodeUbxMessageInto(const CString& frame, CString& text) override {
        m_ubx.DecodeUbxMessage(frame, text);
    }
    void AddRawDataLine(const CString& line) override {
        if (m_rawLine) {
            m_rawLine(line);
        }
    }
    BOOL WantsRawDataLines() override { return m_rawLine ? TRUE : FALSE; }
    void AddIdText(const CString&) override {}
    void UpdateViewWindow() override {}
    void PumpPendingMessages() override {}
    BOOL UbxUploadRunning() override { return FALSE; }
    void SetChannelCounts(int channels) override { m_activeChannels = channels; }
    void SetHasDgps(BOOL) override {}
    void SetHasTraim(BOOL) override {}

    // ReceiverEvents
    void PostGpsDataQueued() override {}
    void PostPpsTick() override {}
    void ShowLinkError(const CString& text) override { AddRawDataLine(text); }

    // DecoderView
    BOOL IsRawWindowShown() const override { return m_rawLine ? TRUE : FALSE; }
    BOOL IsLogSecond() const override { return FALSE; }
    int GetTimeZoneBiasMin() const override { return 0; }
    BOOL IsGpsRxOnLocalTime() const override { return FALSE; }
    int GetReceiverModel() const override { return m_model; }
    float GetFirmwareVersion() const override { return m_firmwareVersion; }
    int GetGpsTimeYear() const override { return 2024; }
    int GetGpsTimeMonth() const override { return 6; }
    void SyncPcClock() override {}
    void UpdateClockDisplay() override {}
    void UpdateControls() override {}
    void UpdateSatsGrid() override {}
    void UpdatePositionText(double, double, double, double) override {}
    void WriteBinaryLogMessage(const CString&) override {}
    void WritePvtLogLine(const CString&) override {}
    void GpsNavSetFixQuality(int) override {}
    void GpsNavSetTrackedCount(int) override {}
    void GpsNavSetFixType(int fixType) override { m_fixType = fixType; }
    int GpsNavGetFixType() const override { return m_fixType; }
    void GpsNavSetDops(double, double, double, double, double) override {}
    void GpsNavSetSpeed(double) override {}
    void GpsNavSetHeading(double) override {}
    void SetSatsGridCellText(int, int, const CString&) override {}
    BOOL HasRxIdDialog() const override { return FALSE; }
    void RxIdSetText(const CString&) override {}
    void RxIdAddText(const CString&) override {}
    void SetAntennaStatus(int) override {}
    void SetReceiverModeStatus(int) override {}
    WeekRolloverCheck& RolloverCheck() override { return m_rolloverCheck; }

    // OncoreView
    int GetGpsTimeDay() const override { return 15; }
    int GetActiveChannels() const override { return m_activeChannels; }
    void SetReceiverModel(int model) override { m_model = model; }
    void SetFirmwareVersion(float version) override { m_firmwareVersion = version; }
    void SetVersionText(const CString&) override {}
    void SetReceiverPlusModel(BOOL) override {}
    void SetViewTimer(UINT, UINT) override {}
    void KillViewTimer(UINT) override {}
    void StampStartupTime() override {}
    void SendGpsCommand(const CString&) override {}
    BOOL GetPortCommMask(DWORD&) override { return FALSE; }
    BOOL SetPortCommMask(DWORD) override { return FALSE; }
    double GetGeoidSeparation(double, double) const override { return 0.0; }
    CString GetMonthName(int) const override { return CString(); }
    CString GpsNavFormatDops() const override { return CString(); }
    void GpsTimeSetEpochOffset(LONG) override {}
    LONG GpsTimeGetEpochOffset() const override { return 0; }
    void GpsTimeSetPpsOffset(ULONG) override {}
    ULONG GpsTimeGetPpsOffset() const override { return 0; }
    void GpsTimeSetCableDelay(ULONG) override {}
    ULONG GpsTimeGetCableDelay() const override { return 0; }

private:
    std::function<void(const CString&)> m_rawLine;
    // As just after a 1PPS tick.
    SecondPairing m_pairing{.tickSinceTimeMessage = TRUE, .tickSinceZda = TRUE, .tickSinceRmc = TRUE};
    DecodedReceiverState m_decoded;
    OncoreDecoder m_oncore{*this, m_decoded, m_pairing};
    NmeaDecoder m_nmea{*this, m_decoded, m_pairing};
    UbxDecoder m_ubx{*this, m_decoded, m_pairing};

    int m_fixType = 0;
    int m_model = 0, m_activeChannels = 8;
    float m_firmwareVersion = 0;
    WeekRolloverCheck m_rolloverCheck;
};

// What the program does with the bytes of each read, in one thread: the receive thread's framer of the
// interface mode and its queueing into g_receiveList (ten messages at most), and the view's handler of the
// data message, which hands them to the decoders. The link's semaphores must exist, the receive gate open.
// `Host`: DecodeHost, or one derived from it that looks at more of what the decoders hand the view.
template <class Host>
class DecodePipelineOf {
public:
    // `rawLine`: as DecodeHost's.
    DecodePipelineOf(int mode, std::function<void(const CString&)> rawLine)
        : m_mode(mode), m_host(std::move(rawLine)) {}

    void Feed(const BYTE* data, std::size_t size) {
        m_messages.clear();
        switch (ProtocolOf(m_mode).framer) {
        case FramerKind::Motorola:
            m_motorola.Feed(data, size, m_messages, false);
            break;
        case FramerKind::Ubx:
            m_ubx.Feed(data, size, m_messages);
            break;
        case FramerKind::Nmea:
            m_nmea.Feed(data, size, m_messages);
            break;
        }
        for (CString& message : m_messages) {
            g_receiveList.Append(message);
            if (g_receiveList.GetCount() >= kReceiveListCap) {
                Drain();
            }
        }
        m_count += static_cast<long long>(m_messages.size());
        Drain();
    }

    long long Count() const { return m_count; }

private:
    void Drain() {
        if (!g_receiveList.IsEmpty()) {
            OnGpsData(m_host, m_host, FALSE);
        }
    }

    int m_mode;
    Host m_host;
    MotorolaFramer m_motorola;
    UbxFramer m_ubx;
    NmeaLineFramer m_nmea;
    MessageBatch m_messages;
    long long m_count = 0;
};

using DecodePipeline = DecodePipelineOf<DecodeHost>;
