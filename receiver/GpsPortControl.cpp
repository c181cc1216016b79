#include "receiver/GpsPortControl.h"

#include "platform/base/CodePage.h"
#include "platform/base/LastErrorDetail.h"
#include "platform/kernel/Kernel.h"
#include "platform/serial/PortMap.h"
#include "platform/serial/Serial.h"
#include "receiver/CPex32ReceiveThread.h"
#include "receiver/CPex32TransmitThread.h"
#include "receiver/CThBufferList.h"
#include "receiver/MessageRing.h"
#include "receiver/ReceiverEvents.h"
#include "receiver/ReceiverState.h"
#include "receiver/ThreadGate.h"

#include <atomic>
#include <mutex>
#include <string>
#include <thread>

HANDLE g_hGpsPort = nullptr;

namespace {

constexpr char16_t kDevicePrefix[] = u"\\\\.\\";

// Waits for a worker thread: `firstWaitMs`, then in rounds of a second for as long as it takes, since its
// object must not go while it runs, nor may new threads start on the port before it has gone.
void AwaitThread(LinkThread& thread, DWORD firstWaitMs) {
    if (thread.Join(firstWaitMs)) {
        return;
    }
    while (!thread.Join(1000)) {
    }
}

// The port opened for overlapped reads and writes, or INVALID_HANDLE_VALUE (or null) with the last error set.
// An open that waits (a network port's) gives up when the event `cancel` (null: none) is signalled.
HANDLE OpenPortDevice(const CString& path, HANDLE cancel = nullptr) {
    return CreateFileCancellableW(path, GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                                  FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OVERLAPPED, nullptr, cancel);
}

bool Opened(HANDLE port) {
    return port != INVALID_HANDLE_VALUE && port != nullptr;
}

} // namespace

struct GpsPortControl::ReopenAttempt {
    ReopenAttempt() : cancel(CreateEventW(nullptr, TRUE, FALSE, nullptr)) {}
    ~ReopenAttempt() {
        if (cancel != nullptr) {
            CloseHandle(cancel);
        }
    }
    ReopenAttempt(const ReopenAttempt&) = delete;
    ReopenAttempt& operator=(const ReopenAttempt&) = delete;

    std::thread thread;
    // Guards `dropped` against the thread's end: a dropped attempt closes what it opened and posts nothing.
    std::mutex mutex;
    bool dropped = false;
    // Signalled when the attempt is dropped: an open that waits (a network port's server that does not
    // answer) gives up at once instead of holding the control's end for seconds. Null when it could not be
    // made: the open then runs its course.
    HANDLE cancel;
    std::atomic<bool> ended{false};
    CString path;
    HANDLE port = INVALID_HANDLE_VALUE; // written by the thread before `ended`, as are the two below
    DWORD error = ERROR_SUCCESS;
    std::string detail;
};

GpsPortControl::GpsPortControl(ReceiverEvents& events) : m_events(events) {}

GpsPortControl::~GpsPortControl() {
    DropReopen();
    JoinDroppedReopens(true);
    StopThreads(1000);
    if (g_hGpsPort != nullptr) {
        SetCommTimeouts(g_hGpsPort, &m_savedTimeouts);
        CloseHandle(g_hGpsPort);
        g_hGpsPort = nullptr;
    }
}

CString GpsPortControl::DevicePathFor(const CString& portName) {
    return CString(kDevicePrefix) + portName;
}

CString GpsPortControl::UserPortName(const CString& devicePath) {
    CString name = devicePath;
    if (name.Left(4) == kDevicePrefix) {
        name = name.Mid(4);
    }
    if (name.IsEmpty()) {
        return u"(none)";
    }
    const int number = doliva::serial::ComPortNumber(name, false);
    if (number == 0) {
        return name;
    }
    const auto target = doliva::serial::ResolveComPort(number);
    return name + u" (" + (target ? CString(Utf8ToUtf16(target->device).c_str()) : CString(u"no device")) + u")";
}

BOOL GpsPortControl::ThreadsRunning() const {
    return (m_receiveThread && !m_receiveThread->Join(0)) || (m_transmitThread && !m_transmitThread->Join(0));
}

void GpsPortControl::StopThreads(DWORD firstWaitMs) {
    if (m_receiveThread) {
        ReleaseThreadGate(g_stopGate, 1, nullptr);
        // Completes the receive thread's pending wait for comm events.
        if (g_hGpsPort != nullptr) {
            SetCommMask(g_hGpsPort, 0);
        }
        AwaitThread(*m_receiveThread, firstWaitMs);
        m_receiveThread.reset();
    }
    if (m_transmitThread) {
        ReleaseThreadGate(g_stopGate, 1, nullptr);
        ReleaseThreadGate(g_transmitGate, 1, nullptr);
        AwaitThread(*m_transmitThread, firstWaitMs);
        m_transmitThread.reset();
    }
}

void GpsPortControl::StopLink() {
    DropReopen();
    StopThreads(kThreadStopWaitMs);
    if (g_hGpsPort != nullptr) {
        SetCommTimeouts(g_hGpsPort, &m_savedTimeouts);
        CloseHandle(g_hGpsPort);
        g_hGpsPort = nullptr;
    }
    g_receiveList.RemoveAll();
    g_transmitList.RemoveAll();
}

BOOL GpsPortControl::OpenGpsPort(BOOL quiet) {
    StopLink();
    if (!NoPortChosen()) {
        HANDLE port = OpenPortDevice(m_portDevicePath);
        if (!Opened(port)) {
            const DWORD error = GetLastError();
            if (!quiet) {
                m_events.ShowLinkError(OpenFailureText(error, GetLastErrorDetail()));
            }
            return FALSE;
        }
        StartLinkOn(port);
        return TRUE;
    }
    StartLinkOn(nullptr);
    return TRUE;
}

CString GpsPortControl::OpenFailureText(DWORD error, const std::string& detail) const {
    // The port's "\\.\" path and the code's text say little on Linux: the port is named with the device it
    // leads to, and the platform's words say why that failed ("No such file or directory", "Connection
    // refused"), after the device they begin with.
    // A detail with no ": " names only the device, already in the port's name: the code's text says why.
    std::string why;
    if (const size_t colon = detail.find(": "); colon != std::string::npos) {
        why = detail.substr(colon + 2);
    }
    const CString reason = why.empty() ? CString(SystemErrorText(error)) : CString(Utf8ToUtf16(why).c_str());
    return CString(u"ERROR: while opening GPS port ") + UserPortName() + u" - " + reason;
}

void GpsPortControl::StartLinkOn(HANDLE port) {
    if (port != nullptr) {
        g_hGpsPort = port;
        m_timeoutsSaved = false;
        ConfigureCommPort();
        if (g_ppsInterface.load() != kPpsNone && !PortSupportsModemLines(port)) {
            // Data still flows; only the ticks cannot come.
            m_events.AddRawDataLine(CString(u"WARNING: GPS port ") + UserPortName() +
                                    u" reports no modem lines - no 1PPS");
        }
    }
    // Take back the stop request the old threads left released.
    WaitThreadGate(g_stopGate, 0);
    m_receiveThread = std::make_unique<CPex32ReceiveThread>(g_hGpsPort, m_events);
    m_receiveThread->Start();
    m_transmitThread = std::make_unique<CPex32TransmitThread>(g_hGpsPort);
    m_transmitThread->Start();
}

void GpsPortControl::BeginReopen() {
    if (m_reopen) {
        return;
    }
    m_reopen = std::make_shared<ReopenAttempt>();
    m_reopen->path = m_portDevicePath;
    if (NoPortChosen()) {
        // No port to wait for: taken at once.
        m_reopen->ended = true;
        m_events.PostReopenEnded();
        return;
    }
    const std::shared_ptr<ReopenAttempt> attempt = m_reopen;
    const CString path = m_portDevicePath;
    ReceiverEvents* events = &m_events;
    attempt->thread = std::thread([attempt, path, events] {
        const HANDLE port = OpenPortDevice(path, attempt->cancel);
        const DWORD error = Opened(port) ? ERROR_SUCCESS : GetLastError();
        const std::string detail = Opened(port) ? std::string() : GetLastErrorDetail();
        const std::lock_guard lock(attempt->mutex);
        if (attempt->dropped) {
            if (Opened(port)) {
                CloseHandle(port); // nobody takes it
            }
            attempt->ended = true;
            return;
        }
        attempt->port = port;
        attempt->error = error;
        attempt->detail = detail;
        attempt->ended = true;
        events->PostReopenEnded();
    });
}

void GpsPortControl::BeginOpen() {
    // A lost port's retry that already opens this port is taken as this open: dropping it would wait for it.
    if (!(m_reopen && m_reopen->path == m_portDevicePath && g_hGpsPort == nullptr)) {
        StopLink();
    }
    BeginReopen();
}

int GpsPortControl::TakeReopen(CString* failure) {
    if (!m_reopen || !m_reopen->ended) {
        return -1;
    }
    if (m_reopen->thread.joinable()) {
        m_reopen->thread.join();
    }
    const HANDLE port = m_reopen->port;
    const bool none = NoPortChosen();
    if (!none && !Opened(port)) {
        if (failure) {
            *failure = OpenFailureText(m_reopen->error, m_reopen->detail);
        }
        m_reopen.reset();
        return 0;
    }
    m_reopen.reset();
    StopLink();
    StartLinkOn(none ? nullptr : port);
    return 1;
}

void GpsPortControl::DropReopen() {
    JoinDroppedReopens(false);
    if (!m_reopen) {
        return;
    }
    {
        // An open that runs may wait seconds (a network port's server that does not answer), which the
        // window must not wait through: it is told to give up, and ends by itself within moments.
        const std::lock_guard lock(m_reopen->mutex);
        if (!m_reopen->ended) {
            m_reopen->dropped = true;
            if (m_reopen->cancel != nullptr) {
                SetEvent(m_reopen->cancel);
            }
            m_droppedReopens.push_back(m_reopen);
            m_reopen.reset();
            return;
        }
    }
    if (m_reopen->thread.joinable()) {
        m_reopen->thread.join();
    }
    if (Opened(m_reopen->port)) {
        CloseHandle(m_reopen->port);
    }
    m_reopen.reset();
}

void GpsPortControl::JoinDroppedReopens(bool all) {
    std::erase_if(m_droppedReopens, [all](const std::shared_ptr<ReopenAttempt>& attempt) {
        if (!all && !attempt->ended) {
            return false;
        }
        if (attempt->thread.joinable()) {
            attempt->thread.join(); // short: a dropped open was told to give up
        }
        return true;
    });
}

void GpsPortControl::ConfigureCommPort() {
    if (g_hGpsPort == nullptr) {
        return;
    }
    DCB dcb{};
    dcb.DCBlength = sizeof dcb;
    GetCommState(g_hGpsPort, &dcb);
    dcb.BaudRate = m_baudRate;
    dcb.ByteSize = m_dataBits;
    dcb.Parity = m_parity;
    dcb.StopBits = m_stopBits;
    dcb.fBinary = 1;
    dcb.fParity = m_parityOn ? 1 : 0;
    dcb.fOutxCtsFlow = 0;
    dcb.fOutxDsrFlow = 0;
    dcb.fDtrControl = DTR_CONTROL_ENABLE;
    dcb.fDsrSensitivity = 0;
    dcb.fTXContinueOnXoff = 1;
    dcb.fOutX = 0;
    dcb.fInX = 0;
    dcb.fNull = 0;
    dcb.fRtsControl = RTS_CONTROL_ENABLE;
    dcb.fAbortOnError = 0;
    switch (m_handshake) {
    case 1:
        dcb.fOutX = 1;
        dcb.fInX = 1;
        break;
    case 2:
        dcb.fOutxCtsFlow = 1;
        dcb.fRtsControl = RTS_CONTROL_HANDSHAKE;
        break;
    case 3:
        dcb.fOutxDsrFlow = 1;
        dcb.fDtrControl = DTR_CONTROL_HANDSHAKE;
        break;
    default:
        break;
    }
    dcb.XonLim = 512;
    dcb.XoffLim = 512;
    dcb.XonChar = 0x11;
    dcb.XoffChar = 0x13;
    dcb.EofChar = 0;
    dcb.EvtChar = 0x0D;
    SetCommState(g_hGpsPort, &dcb);

    // The port's own time-outs are kept once per open, to be put back before it closes.
    if (!m_timeoutsSaved) {
        m_timeoutsSaved = GetCommTimeouts(g_hGpsPort, &m_savedTimeouts) != FALSE;
    }
    COMMTIMEOUTS timeouts{};
    timeouts.ReadIntervalTimeout = 0xFFFFFFFFu;
    timeouts.ReadTotalTimeoutMultiplier = 0;
    timeouts.ReadTotalTimeoutConstant = 50;
    timeouts.WriteTotalTimeoutMultiplier = 50;
    timeouts.WriteTotalTimeoutConstant = 0;
    SetCommTimeouts(g_hGpsPort, &timeouts);

    DWORD mask = 0;
    if (GetCommMask(g_hGpsPort, &mask)) {
        SetCommMask(g_hGpsPort, mask);
    }
}

BOOL GpsPortControl::SetCommBaudRate(HANDLE port, DWORD rate) {
    if (port == nullptr) {
        return FALSE;
    }
    DCB dcb{};
    dcb.DCBlength = sizeof dcb;
    if (!GetCommState(port, &dcb)) {
        return FALSE;
    }
    dcb.BaudRate = rate;
    if (!SetCommState(port, &dcb)) {
        return FALSE;
    }
    DWORD mask = 0;
    if (GetCommMask(port, &mask)) {
        SetCommMask(port, mask);
    }
    Sleep(kRateChangeSettleMs);
    return TRUE;
}

bool GpsPortControl::ChoosePort(const CString& devicePath) {
    if (devicePath != m_portDevicePath || g_hGpsPort == nullptr) {
        m_portDevicePath = devicePath;
        return true;
    }
    ConfigureCommPort();
    return false;
}

BOOL GpsPortControl::UsePort(const CString& devicePath) {
    return ChoosePort(devicePath) ? OpenGpsPort() : TRUE;
}

BOOL GpsPortControl::BeginUsePort(const CString& devicePath) {
    if (!ChoosePort(devicePath)) {
        return FALSE;
    }
    BeginOpen();
    return TRUE;
}
