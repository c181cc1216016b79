/*
 * Runs the GPS log from choosing a file to closing it, and stops all logging at the first failure.
 * A menu command goes through BeginCommand, which stores the chosen path in m_path, and then
 * OpenLog, which opens the stream for that kind and writes its header. Before data arrives,
 * DecideLogSecond or DecideLogSecondForExtraTick has to set m_logSecond, because the data writers
 * test it; what passes goes through Put or PutBytes to the stream. Exceptions from stream
 * operations are caught in Attempt and handed to Fail, which closes every stream and reports.
 * m_logOpen tells whether logging is running as a whole, while IsFileOpen looks at one stream.
 */
#include "app/GpsDataLogger.h"

#include "app/CGpsNav.h"
#include "app/GpsTime.h"
#include "app/ProgramDataFolder.h"
#include "dialogs/CLogType.h"
#include "platform/base/CodePage.h"
#include "platform/base/Exceptions.h"
#include "platform/base/LastError.h"
#include "platform/base/LinkedFile.h"
#include "receiver/AppProfileAccess.h"
#include "receiver/ReceiverProtocol.h"
#include "receiver/SecondPairing.h"

namespace {

constexpr LPCTSTR kProfileSection = u"PexView";
constexpr LPCTSTR kLogDirectoryEntry = u"GPS Log File Directory";
constexpr LPCTSTR kProgramName = u"Doliva";

constexpr LPCTSTR kTextFilter = u"Text Log Files (*.txt)|*.txt|All Files (*.*)|*.*||";
constexpr LPCTSTR kCsvFilter = u"Text Log Files (*.csv)|*.csv|All Files (*.*)|*.*||";
constexpr LPCTSTR kBinaryFilter = u"Binary Log Files (*.bin)|*.bin|All Files (*.*)|*.*||";

// Save: explorer, path must exist, hide read-only, confirm overwrite. Open: explorer, confirm creation, path
// must exist, hide read-only, with or without "no read-only return".
constexpr DWORD kSaveFlags = 0x80806;
constexpr DWORD kOpenNoReadOnlyFlags = 0x8A804;
constexpr DWORD kOpenFlags = 0x82804;

bool IsBinaryFile(GpsDataLogger::LogFile file) {
    return file == GpsDataLogger::kBinaryFile;
}

// Text mode may translate "\n" on its way out. Binary records bring their own "\r\n" and arbitrary
// bytes, which must reach the file unchanged.
UINT TypeFlag(GpsDataLogger::LogFile file) {
    return IsBinaryFile(file) ? CFile::typeBinary : CFile::typeText;
}

// Groups the columns by channel, not by name: svid_ and ch_mode_ with two channels give
// ",svid_1,ch_mode_1,svid_2,ch_mode_2". Every name brings a leading comma, so the row must already
// hold a column.
void AppendNumbered(CString& row, std::initializer_list<LPCTSTR> names, int channels) {
    for (int n = 1; n <= channels; ++n) {
        for (LPCTSTR name : names) {
            row.AppendFormat(u",%s%d", name, n);
        }
    }
}

LogFileDialogRequest DialogRequest(int kind, bool forNew, const CString& directory) {
    LogFileDialogRequest r;
    r.save = forNew;
    r.initialDirectory = directory;
    switch (GpsDataLogger::FileOfKind(kind)) {
    case GpsDataLogger::kRawFile:
        r.defaultExtension = u"txt";
        r.filter = kTextFilter;
        r.title = forNew ? u"New Raw Data Log File" : u"Open Raw Data Log File";
        r.flags = forNew ? kSaveFlags : kOpenNoReadOnlyFlags;
        break;
    case GpsDataLogger::kBinaryFile:
        r.defaultExtension = u"bin";
        r.filter = kBinaryFilter;
        r.title = forNew ? u"New Binary Log File" : u"Open Binary Log File";
        r.flags = forNew ? kSaveFlags : kOpenNoReadOnlyFlags;
        break;
    case GpsDataLogger::kPvtFile:
        r.defaultExtension = forNew ? u"csv" : u"txt";
        r.filter = forNew ? kCsvFilter : kTextFilter;
        r.title = forNew ? u"New PVT Data Log File" : u"Open PVT Data Log File";
        r.flags = forNew ? kSaveFlags : kOpenFlags;
        break;
    // This is the NMEA file: FileOfKind returns one of four values, and the other three have their
    // own cases.
    default:
        r.defaultExtension = u"txt";
        r.filter = kTextFilter;
        r.title = forNew ? u"New NMEA Common Format Log File" : u"Open NMEA Common Format Log File";
        r.flags = forNew ? kSaveFlags : kOpenFlags;
        break;
    }
    return r;
}

} // namespace

CString IGpsLogHost::GetVersionText() const {
    CString text;
    text.LoadString(121);
    return text;
}

GpsDataLogger::GpsDataLogger(IGpsLogHost& host) : m_host(host) {}

// Abort closes a stream without throwing, which matters in a destructor. No trailer is written
// here, so a log that is to end with its closing line needs CloseGpsDataLog first.
GpsDataLogger::~GpsDataLogger() {
    for (auto& file : m_file) {
        if (file) {
            file->Abort();
        }
    }
}

// Binary and RINEX logs share one stream and one path, so the file alone does not tell them apart;
// code that must know asks the host's m_logKind. An unlisted kind falls back to the raw file.
GpsDataLogger::LogFile GpsDataLogger::FileOfKind(int kind) {
    switch (kind) {
    case CLogType::kBinaryData:
    case CLogType::kRinexData:
        return kBinaryFile;
    case CLogType::kPvtData:
        return kPvtFile;
    case CLogType::kNmeaPvt:
        return kNmeaFile;
    default:
        return kRawFile;
    }
}

// A stream object can outlive its open file, for example between Close and the reopening in
// ReopenLogFiles, so the pointer alone is not enough.
BOOL GpsDataLogger::IsFileOpen(LogFile file) const {
    return m_file[file] && m_file[file]->m_pStream != nullptr;
}

BOOL GpsDataLogger::IsAnyLogOpen() const {
    for (int f = 0; f < kFileCount; ++f) {
        if (IsFileOpen(static_cast<LogFile>(f))) {
            return TRUE;
        }
    }
    return FALSE;
}

// Takes whichever separator comes last, so mixed paths work: "C:\logs/a.txt" gives "C:\logs",
// "/a.txt" gives "/", and a bare "a.txt" gives an empty string.
CString GpsDataLogger::FolderOfPath(const CString& path) {
    const int slash = path.ReverseFind(u'/');
    const int backslash = path.ReverseFind(u'\\');
    const int cut = slash > backslash ? slash : backslash;
    if (cut < 0) {
        return CString();
    }
    // The root keeps its separator.
    return path.Left(cut == 0 ? 1 : cut);
}

// m_path and the remembered folder change only after both dialogs are accepted, so cancelling
// leaves the earlier ones in place. The caller may use kind and path only when this returns TRUE.
BOOL GpsDataLogger::BeginCommand(LPCTSTR caption, bool forNew, CString& path, int& kind) {
    // The commands are disabled while a log is open; choosing a path now would move the open log's file.
    if (IsAnyLogOpen()) {
        return FALSE;
    }
    CLogType& logType = m_host.LogType();
    logType.SetCaption(caption);
    if (!m_host.ShowLogTypeDialog()) {
        return FALSE;
    }
    kind = logType.m_logKind;
    CString directory = AppGetProfileString(kProfileSection, kLogDirectoryEntry, u"");
    if (directory.IsEmpty()) {
        // Not the folder the program was started in: the one that holds its other files.
        directory = Utf8ToUtf16(ProgramDataFolder(CurrentProgramPlaces()).string()).c_str();
    }
    if (!m_host.ShowLogFileDialog(DialogRequest(kind, forNew, directory), path)) {
        return FALSE;
    }
    // OpenLog gets just the kind and finds the path again through the same FileOfKind slot, so
    // this must be stored before it runs.
    m_path[FileOfKind(kind)] = path;
    AppWriteProfileString(kProfileSection, kLogDirectoryEntry, FolderOfPath(path));
    return TRUE;
}

void GpsDataLogger::OnNewGpsLog() {
    CString path;
    int kind = 0;
    if (BeginCommand(u"New GPS Log Type", true, path, kind)) {
        OpenNewLog(kind);
    }
}

void GpsDataLogger::OnOpenGpsLog() {
    CString path;
    int kind = 0;
    if (BeginCommand(u"Open GPS Log Type", false, path, kind)) {
        OpenExistingLog(kind);
    }
}

CString GpsDataLogger::TimeText() const {
    return m_host.GpsTime().Format(u"%a %b %d %H:%M:%S %Y");
}

// Builds the opening line, which is also added when an existing log is continued. Binary files get
// an empty header, because text would break up their records.
CString GpsDataLogger::Header(LogFile file, bool forNew) const {
    const CString lead = CString(kProgramName) + u" " + m_host.GetVersionText();
    const CString time = TimeText();
    switch (file) {
    case kRawFile:
        return u"; Opened " + lead + u" Raw Data Log at " + time + u" UTC\n";
    case kPvtFile: {
        CString header = u"; Opened " + lead + u" PVT Data Log at " + time + u" UTC\n";
        const CString row =
            PvtColumnRow(m_host.GetInterfaceMode(), m_host.GetActiveChannelCount(), forNew ? TRUE : FALSE);
        // The column row is empty for protocols or channel counts without a known layout; the log
        // then starts with the opening line alone.
        if (!row.IsEmpty()) {
            header += row + u"\n";
        }
        return header;
    }
    case kNmeaFile:
        return u"$PQVRM Opened " + lead + u" Log at " + time + u" UTC\n";
    default:
        return CString();
    }
}

BOOL GpsDataLogger::OpenNewLog(int kind) {
    return OpenLog(kind, true);
}

BOOL GpsDataLogger::OpenExistingLog(int kind) {
    return OpenLog(kind, false);
}

// Runs one stream operation and turns an exception into a FALSE result. By the time it returns
// FALSE, Fail has closed all the logs and told the user, so callers just stop and must not touch
// the stream again.
template <class Step>
BOOL GpsDataLogger::Attempt(Failure what, LogFile file, Step step) {
    try {
        step();
    } catch (CException* e) {
        // The code has to be read before Delete frees the exception.
        const DWORD code = ErrorCodeOf(e);
        e->Delete();
        Fail(what, file, code);
        return FALSE;
    }
    return TRUE;
}

// Opens the file at m_path and moves to its end, so that later writes append. An empty result from
// SafeWriteTarget counts as a refusal, and the text it left in unsafe replaces the system error in
// the message.
BOOL GpsDataLogger::OpenAtEnd(LogFile file, UINT flags, Failure what) {
    // Never through a link another user planted, nor in a folder another user could write: a log of a run
    // as root would be written wherever they chose.
    std::string unsafe;
    if (SafeWriteTarget(Utf16ToUtf8(m_path[file].str()), &unsafe).empty()) {
        m_file[file].reset();
        Fail(what, file, ERROR_ACCESS_DENIED, unsafe);
        return FALSE;
    }
    auto stream = std::make_unique<CStdioFile>();
    CFileException error;
    if (!stream->Open(m_path[file], flags, &error)) {
        m_file[file].reset();
        Fail(what, file, ErrorCodeOf(&error));
        return FALSE;
    }
    m_file[file] = std::move(stream);
    // Set before the seek, because a failing seek ends in Fail, which clears it again; setting it
    // afterwards would mark a closed log as open.
    m_logOpen = TRUE;
    return Attempt(what, file, [this, file] { m_file[file]->SeekToEnd(); });
}

// Opens one log at a time and refuses while any stream is open. The result is m_logOpen rather
// than a plain TRUE, since writing the header can fail after the file was opened.
BOOL GpsDataLogger::OpenLog(int kind, bool forNew) {
    if (IsAnyLogOpen()) {
        return FALSE;
    }
    m_logOpen = FALSE;
    const LogFile file = FileOfKind(kind);
    UINT flags = CFile::modeCreate | CFile::modeWrite | CFile::shareDenyWrite | TypeFlag(file);
    if (!forNew) {
        // modeCreate by itself would empty an existing file. With this flag the contents stay, and
        // a missing file is still created.
        flags |= CFile::modeNoTruncate;
    }
    if (!OpenAtEnd(file, flags, Failure::kOpen)) {
        return FALSE;
    }
    const CString header = Header(file, forNew);
    if (!header.IsEmpty()) {
        Put(file, header);
    }
    // Put returns nothing, so a failed header shows only in m_logOpen, which Fail has cleared. A
    // new log goes by the kind passed in, an existing one by the kind the host holds.
    if (m_logOpen && (forNew ? kind : m_host.LogType().m_logKind) == CLogType::kRinexData) {
        RinexOutputOn();
    }
    // WriteBinaryLogMessage, CloseGpsDataLog and Fail read the kind from the host later, so it
    // must match the log just opened, even when no dialog set it.
    if (m_logOpen && forNew) {
        m_host.LogType().m_logKind = kind;
    }
    return m_logOpen;
}

// Writes the trailers and closes whatever is open. TRUE means that at least one open file was
// found, not that its trailer and close succeeded; Fail reports those errors itself.
BOOL GpsDataLogger::CloseGpsDataLog() {
    m_logOpen = FALSE;
    const CString suffix =
        CString(kProgramName) + u" " + m_host.GetVersionText() + u" Log at " + TimeText() + u" UTC\n";
    if (m_host.LogType().m_logKind == CLogType::kRinexData) {
        RinexOutputOff();
    }
    BOOL closed = FALSE;
    for (LogFile file : {kRawFile, kPvtFile, kBinaryFile, kNmeaFile}) {
        if (!IsFileOpen(file)) {
            continue;
        }
        closed = TRUE;
        // Put is used directly because WriteTextLogLine would drop the trailer outside a logging
        // second. It still works with m_logOpen already cleared, as it tests only the stream.
        if (file == kNmeaFile) {
            Put(file, u"$PQVRM Closed " + suffix);
        } else if (file != kBinaryFile) {
            Put(file, u"; Closed " + suffix);
        }
        if (!IsFileOpen(file)) {
            // The trailer failed: Fail closed everything.
            break;
        }
        if (!Attempt(Failure::kWrite, file, [this, file] { m_file[file]->Close(); })) {
            break;
        }
        m_file[file].reset();
    }
    // Messages held for a RINEX group must not turn up in the next log.
    m_pendingPositionMsg.Empty();
    m_pendingRangeMsg.Empty();
    return closed;
}

// Closes and reopens each open file at its stored path, without a new header or trailer. After a
// failure it returns at once, since Fail has closed the remaining files too.
void GpsDataLogger::ReopenLogFiles() {
    if (!m_logOpen) {
        return;
    }
    // Each successful OpenAtEnd sets this again, so it ends up TRUE only if a file was really
    // reopened.
    m_logOpen = FALSE;
    for (LogFile file : {kRawFile, kBinaryFile, kPvtFile, kNmeaFile}) {
        if (!IsFileOpen(file)) {
            continue;
        }
        if (!Attempt(Failure::kWrite, file, [this, file] { m_file[file]->Close(); })) {
            return;
        }
        // Appending to what is there; a file that has gone away is not made again.
        if (!OpenAtEnd(file, CFile::modeWrite | CFile::shareDenyWrite | TypeFlag(file), Failure::kReopen)) {
            return;
        }
    }
}

// Writes text whatever m_logSecond says, which headers and trailers rely on. The flush after every
// write pushes the data out of the stream's buffer, so an error appears at the line that caused it
// and not at some later one.
void GpsDataLogger::Put(LogFile file, const CString& text) {
    if (!IsFileOpen(file)) {
        return;
    }
    Attempt(Failure::kWrite, file, [this, file, &text] {
        m_file[file]->WriteString(text);
        m_file[file]->Flush();
    });
}

// Each UTF-16 unit of the string carries one byte in its low eight bits, and the high bits are
// dropped. Converting the text to UTF-8 instead would turn a value such as 0xFF into two bytes.
void GpsDataLogger::PutBytes(const CString& bytes) {
    if (!IsFileOpen(kBinaryFile) || bytes.IsEmpty()) {
        return;
    }
    std::string data;
    data.reserve(static_cast<size_t>(bytes.GetLength()));
    for (char16_t unit : bytes.str()) {
        data += static_cast<char>(unit & 0xFF);
    }
    Attempt(Failure::kWrite, kBinaryFile, [this, &data] {
        m_file[kBinaryFile]->Write(data.data(), static_cast<UINT>(data.size()));
        m_file[kBinaryFile]->Flush();
    });
}

// Prefers the code stored in the file exception, then the thread's last error, and finally a
// general write fault, so that a failure is not reported with the text for success.
DWORD GpsDataLogger::ErrorCodeOf(CException* e) {
    if (auto* fileError = dynamic_cast<CFileException*>(e); fileError && fileError->m_lOsError > 0) {
        return static_cast<DWORD>(fileError->m_lOsError);
    }
    const DWORD last = GetLastError();
    return last != ERROR_SUCCESS ? last : ERROR_WRITE_FAULT;
}

// Stops all logging, whichever file failed, and then reports it. The reason, when given, is shown
// instead of the system text for errorCode.
void GpsDataLogger::Fail(Failure what, LogFile file, DWORD errorCode, const std::string& reason) {
    // Must be worked out before the streams are dropped, because IsFileOpen is false for all of
    // them afterwards.
    const bool rinex = IsFileOpen(kBinaryFile) && m_host.LogType().m_logKind == CLogType::kRinexData;
    // Everything is closed before anyone is told: the box runs a message loop, and a tick or a data line
    // arriving meanwhile must find no log to write to.
    for (auto& stream : m_file) {
        if (stream) {
            stream->Abort();
            stream.reset();
        }
    }
    m_logOpen = FALSE;
    m_logSecond = FALSE;
    m_pendingPositionMsg.Empty();
    m_pendingRangeMsg.Empty();
    if (rinex) {
        RinexOutputOff();
    }

    CString text = what == Failure::kOpen    ? u"Error while opening GPS log file\n\""
                   : what == Failure::kWrite ? u"Error while writing GPS log file\n\""
                                             : u"Error while reopening GPS log file\n\"";
    text += m_path[file];
    text += u"\"\nSysErr: ";
    text += reason.empty() ? CString(SystemErrorText(errorCode)) : CString(Utf8ToUtf16(reason).c_str());
    text += u"\nGPS logging stopped.";
    m_host.ShowLogFailure(text);
    m_host.AddRawDataLine(u"ERROR: GPS log stopped");
}

// Adds the newline itself, so text comes without one. Outside a logging second the line is
// dropped, not kept for later.
void GpsDataLogger::WriteTextLogLine(LogFile file, const CString& text) {
    if (!m_logSecond || IsBinaryFile(file) || !IsFileOpen(file) || text.IsEmpty()) {
        return;
    }
    Put(file, text + u"\n");
}

// The checksum is the XOR of everything after the two leading "@" characters: for "@@Ba", 0x42 ^
// 0x61 = 0x23, giving "@@Ba#" and "\r\n". The message must come without checksum and line end, or
// they would appear twice.
CString GpsDataLogger::BinaryRecord(const CString& message) {
    BYTE checksum = 0;
    for (int i = 2; i < message.GetLength(); ++i) {
        checksum ^= static_cast<BYTE>(message.GetAt(i) & 0xFF);
    }
    CString record = message;
    record += static_cast<TCHAR>(checksum);
    record += u"\r\n";
    return record;
}

void GpsDataLogger::WriteBinaryBytes(const CString& text) {
    PutBytes(text);
}

// A plain binary log takes every message that arrives in a logging second. A RINEX log takes a few
// message types and holds position and range messages back until the @@Bg or @@Eg that completes
// the group, so they are written in a fixed order: position, range, then that message.
void GpsDataLogger::WriteBinaryLogMessage(const CString& message) {
    if (!IsFileOpen(kBinaryFile) || message.IsEmpty()) {
        return;
    }
    if (m_host.LogType().m_logKind != CLogType::kRinexData) {
        if (m_logSecond) {
            WriteBinaryBytes(BinaryRecord(message));
        }
        return;
    }
    const CString id = message.Left(4);
    if (id == u"@@Ba" || id == u"@@Ea") {
        // Held even outside a logging second, because the decision is made when the group is
        // completed. A newer message replaces one still waiting.
        m_pendingPositionMsg = message;
    } else if (id == u"@@Bk" || id == u"@@Ek") {
        m_pendingRangeMsg = message;
    } else if (id == u"@@Bg" || id == u"@@Eg") {
        for (CString* pending : {&m_pendingPositionMsg, &m_pendingRangeMsg}) {
            if (!pending->IsEmpty()) {
                if (m_logSecond) {
                    WriteBinaryBytes(BinaryRecord(*pending));
                }
                // Emptied even when nothing was written, so that a message from a skipped second
                // cannot join a later group.
                pending->Empty();
            }
        }
        if (m_logSecond) {
            WriteBinaryBytes(BinaryRecord(message));
        }
    } else if (id == u"@@Bf" || id == u"@@Cc" || id == u"@@Ha") {
        if (m_logSecond) {
            WriteBinaryBytes(BinaryRecord(message));
        }
    }
}

// Sends nothing to receivers whose protocol lacks these commands. With more than seven channels
// the @@Eg form is used, so 8 or 12 channels get @@Eg and 6 get @@Bg.
void GpsDataLogger::RinexOutputOn() {
    if (!ProtocolOf(m_host.GetInterfaceMode()).oncoreCommands) {
        return;
    }
    m_host.SendGpsCommand(CString(m_host.GetActiveChannelCount() > 7 ? u"@@Eg" : u"@@Bg") + TCHAR(0x01));
    m_host.SendGpsCommand(CString(u"@@Bi") + TCHAR(0x01));
}

// Must choose between @@Eg and @@Bg just as RinexOutputOn does, or the message switched on would
// stay on. The zero is appended as a character because a string literal would end at it.
void GpsDataLogger::RinexOutputOff() {
    if (!ProtocolOf(m_host.GetInterfaceMode()).oncoreCommands) {
        return;
    }
    m_host.SendGpsCommand(CString(m_host.GetActiveChannelCount() > 7 ? u"@@Eg" : u"@@Bg") + TCHAR(0x00));
    m_host.SendGpsCommand(CString(u"@@Bi") + TCHAR(0x00));
}

// The offset is undone before testing the interval. With interval 10, plus one second logs at 11
// (11 - 1 = 10), and minus one second logs at 59 (59 + 1 = 60, folded to 0).
BOOL GpsDataLogger::IsLoggingSecond(int second, int interval, int secondOffset) {
    if (interval <= 0) {
        return FALSE;
    }
    const int o = secondOffset == CLogType::kPlusOneSecond    ? -1
                  : secondOffset == CLogType::kMinusOneSecond ? 1
                                                              : 0;
    // The second modulo brings negative sums into 0 to 59: -70 gives -10, then 50. As the count
    // restarts each minute, interval 7 matches 0, 7 and so on up to 56, then 0 again.
    const int s = (((second + o + 60) % 60) + 60) % 60;
    return s % interval == 0 ? TRUE : FALSE;
}

// Call this before passing on the data of a second, since the writers use the stored answer. It
// stays FALSE when no log is open or the interval is not positive.
void GpsDataLogger::DecideLogSecond(int rxSecond, LONG gpsUtcOffsetSec) {
    m_logSecond = FALSE;
    const CLogType& logType = m_host.LogType();
    if (!m_logOpen || logType.m_logInterval <= 0) {
        return;
    }
    // The sum may leave the range 0 to 59, which IsLoggingSecond folds back: 50 with an offset of
    // 18 is 68 and counts as second 8.
    const int s = rxSecond + (logType.m_useGpsSecond ? static_cast<int>(gpsUtcOffsetSec) : 0);
    m_logSecond = IsLoggingSecond(s, logType.m_logInterval, logType.m_secondOffset);
}

// An extra tick has no second of its own to test, so it is logged only when every second is.
// Whether a file is open is left to the writers.
void GpsDataLogger::DecideLogSecondForExtraTick() {
    m_logSecond = m_host.LogType().m_logInterval == 1 ? TRUE : FALSE;
}

// A negative speed, heading, count or quality means unknown and leaves its field empty, so later
// fields keep their places. Speed 5.5, heading -1, 7 tracked and quality 1 end the record with
// ",005.5,N,,07,1".
CString GpsDataLogger::FormatPositionRecord(const CTime& rxTime, float rxSeconds, const CString& position,
                                            double speedKnots, double headingDeg, int trackedCount,
                                            int quality) {
    CString record = u"$PQVRA,";
    record += MessageSecondOfEdge(rxTime).FormatGmt(u"%Y%m%d,%H%M");
    // Follows the minutes without a comma, so the width of five with leading zeros is needed:
    // 12:05 and 7 seconds become "120507.00".
    record.AppendFormat(u"%05.2f", static_cast<double>(rxSeconds));
    record += u",";
    record += position;
    if (speedKnots < 0) {
        record += u",";
    } else {
        record.AppendFormat(u",%05.1f", speedKnots);
    }
    record += u",N";
    if (headingDeg < 0) {
        record += u",";
    } else {
        record.AppendFormat(u",%05.1f", headingDeg);
    }
    if (trackedCount < 0) {
        record += u",";
    } else {
        record.AppendFormat(u",%02.2u", static_cast<unsigned>(trackedCount));
    }
    if (quality < 0) {
        record += u",";
    } else {
        record.AppendFormat(u",%01i", quality);
    }
    return record;
}

// Tests the same conditions as WriteTextLogLine, but earlier, so that no record is formatted just
// to be thrown away.
void GpsDataLogger::WritePositionRecord(const CTime& rxTime, float rxSeconds, const CGpsNav& nav) {
    if (!m_logSecond || !IsFileOpen(kNmeaFile)) {
        return;
    }
    WriteTextLogLine(kNmeaFile,
                     FormatPositionRecord(rxTime, rxSeconds, nav.FormatCurrentPosition(3), nav.GetSpeed(),
                                          nav.GetHeading(), nav.GetTrackedCount(), nav.GetFixQuality()));
}

// New and continued logs have different column layouts, chosen by forNewLog. For Oncore receivers
// just 6, 8 and 12 channels have a layout; other counts return an empty row, which Header leaves
// out.
CString GpsDataLogger::PvtColumnRow(int interfaceMode, int channels, BOOL forNewLog) {
    CString row;
    switch (ProtocolOf(interfaceMode).pvtColumns) {
    case PvtColumns::Oncore:
        if (channels == 12) {
            if (forNewLog) {
                row = u"Date,Time,lat(mas),long(mas),height,height_msl,velocity_3D,velocity_2D,heading,dop_"
                      u"type,"
                      u"dop,vis_sats,tracked_sats,rcvr_status,ID_tag";
                AppendNumbered(row, {u"svid_", u"ch_mode_", u"sig_str_", u"iode_", u"ch_stat_"}, 12);
                row += u",reserved,reserved,clock_bias,oscillator_offset,temperature,UTC_Data,GMT_Data";
            } else {
                row =
                    u"month,day,year,hour,minutes,seconds,lat(mas),long(mas),height,height_msl,north,east,"
                    u"vertical,Unfiltered_lat(mas),Unfiltered_long(mas),Unfiltered_height,"
                    u"Unfiltered_height_msl,Unfiltered_north,Unfiltered_east,Unfiltered_vertical,velocity_3D,"
                    u"velocity_2D,heading,dop_type,dop,no_vis_sat,no_tracked,rcvr_status";
                AppendNumbered(row, {u"svid_", u"ch_mode_", u"sig_str_", u"ch_stat_"}, 12);
            }
        } else if (channels == 8 || channels == 6) {
            row = forNewLog
                      ? u"Date,Time,lat(mas),long(mas),height,height_msl,velocity,heading,dop_type,dop,"
                        u"vis_sats,tracked_sats,rcvr_status"
                      : u"month,day,year,hour,minutes,seconds,lat(mas),long(mas),height,height_msl,north,"
                        u"east,vertical,velocity,heading,dop_type,dop,no_vis_sat,no_tracked,rcvr_status";
            // The per-channel columns follow the real count, so 6 channels end at ch_stat_6 and 8
            // at ch_stat_8.
            AppendNumbered(row, {u"svid_", u"ch_mode_", u"sig_str_", u"ch_stat_"}, channels);
        }
        break;
    case PvtColumns::Nmea:
        row = forNewLog ? u"time,lat_deg,lat_min,lat_dir,long_deg,long_min,long_dir,quality,no_tracked,HDOP,"
                          u"height_msl,height_units,geoid_sep,geoid_sep_units,DGPS_age,DGPS_Ref_Stn_id"
                        : u"hour,minutes,seconds,lat_deg,lat_min,lat_dir,long_deg,long_min,long_dir,quality,"
                          u"no_tracked,HDOP,height_msl,height_units,geoid_sep,geoid_sep_units,DGPS_age,"
                          u"DGPS_Ref_Stn_id";
        break;
    case PvtColumns::None:
        break;
    }
    return row;
}
