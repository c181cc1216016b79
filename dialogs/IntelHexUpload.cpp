/*
 * Loads and checks the firmware file, switches the receiver to its boot loader, then feeds it the
 * records one at a time. Run drives the steps: nothing is sent until the whole file has passed,
 * AwaitBootLoader must find the boot loader's prompt, and SendRecords then pairs QueueRecord with
 * AwaitRecordReply for each record. Replies come from g_receiveList and records leave through
 * g_transmitList, while the host supplies clock, pauses, port and messages. The counters in
 * m_stats are filled along the way and echoed at the end, also after a failure.
 */
#include "dialogs/IntelHexUpload.h"

#include "dialogs/FirmwareUploadHost.h"
#include "dialogs/IntelHexCheck.h"
#include "platform/base/CFile.h"
#include "platform/base/Exceptions.h"
#include "platform/base/MessageBoxConstants.h"
#include "receiver/CThBufferList.h"
#include "receiver/MessageRing.h"
#include "receiver/ThreadGate.h"

#include <algorithm>
#include <cstdint>
#include <string>

namespace {

constexpr TCHAR kAck = 0x06;
constexpr TCHAR kNak = 0x15;
constexpr TCHAR kXon = 0x11;
constexpr TCHAR kXoff = 0x13;
constexpr DWORD kBootLoaderRate = 57600;

// The file's length, and its bytes when it is no longer than `maxBytes` (a larger one is not read); false
// when it cannot be read.
bool ReadFirmwareFile(const CString& path, std::uint64_t maxBytes, std::string& bytes,
                      std::uint64_t& length) {
    CFile file;
    if (!file.Open(path, CFile::modeRead | CFile::typeBinary | CFile::shareDenyNone)) {
        return false;
    }
    try {
        length = file.GetLength();
        // A file over the limit still returns true, with `bytes` empty and `length` set, so that
        // Run can tell "too large" from "unreadable".
        if (length <= maxBytes) {
            bytes.resize(static_cast<std::size_t>(length));
            std::size_t got = 0;
            // Read may deliver less than asked, so it is repeated; 0 means the file ended early,
            // and the buffer is then cut to what arrived.
            while (got < bytes.size()) {
                const UINT n = file.Read(bytes.data() + got, static_cast<UINT>(bytes.size() - got));
                if (n == 0) {
                    break;
                }
                got += n;
            }
            bytes.resize(got);
        }
    } catch (CException* e) {
        // The exception comes as a pointer that the handler has to release. Abort closes the file
        // without throwing in its turn.
        e->Delete();
        file.Abort();
        return false;
    }
    file.Close();
    return true;
}

} // namespace

bool IntelHexUpload::AwaitBootLoader(ULONGLONG giveUpMs, bool firstWait) {
    const ULONGLONG start = m_host.MonotonicMs();
    bool found = false;
    for (;;) {
        bool readSomething = false;
        // One line is taken per round, and PollIdle is skipped after a line, so a backlog is
        // worked off without pauses.
        if (!g_receiveList.IsEmpty()) {
            readSomething = true;
            const CString line = g_receiveList.RemoveHead();
            m_host.AddRawDataLine(line);
            if (line.Find(_T("Waiting for program...")) >= 0) {
                m_host.SendGpsCommand(_T("\r\n"));
                found = true;
            }
        }
        // A boot loader found in the wait's last round counts as found.
        if (found) {
            return true;
        }
        if (m_host.StopWaiting()) {
            return false;
        }
        if (m_host.MonotonicMs() - start >= giveUpMs) {
            // Only the first wait changes the rate; the second one listens at the boot loader's
            // rate and leaves the port as it is when it gives up, and Run then sets 9600.
            if (firstWait) {
                m_host.SetCommBaudRate(kBootLoaderRate);
            }
            return false;
        }
        if (!readSomething) {
            m_host.PollIdle();
        }
    }
}

void IntelHexUpload::QueueRecord(const CString& record) {
    m_stats.characterCount += record.GetLength();
    m_host.AddRawDataLine(record);
    // Waits for the previous record to leave the list, so that records do not pile up there; a
    // closing program ends the wait.
    while (!g_transmitList.IsEmpty() && !m_host.StopWaiting()) {
        m_host.PollIdle();
    }
    g_transmitList.AddTail(record);
    // The record is in the list before the gate is released, so a thread let through finds it
    // there.
    ReleaseThreadGate(g_transmitGate, 1, nullptr);
}

IntelHexUploadResult IntelHexUpload::Run(const CString& path) {
    // Clears the counters of an earlier run on the same object.
    m_stats = {};
    if (path.IsEmpty()) {
        return IntelHexUploadResult::NotStarted;
    }
    std::string bytes;
    std::uint64_t length = 0;
    if (!ReadFirmwareFile(path, kMaxIntelHexFileBytes, bytes, length)) {
        return IntelHexUploadResult::NotStarted;
    }
    CString refusal;
    if (length > kMaxIntelHexFileBytes) {
        refusal.Format(
            _T("The firmware file is too large; nothing was sent to the receiver.\nIt is %llu bytes long, ")
            _T("more than any receiver firmware (%llu MB)."),
            static_cast<unsigned long long>(length),
            static_cast<unsigned long long>(kMaxIntelHexFileBytes >> 20));
    }
    // After a size refusal the empty IntelHexFile has faultLine 0, so the size text is not
    // overwritten below.
    const IntelHexFile hex = refusal.IsEmpty() ? CheckIntelHexFile(bytes) : IntelHexFile{};
    if (hex.faultLine != 0) {
        refusal.Format(_T("The firmware file is damaged; nothing was sent to the receiver.\nLine %d: %s."),
                       hex.faultLine, static_cast<LPCTSTR>(hex.fault));
    }
    if (!refusal.IsEmpty()) {
        m_host.AddRawDataLine(refusal);
        m_host.ShowMessageBox(refusal, MB_ICONEXCLAMATION);
        return IntelHexUploadResult::Refused;
    }
    m_stats.fileLength = static_cast<std::int64_t>(bytes.size());
    m_host.SetProgress(0);

    m_host.SendGpsCommand(_T("@@Wc"));
    m_host.SleepMs(500);
    bool found = AwaitBootLoader(3000, true);
    m_host.SleepMs(100);
    // A provisional start, which gives the statistics a time to count from when no boot loader
    // turns up; it is taken again just before the first record, so that a successful search is not
    // counted as transfer time.
    ULONGLONG transferStartMs = m_host.MonotonicMs();

    // Stands when the records are never reached; otherwise SendRecords replaces it.
    IntelHexUploadResult result = IntelHexUploadResult::Failed;
    bool failed = false;
    if (!found && !m_host.StopWaiting()) {
        found = AwaitBootLoader(43000, false);
    }
    if (!found) {
        m_host.SetCommBaudRate(9600);
        m_host.SleepMs(300);
        failed = true;
    }

    if (!failed) {
        transferStartMs = m_host.MonotonicMs();
        result = SendRecords(hex, failed);
    }

    if (failed) {
        m_host.AddRawDataLine(_T("Firmware Upload FAILED"));
    }
    EchoStatistics(transferStartMs);
    if (result == IntelHexUploadResult::Completed) {
        m_host.ShowMessageBox(_T("Firmware upload \ncompleted successfully.\n"), MB_ICONEXCLAMATION);
    }
    m_host.SleepMs(100);
    return result;
}

IntelHexUploadResult IntelHexUpload::SendRecords(const IntelHexFile& hex, bool& failed) {
    IntelHexUploadResult result = IntelHexUploadResult::EndOfFile;
    bool done = false;
    std::size_t next = 0;
    while (!done) {
        // The check saw the end-of-file record, so the lines do not run out before it.
        if (next >= hex.lines.size()) {
            m_host.ShowMessageBox(_T("End of File: Firmware upload failed.\n"), MB_ICONINFORMATION);
            break;
        }
        const CString& line = hex.lines[next++];
        // Line ends are not in the lines, so the sum runs a little short of the file length: 43
        // characters with "\r\n" count as 43 of 45 bytes, and the bar stops near 95 percent. The
        // minimum keeps it from passing 100.
        m_stats.bytesRead = std::min(m_stats.bytesRead + line.GetLength(), m_stats.fileLength);
        if (m_stats.fileLength > 0) {
            m_host.SetProgress(static_cast<int>(m_stats.bytesRead * 100 / m_stats.fileLength));
        }
        // Comment and blank lines are counted too, so the number shown in a resend echo is the
        // line's number in the file.
        ++m_stats.recordCount;
        // Each record starts with its full allowance of retries.
        int retries = 0;
        if (line.IsEmpty() || line[0] != _T(':')) {
            continue;
        }
        for (bool resend = true; resend && !done;) {
            resend = false;
            QueueRecord(line);
            // Taken after queueing, so time spent waiting for the transmit list does not shorten
            // the reply time.
            const ULONGLONG sent = m_host.MonotonicMs();
            // The end-of-file record finishes the upload as soon as it is queued; no reply to it
            // is awaited.
            if (IsIntelHexEndRecord(line)) {
                result = IntelHexUploadResult::Completed;
                done = true;
                break;
            }
            const RecordReply reply = AwaitRecordReply(sent, retries);
            resend = reply == RecordReply::Resend;
            if (reply == RecordReply::Failed) {
                failed = done = true;
            }
        }
    }
    if (failed) {
        result = IntelHexUploadResult::Failed;
    }
    return result;
}

IntelHexUpload::RecordReply IntelHexUpload::AwaitRecordReply(ULONGLONG sent, int& retries) {
    // Counted per send, so a resend starts again from 0.
    int invalidThisSend = 0;
    for (;;) {
        if (m_host.StopWaiting()) {
            return RecordReply::Failed;
        }
        if (!g_receiveList.IsEmpty()) {
            const CString reply = g_receiveList.RemoveHead();
            // An empty line becomes 0, matches none of the codes and counts as an invalid
            // response.
            const TCHAR first = reply.IsEmpty() ? TCHAR(0) : reply[0];
            if (first == kAck) {
                return RecordReply::Acked;
            }
            // Flow-control characters are no answer to the record: they are dropped without being
            // counted, and the wait goes on.
            if (first == kXon || first == kXoff) {
                continue;
            }
            if (first == kNak) {
                ++m_stats.nakErrors;
                return RetryRecord(retries, _T("  NAK Response: Resend Record (%d) Retry Count = %d\n"),
                                   _T("NAK retries exceeded: Firmware upload failed.\n"));
            }
            ++m_stats.invalidResponses;
            // The hundredth unknown reply leads to a resend without raising `retries`, unlike a
            // NAK or a time-out.
            if (++invalidThisSend >= kMaxInvalidRepliesPerSend) {
                ++m_stats.sendRecordRetries;
                return RecordReply::Resend;
            }
            continue;
        }
        // Measured from the send, so ignored or invalid replies do not extend the five seconds.
        // Waiting lines are read first, so a reply already in the list wins over the time-out.
        if (m_host.MonotonicMs() - sent >= 5000) {
            ++m_stats.responseTimeouts;
            return RetryRecord(retries, _T("  No Response: Resend Record (%d) Retry Count = %d\n"),
                               _T("No Response: retries exceeded: Firmware upload failed.\n"));
        }
        m_host.PollIdle();
    }
}

IntelHexUpload::RecordReply IntelHexUpload::RetryRecord(int& retries, LPCTSTR echoFormat,
                                                        LPCTSTR giveUpText) {
    ++retries;
    CString echo;
    echo.Format(echoFormat, m_stats.recordCount, retries);
    m_host.AddRawDataLine(echo);
    // NAKs and time-outs share the counter: two NAKs and three time-outs end the upload. The fifth
    // failure is not followed by a resend, so such a record adds 4 to sendRecordRetries.
    if (retries >= kMaxRecordRetries) {
        m_host.ShowMessageBox(giveUpText, MB_ICONINFORMATION);
        return RecordReply::Failed;
    }
    ++m_stats.sendRecordRetries;
    return RecordReply::Resend;
}

void IntelHexUpload::EchoStatistics(ULONGLONG transferStartMs) {
    const auto elapsed = static_cast<int>(m_host.MonotonicMs() - transferStartMs);
    CString text;
    m_host.AddRawDataLine(_T("\nStatistics:\n"));
    text.Format(_T("    Record Count              = %d\n"), m_stats.recordCount);
    m_host.AddRawDataLine(text);
    text.Format(_T("    Character Count          = %d\n"), m_stats.characterCount);
    m_host.AddRawDataLine(text);
    // 125250 ms is shown as 2:5:250, the parts without leading zeros.
    text.Format(_T("    Transfer Time:            = %d:%d:%d (min:sec:ms)   (%d milliseconds)\n"),
                elapsed / 60000, (elapsed / 1000) % 60, elapsed % 1000, elapsed);
    m_host.AddRawDataLine(text);
    text.Format(_T("    Response time out Errors  = %d\n"), m_stats.responseTimeouts);
    m_host.AddRawDataLine(text);
    text.Format(_T("    Invalid Response Errors   = %d\n"), m_stats.invalidResponses);
    m_host.AddRawDataLine(text);
    text.Format(_T("    Send Record Retry Count   = %d\n"), m_stats.sendRecordRetries);
    m_host.AddRawDataLine(text);
    text.Format(_T("    NAK Errors                = %d\n"), m_stats.nakErrors);
    m_host.AddRawDataLine(text);
}
