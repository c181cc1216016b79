// The two firmware uploads against scripted receivers on a fake clock: the boot loader's waits and rates,
// record resends and the statistics; the engine procedure's checks, failure texts and its fixed ending.
#include "DialogTestSupport.h"
#include "dialogs/FirmwareUploadHost.h"
#include "dialogs/IntelHexUpload.h"
#include "dialogs/UbxEngineUpload.h"
#include "platform/base/CodePage.h"
#include "platform/base/MessageBoxConstants.h"
#include "platform/system/SystemClock.h"
#include "receiver/CThBufferList.h"
#include "receiver/CommandFraming.h"
#include "receiver/MessageRing.h"
#include "receiver/ThreadGate.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <vector>

namespace {

using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::Not;

// A host on a fake monotonic millisecond clock; the scripted receiver sees every command, every queued
// record and every idle poll, and answers through g_receiveList.
class ScriptedHost : public FirmwareUploadHost {
public:
    std::int64_t nowMs = 1'000'000'000'000;
    std::vector<CString> commands, records, lines, boxes;
    std::vector<DWORD> rates;
    std::vector<int> progress;
    std::vector<BOOL> uploadRunning;
    std::function<void(const CString&)> onCommand = [](const CString&) {};
    std::function<void(const CString&)> onRecord = [](const CString&) {};
    std::function<void(DWORD)> onRate = [](DWORD) {};
    std::function<void()> onPoll = [] {};

    void SendGpsCommand(const CString& command) override {
        commands.push_back(command);
        onCommand(command);
    }
    BOOL SendGpsCommandAndWait(const CString& command) override {
        SendGpsCommand(command);
        return TRUE;
    }
    BOOL SetCommBaudRate(DWORD rate) override {
        rates.push_back(rate);
        onRate(rate);
        return TRUE;
    }
    std::function<CString(const CString&)> decode = [](const CString&) { return CString(); };
    CString DecodeUbxMessage(const CString& frame) override { return decode(frame); }
    void AddRawDataLine(const CString& text) override { lines.push_back(text); }
    int ShowMessageBox(const CString& text, UINT) override {
        boxes.push_back(text);
        return IDOK;
    }
    void SetProgress(int percent) override { progress.push_back(percent); }
    void SetUbxUploadRunning(BOOL running) override { uploadRunning.push_back(running); }
    void SetUploadRunning(BOOL) override {}
    ULONGLONG MonotonicMs() override { return static_cast<ULONGLONG>(nowMs); }
    void SleepMs(DWORD ms) override { nowMs += ms; }
    // The program closes from this moment on; by default after ten minutes, which ends an upload that
    // would otherwise wait for ever.
    std::int64_t closesAtMs = nowMs + 600'000;
    BOOL StopWaiting() override { return nowMs >= closesAtMs; }
    // The transmit thread's part: woken by its gate, takes a queued record to the receiver, unless it is
    // held up until `transmitStalledUntilMs`. The most records ever waiting at once are noted.
    std::int64_t transmitStalledUntilMs = 0;
    INT_PTR mostQueued = 0;
    void PollIdle() override {
        nowMs += 10;
        onPoll();
        mostQueued = std::max(mostQueued, g_transmitList.GetCount());
        if (nowMs >= transmitStalledUntilMs && !g_transmitList.IsEmpty() &&
            WaitThreadGate(g_transmitGate, 0) == 0) {
            const CString record = g_transmitList.RemoveHead();
            records.push_back(record);
            onRecord(record);
        }
    }
    // The end-of-file record is queued without awaiting its reply: the transmit thread takes it later.
    void TakeLastRecord() {
        while (!g_transmitList.IsEmpty() && WaitThreadGate(g_transmitGate, 0) == 0) {
            records.push_back(g_transmitList.RemoveHead());
        }
    }
    bool Echoed(const CString& text) const {
        return std::find(lines.begin(), lines.end(), text) != lines.end();
    }
};

class FirmwareUploadTest : public dialogtest::ProfileTest {
protected:
    void SetUp() override {
        ProfileTest::SetUp();
        g_receiveList.RemoveAll();
        g_transmitList.RemoveAll();
        CreateLinkGates();
    }
    void TearDown() override {
        DestroyLinkGates();
        g_receiveList.RemoveAll();
        g_transmitList.RemoveAll();
        ProfileTest::TearDown();
    }
    CString WriteFile(const std::string& name, const std::string& bytes) {
        const auto path = testsupport::ScratchDir() / name;
        std::ofstream(path, std::ios::binary) << bytes;
        return CString(path.string().c_str());
    }
    ScriptedHost host;
};

const char* const kHexFile = "; firmware\r\n"
                             ":0400000001020304F2\r\n"
                             ":00000001FF\r\n";

// A boot loader that announces itself on "@@Wc" and ACKs every record.
void BootLoaderAnswering(ScriptedHost& host) {
    host.onCommand = [](const CString& command) {
        if (command == _T("@@Wc")) {
            g_receiveList.AddTail(_T("Waiting for program..."));
        }
    };
    host.onRecord = [](const CString&) { g_receiveList.AddTail(CString(TCHAR(0x06))); };
}

TEST_F(FirmwareUploadTest, BootLoaderFoundAtOnceSendsEveryRecordAndCountsTheComment) {
    BootLoaderAnswering(host);
    IntelHexUpload upload(host);
    EXPECT_EQ(upload.Run(WriteFile("fw.hex", kHexFile)), IntelHexUploadResult::Completed);
    host.TakeLastRecord();
    EXPECT_TRUE(host.rates.empty());
    EXPECT_THAT(host.commands, ElementsAre(CString(_T("@@Wc")), CString(_T("\r\n"))));
    EXPECT_THAT(host.records, ElementsAre(CString(_T(":0400000001020304F2")), CString(_T(":00000001FF"))));
    EXPECT_EQ(upload.Stats().recordCount, 3);
    EXPECT_EQ(upload.Stats().characterCount, 19 + 11);
    EXPECT_THAT(host.boxes, ElementsAre(CString(_T("Firmware upload \ncompleted successfully.\n"))));
    EXPECT_FALSE(host.Echoed(_T("Firmware Upload FAILED")));
    EXPECT_TRUE(host.Echoed(_T("    Record Count              = 3\n")));
    EXPECT_TRUE(host.Echoed(_T("    Character Count          = 30\n")));
    // The bar follows the bytes of the lines read (46 bytes with their line ends).
    EXPECT_THAT(host.progress, ElementsAre(0, 21, 63, 86));
    // The boot loader's line and each record sent are echoed, then the statistics in their order.
    ASSERT_EQ(host.lines.size(), 11u);
    EXPECT_EQ(host.lines[6].Find(_T("    Transfer Time:            = ")), 0);
    host.lines[6] = _T("(time)");
    EXPECT_THAT(host.lines,
                ElementsAre(CString(_T("Waiting for program...")), CString(_T(":0400000001020304F2")),
                            CString(_T(":00000001FF")), CString(_T("\nStatistics:\n")),
                            CString(_T("    Record Count              = 3\n")),
                            CString(_T("    Character Count          = 30\n")), CString(_T("(time)")),
                            CString(_T("    Response time out Errors  = 0\n")),
                            CString(_T("    Invalid Response Errors   = 0\n")),
                            CString(_T("    Send Record Retry Count   = 0\n")),
                            CString(_T("    NAK Errors                = 0\n"))));
}

// Sound files in their other forms: LF line ends, lower-case digits, blank lines, the address and start
// records, and anything after the end-of-file record, which is neither checked nor sent.
TEST_F(FirmwareUploadTest, SoundFilesInTheirOtherFormsAreSentRecordByRecord) {
    const struct {
        const char* what;
        std::string file;
        std::vector<const char16_t*> sent;
    } cases[] = {
        {"LF line ends", ":0400000001020304F2\n:00000001FF\n", {u":0400000001020304F2", u":00000001FF"}},
        {"lower case and no last line end",
         ":04000000010203ab4b\r\n:00000001ff",
         {u":04000000010203ab4b", u":00000001ff"}},
        {"blank lines", "\r\n  \r\n:00000001FF\r\n", {u":00000001FF"}},
        {"address and start records",
         ":020000021000EC\r\n:0400000300001000E9\r\n:020000040800F2\r\n:0400000508000000EF\r\n:"
         "00000001FF\r\n",
         {u":020000021000EC", u":0400000300001000E9", u":020000040800F2", u":0400000508000000EF",
          u":00000001FF"}},
        {"text after the end", ":00000001FF\r\n:0400000001020305F2\r\ngarbage 0x", {u":00000001FF"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ScriptedHost h;
        BootLoaderAnswering(h);
        IntelHexUpload upload(h);
        EXPECT_EQ(upload.Run(WriteFile("fw.hex", c.file)), IntelHexUploadResult::Completed);
        h.TakeLastRecord();
        std::vector<CString> sent(c.sent.begin(), c.sent.end());
        EXPECT_EQ(h.records, sent);
        EXPECT_TRUE(h.boxes.size() == 1 && h.boxes[0] == _T("Firmware upload \ncompleted successfully.\n"));
    }
}

TEST_F(FirmwareUploadTest, SilentReceiverTriesTheFastRateThenGivesUp) {
    IntelHexUpload upload(host);
    const std::int64_t start = host.nowMs;
    EXPECT_EQ(upload.Run(WriteFile("fw.hex", kHexFile)), IntelHexUploadResult::Failed);
    EXPECT_THAT(host.rates, ElementsAre(57600u, 9600u));
    EXPECT_TRUE(host.records.empty());
    EXPECT_TRUE(host.Echoed(_T("Firmware Upload FAILED")));
    EXPECT_TRUE(host.boxes.empty());
    // 0.5 s, up to 3 s, 0.1 s, up to 43 s, 0.3 s and the final 0.1 s.
    EXPECT_GE(host.nowMs - start, 44'000);
    EXPECT_LE(host.nowMs - start, 48'000);
}

TEST_F(FirmwareUploadTest, BootLoaderFoundAtTheFastRate) {
    host.onRate = [](DWORD rate) {
        if (rate == 57600) {
            g_receiveList.AddTail(_T("Waiting for program..."));
        }
    };
    host.onRecord = [](const CString&) { g_receiveList.AddTail(CString(TCHAR(0x06))); };
    IntelHexUpload upload(host);
    EXPECT_EQ(upload.Run(WriteFile("fw.hex", kHexFile)), IntelHexUploadResult::Completed);
    host.TakeLastRecord();
    EXPECT_THAT(host.rates, ElementsAre(57600u));
    EXPECT_EQ(host.records.size(), 2u);
}

TEST_F(FirmwareUploadTest, BootLoaderFoundInTheRoundWhereTheFirstWaitEndsIsFound) {
    std::int64_t waitStart = 0;
    host.onCommand = [&](const CString& command) {
        if (command == _T("@@Wc")) {
            waitStart = host.nowMs + 500; // after the pause that follows "@@Wc"
        }
    };
    bool announced = false;
    host.onPoll = [&] {
        if (!announced && waitStart && host.nowMs - waitStart >= 3000) {
            announced = true;
            g_receiveList.AddTail(_T("Waiting for program..."));
        }
    };
    host.onRecord = [](const CString&) { g_receiveList.AddTail(CString(TCHAR(0x06))); };
    IntelHexUpload upload(host);
    EXPECT_EQ(upload.Run(WriteFile("fw.hex", kHexFile)), IntelHexUploadResult::Completed);
    EXPECT_TRUE(announced);
    EXPECT_TRUE(host.rates.empty());
}

// The program sets the PC clock while the upload waits: the waits do not notice.
TEST_F(FirmwareUploadTest, WaitsDoNotFollowTheClockTheProgramSets) {
    const auto wallClock = std::make_shared<ManualClock>(UtcInstant{1'900'000'000, 0});
    InstallSystemClock(wallClock);
    std::int64_t waitStart = 0;
    host.onCommand = [&](const CString& command) {
        if (command == _T("@@Wc")) {
            waitStart = host.nowMs + 500;
        }
    };
    bool stepped = false;
    host.onPoll = [&] {
        if (!stepped) {
            stepped = true;
            wallClock->Advance(3'600'000);
        }
        if (waitStart && host.nowMs - waitStart == 1000) {
            g_receiveList.AddTail(_T("Waiting for program..."));
        }
    };
    host.onRecord = [&](const CString&) {
        wallClock->Advance(-3'600'000);
        g_receiveList.AddTail(CString(TCHAR(0x06)));
    };
    IntelHexUpload upload(host);
    const IntelHexUploadResult result = upload.Run(WriteFile("fw.hex", kHexFile));
    InstallSystemClock(nullptr);
    EXPECT_EQ(result, IntelHexUploadResult::Completed);
    EXPECT_TRUE(host.rates.empty());
    EXPECT_EQ(upload.Stats().responseTimeouts, 0);
}

TEST_F(FirmwareUploadTest, NakThenAckResendsTheRecordOnce) {
    BootLoaderAnswering(host);
    int seen = 0;
    host.onRecord = [&seen](const CString&) {
        g_receiveList.AddTail(CString(TCHAR(++seen == 1 ? 0x15 : 0x06)));
    };
    IntelHexUpload upload(host);
    EXPECT_EQ(upload.Run(WriteFile("fw.hex", kHexFile)), IntelHexUploadResult::Completed);
    host.TakeLastRecord();
    EXPECT_EQ(host.records.size(), 3u);
    EXPECT_EQ(upload.Stats().nakErrors, 1);
    EXPECT_EQ(upload.Stats().sendRecordRetries, 1);
    EXPECT_TRUE(host.Echoed(_T("  NAK Response: Resend Record (2) Retry Count = 1\n")));
}

// Five NAKs or five silences for one record end the upload with the box of the last cause; the statistics
// count them, and the transfer time's parts add up to its milliseconds.
TEST_F(FirmwareUploadTest, FiveNaksOrTimeOutsForOneRecordFailTheUpload) {
    const struct {
        bool nak;
        const char16_t* echo;
        const char16_t* box;
        const char16_t* count;
    } cases[] = {
        {false, u"  No Response: Resend Record (2) Retry Count = 5\n",
         u"No Response: retries exceeded: Firmware upload failed.\n", u"    Response time out Errors  = 5\n"},
        {true, u"  NAK Response: Resend Record (2) Retry Count = 5\n",
         u"NAK retries exceeded: Firmware upload failed.\n", u"    NAK Errors                = 5\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.nak);
        ScriptedHost scripted;
        BootLoaderAnswering(scripted);
        scripted.onRecord = [&c](const CString&) {
            if (c.nak) {
                g_receiveList.AddTail(CString(TCHAR(0x15)));
            }
        };
        IntelHexUpload upload(scripted);
        EXPECT_EQ(upload.Run(WriteFile("fw.hex", kHexFile)), IntelHexUploadResult::Failed);
        EXPECT_EQ(scripted.records.size(), 5u);
        EXPECT_EQ(upload.Stats().responseTimeouts, c.nak ? 0 : 5);
        EXPECT_EQ(upload.Stats().nakErrors, c.nak ? 5 : 0);
        EXPECT_EQ(upload.Stats().sendRecordRetries, 4);
        EXPECT_TRUE(scripted.Echoed(c.echo));
        EXPECT_THAT(scripted.boxes, ElementsAre(CString(c.box)));
        EXPECT_TRUE(scripted.Echoed(_T("Firmware Upload FAILED")));
        EXPECT_TRUE(scripted.Echoed(c.count));
        EXPECT_TRUE(scripted.Echoed(_T("    Send Record Retry Count   = 4\n")));
        EXPECT_TRUE(scripted.Echoed(_T("    Invalid Response Errors   = 0\n")));
        EXPECT_EQ(scripted.lines.back().Find(_T("    NAK Errors ")), 0) << "the statistics' last line";

        const auto time = std::find_if(scripted.lines.begin(), scripted.lines.end(), [](const CString& line) {
            return line.Find(_T("    Transfer Time:")) == 0;
        });
        ASSERT_NE(time, scripted.lines.end());
        int minutes = -1, seconds = -1, ms = -1, total = -1;
        ASSERT_EQ(std::sscanf(Utf16ToUtf8(time->str()).c_str(),
                              "    Transfer Time:            = %d:%d:%d (min:sec:ms)   (%d milliseconds)",
                              &minutes, &seconds, &ms, &total),
                  4)
            << Utf16ToUtf8(time->str());
        EXPECT_EQ(minutes * 60000 + seconds * 1000 + ms, total);
        EXPECT_LT(seconds, 60);
        EXPECT_LT(ms, 1000);
        if (!c.nak) {
            EXPECT_GE(total, 25'000); // five waits of 5 s
        }
    }
}

// A record resent while the transmit thread still holds the first copy waits for it: one record at a time.
TEST_F(FirmwareUploadTest, AResendWaitsUntilTheTransmitQueueIsEmpty) {
    BootLoaderAnswering(host);
    host.transmitStalledUntilMs = host.nowMs + 8'000; // past the first record's 5 s time-out
    IntelHexUpload upload(host);
    EXPECT_EQ(upload.Run(WriteFile("fw.hex", kHexFile)), IntelHexUploadResult::Completed);
    EXPECT_EQ(upload.Stats().responseTimeouts, 1);
    EXPECT_EQ(host.mostQueued, 1);
}

TEST_F(FirmwareUploadTest, InvalidRepliesAreCountedAndIgnored) {
    BootLoaderAnswering(host);
    host.onRecord = [](const CString&) {
        g_receiveList.AddTail(_T("Xyz"));
        g_receiveList.AddTail(CString(TCHAR(0x11)));
        g_receiveList.AddTail(CString(TCHAR(0x13)));
        g_receiveList.AddTail(CString(TCHAR(0x06)));
    };
    IntelHexUpload upload(host);
    EXPECT_EQ(upload.Run(WriteFile("fw.hex", kHexFile)), IntelHexUploadResult::Completed);
    host.TakeLastRecord();
    EXPECT_EQ(upload.Stats().invalidResponses, 1);
    EXPECT_EQ(upload.Stats().sendRecordRetries, 0);
    EXPECT_EQ(host.records.size(), 2u);
}

// A hundred invalid replies to one sending send the record again, without counting towards its five tries.
TEST_F(FirmwareUploadTest, AHundredInvalidRepliesResendTheRecord) {
    BootLoaderAnswering(host);
    int sent = 0;
    int invalid = 0;
    host.onRecord = [&sent](const CString&) {
        if (++sent > 1) {
            g_receiveList.AddTail(CString(TCHAR(0x06)));
        }
    };
    host.onPoll = [&] { // one a poll, as the receive list is bounded
        if (sent == 1 && invalid < 100) {
            ++invalid;
            g_receiveList.AddTail(_T("Xyz"));
        }
    };
    IntelHexUpload upload(host);
    EXPECT_EQ(upload.Run(WriteFile("fw.hex", kHexFile)), IntelHexUploadResult::Completed);
    host.TakeLastRecord();
    EXPECT_THAT(host.records, ElementsAre(CString(_T(":0400000001020304F2")),
                                          CString(_T(":0400000001020304F2")), CString(_T(":00000001FF"))));
    EXPECT_EQ(upload.Stats().invalidResponses, 100);
    EXPECT_EQ(upload.Stats().sendRecordRetries, 1);
    EXPECT_EQ(upload.Stats().responseTimeouts, 0);
}

// The whole file is checked before anything goes to the receiver: a damaged one is refused with the line
// and the fault, in a box and the raw-data window, and nothing is sent (not even "@@Wc").
TEST_F(FirmwareUploadTest, DamagedFilesAreRefusedBeforeAnythingIsSent) {
    const std::string good = ":0400000001020304F2\r\n";
    const std::string end = ":00000001FF\r\n";
    const struct {
        const char* what;
        std::string file;
        const char16_t* said;
    } cases[] = {
        {"no end-of-file record", good, u"Line 2: the file ends without its end-of-file record :00000001FF."},
        {"a cut file", good + ":0400000001",
         u"Line 2: the byte count says 4 data bytes, the record holds 0."},
        {"half a byte", good + ":040000000",
         u"Line 2: the record is cut short (a record has at least 11 characters "
         u"and whole bytes)."},
        {"a flipped digit", ":0400000001020305F2\r\n" + end, u"Line 1: the checksum is F2 where F1 was due."},
        {"not a hex digit", good + ":04000400010G0304EE\r\n" + end,
         u"Line 2: character 13 is not a hex digit."},
        {"a byte count that does not match", ":0500000001020304F2\r\n" + end,
         u"Line 1: the byte count says 5 data bytes, the record holds 4."},
        {"an unknown record type", ":00000006FA\r\n" + end,
         u"Line 1: record type 06 is not an Intel-HEX record type."},
        {"an end record with data", good + ":0100000100FE\r\n",
         u"Line 2: a record of type 01 must hold 0 data bytes, this one holds 1."},
        // Sound by the format, but not the one end record the upload ends on: sent, it would be taken as
        // a record awaiting its ACK, and the upload would run off the file's end after it.
        {"an end record at another address", good + ":00123401B9\r\n",
         u"Line 2: an end-of-file record other than :00000001FF, the only one the boot loader takes."},
        {"a record that lost its ':'", good + "0400000001020304F2\r\n" + end,
         u"Line 2: a record that does not start with ':'."},
        {"text before a record", "x:0400000001020304F2\r\n" + end,
         u"Line 1: a record that does not start with ':'."},
        {"a trailing blank", ":0400000001020304F2 \r\n" + end, u"Line 1: character 20 is not a hex digit."},
        {"an address record of the wrong size", ":03000004080000F1\r\n" + end,
         u"Line 1: a record of type 04 must hold 2 data bytes, this one holds 3."},
        {"a record longer than any", ":" + std::string(524, '0') + "\r\n" + end,
         u"Line 1: the record is longer than any record can be."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ScriptedHost h;
        BootLoaderAnswering(h);
        IntelHexUpload upload(h);
        EXPECT_EQ(upload.Run(WriteFile("fw.hex", c.file)), IntelHexUploadResult::Refused);
        EXPECT_TRUE(h.commands.empty());
        EXPECT_TRUE(h.records.empty());
        EXPECT_TRUE(g_transmitList.IsEmpty());
        const CString text =
            CString(u"The firmware file is damaged; nothing was sent to the receiver.\n") + c.said;
        EXPECT_THAT(h.boxes, ElementsAre(text));
        EXPECT_TRUE(h.Echoed(text));
    }
}

CString WbCommand(TCHAR a, TCHAR b) {
    CString command(_T("@@Wb"));
    command += a;
    command += b;
    return command;
}

// A file larger than any firmware is refused without being read (it once took 37 s and half a gigabyte).
TEST_F(FirmwareUploadTest, OversizedFilesAreRefusedUnread) {
    const CString path = WriteFile("huge.hex", "");
    std::filesystem::resize_file(Utf16ToUtf8(path.str()), 17u << 20);
    BootLoaderAnswering(host);
    IntelHexUpload upload(host);
    EXPECT_EQ(upload.Run(path), IntelHexUploadResult::Refused);
    EXPECT_TRUE(host.commands.empty());
    EXPECT_THAT(host.boxes,
                ElementsAre(CString(u"The firmware file is too large; nothing was sent to the receiver.\n"
                                    u"It is 17825792 bytes long, more than any receiver firmware (8 MB).")));

    // The engine procedure says it in the raw-data window and ends as its failures do: the engine is
    // rebooted and the receiver's mode restored, nothing else sent.
    ScriptedHost engineHost;
    UbxEngineUpload engine(engineHost);
    EXPECT_FALSE(engine.Run(path));
    EXPECT_THAT(engineHost.commands, ElementsAre(UbxFrame(0x09, 0x0E, {}), WbCommand(0, 0)));
    EXPECT_TRUE(engineHost.boxes.empty());
    EXPECT_TRUE(
        engineHost.Echoed(CString(u"The image file is 17825792 bytes long, more than the flash of any "
                                  u"GPS engine (4 MB).")));
}

TEST_F(FirmwareUploadTest, NoFileSendsNothing) {
    IntelHexUpload upload(host);
    EXPECT_EQ(upload.Run(CString()), IntelHexUploadResult::NotStarted);
    EXPECT_EQ(upload.Run(_T("/nonexistent/fw.hex")), IntelHexUploadResult::NotStarted);
    EXPECT_TRUE(host.commands.empty());
    EXPECT_TRUE(host.lines.empty());
}

// ---- The engine procedure

std::string Le32(std::uint32_t v) {
    return std::string{char(v & 0xFF), char((v >> 8) & 0xFF), char((v >> 16) & 0xFF), char((v >> 24) & 0xFF)};
}

constexpr std::uint32_t kBase = 0x1000;

// A 72-byte image: marker, base 0x1000, end 0x1043 (aligned 0x1040), CRC words at 64 and 68.
std::string Image(const char* marker) {
    std::string image(72, '\0');
    image.replace(0, 4, marker);
    image.replace(12, 4, Le32(kBase));
    image.replace(20, 4, Le32(kBase + 0x43));
    image.replace(64, 4, Le32(0x11111111));
    image.replace(68, 4, Le32(0x22222222));
    return image;
}

CString Reply(BYTE cls, BYTE id, const std::string& payload) {
    std::u16string frame{
        u'\xB5', u'\x62', cls, id, char16_t(payload.size() & 0xFF), char16_t(payload.size() >> 8)};
    for (unsigned char c : payload) {
        frame += char16_t(c);
    }
    frame += u"\x01\x02";
    return CString(frame);
}

struct EngineScript {
    std::string hardware = std::string("00040007") + std::string(2, '\0');
    std::uint32_t romCrc = 0x00000000;
    std::uint32_t romMarker = 0;
    bool crcGood = true;
    bool answerVerify = true;
    bool answerFlashDetect = true;
    mutable int monVerAnswers = 2;       // the polls answered
    std::uint32_t silentAt = 0xFFFFFFFF; // a memory read left unanswered

    void operator()(const CString& c) const {
        if (c.GetLength() < 6 || c[0] != 0xB5) {
            return;
        }
        const int cls = c[2], id = c[3];
        auto word = [&c](int i) {
            std::uint32_t v = 0;
            for (int k = 0; k < 4; ++k) {
                v |= std::uint32_t(c[6 + 4 * i + k] & 0xFF) << (8 * k);
            }
            return v;
        };
        if (cls == 0x0A && id == 0x04 && monVerAnswers-- > 0) {
            std::string payload(40, ' ');
            payload.replace(30, 10, hardware);
            g_receiveList.AddTail(Reply(0x0A, 0x04, payload));
        } else if (cls == 0x09 && id == 0x02 && word(0) != silentAt) {
            const std::uint32_t address = word(0);
            const std::uint32_t data = address == kBase ? romMarker : romCrc;
            g_receiveList.AddTail(Reply(0x09, 0x02, Le32(address) + Le32(4) + Le32(0) + Le32(data)));
        } else if (cls == 0x09 && id == 0x0D && answerVerify) {
            g_receiveList.AddTail(Reply(0x09, 0x0D, Le32(kBase) + std::string(1, crcGood ? '\1' : '\0')));
        } else if (cls == 0x09 && id == 0x08 && answerFlashDetect) {
            g_receiveList.AddTail(Reply(0x09, 0x08, Le32(kBase) + std::string("\xBF\x00\x41\x25", 4)));
        }
    }
};

int CountFrames(const std::vector<CString>& commands, int cls, int id) {
    return static_cast<int>(std::count_if(commands.begin(), commands.end(), [&](const CString& c) {
        return c.GetLength() >= 4 && c[0] == 0xB5 && c[2] == cls && c[3] == id;
    }));
}

TEST(UbxEngineTables, GenerationsRomSizesAndVersions) {
    EXPECT_EQ(UbxHardwareGeneration(CString(std::u16string(u"00040007\0\0", 10))), 60);
    EXPECT_EQ(UbxHardwareGeneration(CString(std::u16string(u"00040006\0\0", 10))), 51);
    EXPECT_EQ(UbxHardwareGeneration(CString(std::u16string(u"00040007 \0", 10))), 0);
    EXPECT_EQ(UbxImageGeneration(0x31354255), 60); // "UB51"
    EXPECT_EQ(UbxRomCrcAddress(50), 0x25FFFCu);
    EXPECT_EQ(UbxRomCrcAddress(80), 0x87FFCu);
    EXPECT_EQ(UbxRomVersion(0x00000000), 200);
    EXPECT_EQ(UbxRomVersion(0xA15AF099), 201);
    EXPECT_EQ(UbxRomVersion(0x12345678), -1);
}

TEST_F(FirmwareUploadTest, EngineProcedureChecksTheImageAndRebootsTheEngine) {
    EngineScript script;
    script.romMarker = 0x31354255;
    std::vector<int> modes; // the interface mode as each frame is sent
    host.onCommand = [&](const CString& command) {
        modes.push_back(g_interfaceMode.load());
        script(command);
    };
    host.decode = [](const CString& frame) { return frame[2] == 0x0A ? CString(u"MON-VER") : CString(); };
    g_interfaceMode = kModeMotorolaBinary;
    UbxEngineUpload upload(host);
    EXPECT_TRUE(upload.Run(WriteFile("fw.bin", Image("UB51"))));
    // What the engine is sent, in order: pass-through, the identity and ROM reads, the verify and the read
    // of the flash's CRC words, safe boot with its training bytes, the second poll, two flash detections at
    // the image's base, the reboot and the receiver's own mode again.
    EXPECT_THAT(host.commands,
                ElementsAre(WbCommand(0x01, 0x34), UbxFrame(0x0A, 0x04, {}),
                            UbxFrame(0x09, 0x02, {UbxRomCrcAddress(60), 4, 0}),
                            UbxFrame(0x09, 0x02, {kBase, 4, 0}),
                            UbxFrame(0x09, 0x0D, {kBase, 60, 0x11111111, 0x22222222}),
                            UbxFrame(0x09, 0x02, {kBase + 0x40, 8, 0}), UbxFrame(0x09, 0x07, {}),
                            CString(u"\x55\x55"), UbxFrame(0x0A, 0x04, {}), UbxFrame(0x09, 0x08, {kBase}),
                            UbxFrame(0x09, 0x08, {kBase}), UbxFrame(0x09, 0x0E, {}), WbCommand(0, 0)));
    ASSERT_EQ(modes.size(), host.commands.size());
    EXPECT_EQ(modes.front(), kModeMotorolaBinary);
    EXPECT_EQ(modes[1], kModeUbloxUbx) << "the receive thread frames UBX once the link passes it through";
    EXPECT_EQ(modes.back(), kModeMotorolaBinary);
    EXPECT_EQ(std::count(host.lines.begin(), host.lines.end(), CString(u"=> MON-VER")), 2);
    EXPECT_TRUE(host.Echoed(_T("OK: The image file is for a UBX6 and the hardware is a UBX6.")));
    EXPECT_TRUE(host.Echoed(_T("u-blox6 ROM2.00 hardware detected (0x00000000)")));
    EXPECT_TRUE(host.Echoed(_T("CRC check SUCCESS")));
    EXPECT_TRUE(host.Echoed(_T("Flash ManId: 0x00BF DevId: 0x2541")));
    EXPECT_FALSE(host.Echoed(_T("Firmware Upload FAILED")));
    EXPECT_EQ(CountFrames(host.commands, 0x09, 0x07), 1);
    EXPECT_EQ(CountFrames(host.commands, 0x09, 0x08), 2);
    EXPECT_EQ(CountFrames(host.commands, 0x09, 0x0E), 1);
    EXPECT_THAT(host.rates, ElementsAre(57600u));
    EXPECT_EQ(host.commands.front(), WbCommand(0x01, 0x34));
    EXPECT_EQ(host.commands.back(), WbCommand(0, 0));
    EXPECT_THAT(host.uploadRunning, ElementsAre(TRUE, FALSE));
    EXPECT_EQ(g_interfaceMode.load(), kModeMotorolaBinary);
    // The CRC verify carries the base, the checked length and the image's two CRC words.
    const auto verify = std::find_if(host.commands.begin(), host.commands.end(),
                                     [](const CString& c) { return c.GetLength() > 3 && c[3] == 0x0D; });
    ASSERT_NE(verify, host.commands.end());
    EXPECT_EQ(*verify, UbxFrame(0x09, 0x0D, {kBase, 60, 0x11111111, 0x22222222}));
}

// A wrong flash CRC, an unanswered read of the flash's CRC words and an unanswered second poll are said, and
// the engine still goes through safe boot, both flash detections and the reboot; only a good CRC has the
// flash's CRC words read.
TEST_F(FirmwareUploadTest, EngineProcedureGoesOnPastAWrongFlashCrcAndASilentSecondPoll) {
    for (const bool crcGood : {true, false}) {
        SCOPED_TRACE(crcGood);
        EngineScript script;
        script.romMarker = 0x31354255;
        script.crcGood = crcGood;
        script.monVerAnswers = 1;
        script.silentAt = kBase + 0x40; // the flash's CRC words, read only after a good CRC
        ScriptedHost h;
        h.onCommand = script;
        UbxEngineUpload upload(h);
        EXPECT_TRUE(upload.Run(WriteFile("fw.bin", Image("UB51"))));
        EXPECT_EQ(h.Echoed(_T("CRC check ERROR")), !crcGood);
        EXPECT_EQ(h.Echoed(_T("CRC on the flash is wrong, doing update.\n")), !crcGood);
        EXPECT_EQ(h.Echoed(_T("CRC on the flash is correct.\n")), crcGood);
        EXPECT_EQ(h.Echoed(_T("Reading flash CRC timed out, doing update.\n")), crcGood);
        EXPECT_EQ(CountFrames(h.commands, 0x09, 0x02), crcGood ? 3 : 2);
        EXPECT_TRUE(h.Echoed(_T("GPS module information poll failed.\n")));
        EXPECT_EQ(CountFrames(h.commands, 0x0A, 0x04), 2);
        EXPECT_EQ(CountFrames(h.commands, 0x09, 0x07), 1);
        EXPECT_EQ(CountFrames(h.commands, 0x09, 0x08), 2);
        EXPECT_EQ(CountFrames(h.commands, 0x09, 0x0E), 1);
        EXPECT_FALSE(h.Echoed(_T("Firmware Upload FAILED")));
        g_receiveList.RemoveAll();
    }
}

TEST_F(FirmwareUploadTest, EngineProcedureFailures) {
    struct Case {
        const char* name;
        std::string image;
        EngineScript script;
        const char16_t* failureText;
        int flashDetects;
    };
    EngineScript ubx7;
    ubx7.hardware = std::string("00070000") + std::string(2, '\0');
    EngineScript unknownRom;
    unknownRom.romCrc = 0x12345678;
    EngineScript wrongMarker;
    wrongMarker.romMarker = 0x41414141;
    EngineScript noFlash;
    noFlash.romMarker = 0x31354255;
    noFlash.answerFlashDetect = false;
    EngineScript silent;
    silent.monVerAnswers = 0;
    EngineScript noRomCrc;
    noRomCrc.silentAt = UbxRomCrcAddress(60);
    EngineScript noRomMarker;
    noRomMarker.silentAt = kBase;
    EngineScript noVerify;
    noVerify.romMarker = 0x31354255;
    noVerify.answerVerify = false;
    const Case cases[] = {
        {"no ROM CRC", Image("UB51"), noRomCrc, u"Could not get ROM CRC.\n", 0},
        {"no ROM marker", Image("UB51"), noRomMarker, u"Could not get ROM magic word.\n", 0},
        {"no module information", Image("UB51"), silent, u"GPS module information poll failed.\n", 0},
        {"series mismatch", Image("UBX8"), ubx7,
         u"Error: The image file is for a UBX8 but the hardware is a UBX7.", 0},
        {"unknown rom", Image("UB51"), unknownRom, u"u-blox6.0 ROM version unknown (0x12345678)", 0},
        {"marker mismatch", Image("UB51"), wrongMarker, u"Magic words don't match (41414141 != 31354255)", 0},
        {"no flash detection", Image("UB51"), noFlash, u"ERROR: Flash Detection timed out.\n", 1},
        {"no verify answer", Image("UB51"), noVerify, u"Polling verify message failed.\n", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScriptedHost h;
        h.onCommand = c.script;
        UbxEngineUpload upload(h);
        EXPECT_FALSE(upload.Run(WriteFile("fw.bin", c.image)));
        // The failure ends the procedure at once: its end follows the failure's text.
        const auto said = std::find(h.lines.begin(), h.lines.end(), CString(c.failureText));
        ASSERT_NE(said, h.lines.end());
        ASSERT_NE(said + 1, h.lines.end());
        EXPECT_THAT(said[1], ::testing::AnyOf(CString(u"Firmware Upload FAILED"),
                                              CString(u"Rebooting the receiver.\n")));
        EXPECT_EQ(CountFrames(h.commands, 0x09, 0x08), c.flashDetects);
        EXPECT_EQ(CountFrames(h.commands, 0x09, 0x0E), 1);
        EXPECT_EQ(h.commands.back(), WbCommand(0, 0));
        g_receiveList.RemoveAll();
    }
}

// An image that cannot be the engine's is refused before the receiver is switched to pass-through, in the
// raw-data window and without a message box; the procedure then ends as every failure does: the failure
// line, the engine's reboot and the receiver's mode restored. So does a file that does not open.
TEST_F(FirmwareUploadTest, RefusedEngineImagesEndInTheRebootAndTheCommonEnd) {
    std::string cut = Image("UB51");
    cut.replace(20, 4, Le32(kBase + 0x200));
    const struct {
        const char* name;
        std::string image;
        const char16_t* fault;
    } cases[] = {
        {"too small", Image("UB51").substr(0, 47), u"Error: The image file is too small.\n"},
        {"bad marker", Image("ABCD"), u"Image magic word invalid: 0x44434241 / 'ABCD'"},
        {"CRC words beyond the end", cut,
         u"Error: The image file is too small for the image its header describes.\n"},
        {"does not open", std::string(), nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ScriptedHost h;
        h.onCommand = EngineScript{};
        UbxEngineUpload upload(h);
        g_interfaceMode = kModeMotorolaBinary;
        EXPECT_FALSE(upload.Run(c.fault ? WriteFile("fw.bin", c.image) : CString(u"/nonexistent/fw.bin")));
        EXPECT_TRUE(h.boxes.empty());
        EXPECT_TRUE(h.rates.empty());
        std::vector<CString> expected;
        if (c.fault) {
            expected = {CString(u"Loading the image file into memory.\n"),
                        CString(u"Verifying the image file.\n"), CString(c.fault)};
        }
        expected.push_back(CString(u"Firmware Upload FAILED"));
        expected.push_back(CString(u"Rebooting the receiver.\n"));
        EXPECT_EQ(h.lines, expected);
        EXPECT_THAT(h.commands, ElementsAre(UbxFrame(0x09, 0x0E, {}), WbCommand(0, 0)));
        EXPECT_EQ(g_interfaceMode.load(), kModeMotorolaBinary);
    }
}

// A program that closes ends an upload at its next wait, whatever it waits for: the boot loader (which would
// take 46 s), a record's answer (5 s each, five times), or the engine's replies. It tells nothing by message
// box; the engine is still rebooted and the receiver's mode restored.
TEST_F(FirmwareUploadTest, ClosingTheProgramEndsTheUploadAtItsNextWait) {
    struct Case {
        const char* name;
        bool engine;
        bool bootLoader;   // the boot loader answers "@@Wc"
        bool acknowledges; // and ACKs each record
    };
    for (const Case& c : {Case{"boot loader awaited", false, false, false},
                          Case{"record's answer awaited", false, true, false},
                          Case{"engine's reply awaited", true, false, false}}) {
        SCOPED_TRACE(c.name);
        ScriptedHost closing;
        if (c.bootLoader) {
            BootLoaderAnswering(closing);
            closing.onRecord = [](const CString&) {};
        }
        closing.closesAtMs = closing.nowMs + 2'000;
        const std::int64_t start = closing.nowMs;
        g_interfaceMode = kModeMotorolaBinary;
        if (c.engine) {
            UbxEngineUpload upload(closing);
            EXPECT_FALSE(upload.Run(WriteFile("fw.bin", Image("UB51"))));
            EXPECT_EQ(closing.commands.back(), WbCommand(0, 0));
            EXPECT_EQ(g_interfaceMode.load(), kModeMotorolaBinary);
        } else {
            IntelHexUpload upload(closing);
            EXPECT_EQ(upload.Run(WriteFile("fw.hex", kHexFile)), IntelHexUploadResult::Failed);
        }
        EXPECT_LT(closing.nowMs - start, 3'000);
        EXPECT_TRUE(closing.boxes.empty());
        EXPECT_TRUE(closing.Echoed(_T("Firmware Upload FAILED")));
        g_receiveList.RemoveAll();
        g_transmitList.RemoveAll();
    }
}

} // namespace
