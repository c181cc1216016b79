// The serial link to the receiver: opening, configuring and closing the port, changing its rate, and
// starting and stopping the two worker threads. Runs on the GUI thread.
#pragma once

#include "platform/base/CString.h"
#include "platform/base/Win32Types.h"
#include "platform/serial/CommApi.h"

#include <memory>
#include <string>
#include <vector>

class CPex32ReceiveThread;
class CPex32TransmitThread;
class ReceiverEvents;

// The open port, null when closed; the worker threads use it directly.
extern HANDLE g_hGpsPort;

// How long a port re-open waits for each worker thread before it looks again.
constexpr DWORD kThreadStopWaitMs = 3000;
// Settling time after a rate change.
constexpr DWORD kRateChangeSettleMs = 250;

class GpsPortControl {
public:
    explicit GpsPortControl(ReceiverEvents& events);
    // Stops the threads (waiting as long as they take) and closes the port.
    ~GpsPortControl();
    GpsPortControl(const GpsPortControl&) = delete;
    GpsPortControl& operator=(const GpsPortControl&) = delete;

    // Port settings.
    CString m_portDevicePath; // "\\.\" + the port name
    DWORD m_baudRate = CBR_9600;
    BYTE m_dataBits = 8;
    BOOL m_parityOn = FALSE;
    BYTE m_parity = NOPARITY;
    BYTE m_stopBits = ONESTOPBIT;
    int m_handshake = 0; // 0 none, 1 XON/XOFF, 2 RTS/CTS, 3 DTR/DSR
    COMMTIMEOUTS m_savedTimeouts{};

    // "\\.\" + name.
    static CString DevicePathFor(const CString& portName);
    // A port as the user knows it, for every message: its name and the device or address it leads to
    // ("COM1 (/dev/ttyUSB0)", "COM1 (rfc2217://host:2217)", "COM7 (no device)"); "(none)" when no port is
    // chosen. The "\\.\" form tells a user nothing.
    static CString UserPortName(const CString& devicePath);
    CString UserPortName() const { return UserPortName(m_portDevicePath); }
    // The port chosen is "TCP/IP", which opens none: no receiver can answer on it.
    bool NoPortChosen() const { return m_portDevicePath == DevicePathFor(u"TCP/IP"); }

    // Stops the link, opens the port named by m_portDevicePath ("TCP/IP" opens none), configures it and
    // starts both threads. FALSE (no thread started) when the port cannot be opened; the error was shown
    // unless `quiet` (the retries after a lost port, which was reported once).
    // A port without modem lines (a pty) while a 1PPS line is chosen gets a warning line.
    BOOL OpenGpsPort(BOOL quiet = FALSE);
    // Applies the settings to the open port; nothing without one.
    void ConfigureCommPort();
    // Changes only the rate of the open port, then lets the line settle. FALSE without a port or on refusal.
    BOOL SetCommBaudRate(HANDLE port, DWORD rate);
    // The port chosen in the serial-port dialog: re-opened when it differs from the open one or none is
    // open, else the open one reconfigured. Answers what OpenGpsPort answered, or TRUE.
    BOOL UsePort(const CString& devicePath);
    // As UsePort, but a port to open is opened off the GUI thread (BeginOpen): TRUE when an open was
    // started, FALSE when the open port was only reconfigured.
    BOOL BeginUsePort(const CString& devicePath);

    // Asks both threads to end, waits until they have, closes the port and empties both lists.
    void StopLink();
    BOOL ThreadsRunning() const;

    // The quiet retries after a lost port open it on a thread of their own: a network port whose server
    // accepts the connection and never answers holds an open for seconds, which the window must not wait
    // through. BeginReopen starts an attempt unless one runs; its end is posted (PostReopenEnded), and
    // TakeReopen then answers 1 when it opened the port (configured, threads started), 0 when it failed, -1
    // while it runs or when none was made. Stopping the link (and so any open of the GUI thread's own, and
    // the control's end) drops an attempt that runs without waiting for it: its open is told to give up (a
    // network port's wait for the connection or the server's answer ends at once), the attempt closes what
    // it opened and posts nothing, and the control's end waits for it, which takes moments. BeginOpen stops
    // the link first and opens as OpenGpsPort does, off the GUI thread (the open at start, and on a newly
    // chosen port): a failure's text for the error box, as OpenGpsPort words it, then comes through
    // `failure`.
    void BeginReopen();
    void BeginOpen();
    int TakeReopen(CString* failure = nullptr);
    // An attempt runs, or has ended and waits to be taken.
    bool ReopenPending() const { return m_reopen != nullptr; }
    // The port at devicePath is the one open now.
    bool IsOpenOn(const CString& devicePath) const {
        return g_hGpsPort != nullptr && devicePath == m_portDevicePath;
    }

private:
    struct ReopenAttempt;
    // The chosen port becomes the port's path when it must be opened (true); the open one is only
    // reconfigured otherwise (false).
    bool ChoosePort(const CString& devicePath);

    void StopThreads(DWORD firstWaitMs);
    // Tells a running attempt to give up and lets it end by itself (it closes what it opened), or closes what
    // an ended one opened.
    void DropReopen();
    // Joins the dropped attempts that have ended; with `all`, waits for every one.
    void JoinDroppedReopens(bool all);
    // Takes an opened port as the link's: configures it and starts both threads.
    void StartLinkOn(HANDLE port);
    CString OpenFailureText(DWORD error, const std::string& detail) const;

    ReceiverEvents& m_events;
    std::unique_ptr<CPex32ReceiveThread> m_receiveThread;
    std::unique_ptr<CPex32TransmitThread> m_transmitThread;
    bool m_timeoutsSaved = false;
    std::shared_ptr<ReopenAttempt> m_reopen;
    std::vector<std::shared_ptr<ReopenAttempt>> m_droppedReopens;
};
