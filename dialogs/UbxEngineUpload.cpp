/*
 * Loads a GPS engine image into memory, then compares it with the engine over UBX request and
 * reply frames and ends with a reboot request. Run drives the steps in a fixed order, and the
 * first one that fails skips the rest but not the closing part. LoadImage fills an ImageWords
 * record that the later steps take their addresses, marker and CRCs from. Each request is built by
 * UbxFrame and sent through m_host; Await then takes messages off the shared g_receiveList and
 * leaves the matching one in m_reply. m_reply is overwritten by the next match, so a step must
 * read what it needs before it waits again.
 */
#include "dialogs/UbxEngineUpload.h"

#include "dialogs/FirmwareUploadHost.h"
#include "platform/base/CFile.h"
#include "platform/base/Exceptions.h"
#include "receiver/MessageRing.h"
#include "receiver/ReceiverState.h"

#include <array>
#include <new>

namespace {

constexpr BYTE kClassMon = 0x0A, kIdMonVer = 0x04;
// A reply is recognised by the same class and id as its request, so these pairs serve both
// UbxFrame and Await.
constexpr BYTE kClassUpd = 0x09, kIdUpload = 0x02, kIdCrc = 0x0D, kIdSafe = 0x07, kIdFlashDetect = 0x08,
               kIdReboot = 0x0E;
constexpr int kReplyTimeoutSec = 4;
// Covers the header words LoadImage reads at offsets 0, 12 and 20, the last of which ends at byte
// 23, so WordAt needs no check of its own there.
constexpr std::size_t kMinimumImageSize = 48;

// Reads a little-endian word; the caller must make sure that offset + 3 lies inside the vector.
// Each byte is widened to unsigned 32 bits before its shift, because a byte of 0x80 or more
// shifted by 24 as a plain int would reach the sign bit.
std::uint32_t WordAt(const std::vector<unsigned char>& bytes, std::size_t offset) {
    return static_cast<std::uint32_t>(bytes[offset]) | (static_cast<std::uint32_t>(bytes[offset + 1]) << 8) |
           (static_cast<std::uint32_t>(bytes[offset + 2]) << 16) |
           (static_cast<std::uint32_t>(bytes[offset + 3]) << 24);
}

// Packs four characters in the order WordAt reads them from the file, so the two results compare
// directly: "UBX7" becomes 0x37584255, with 'U' in the lowest byte. The array size of 5 lets only
// four-character literals compile.
std::uint32_t Marker(const char (&text)[5]) {
    return static_cast<std::uint32_t>(static_cast<unsigned char>(text[0])) |
           (static_cast<std::uint32_t>(static_cast<unsigned char>(text[1])) << 8) |
           (static_cast<std::uint32_t>(static_cast<unsigned char>(text[2])) << 16) |
           (static_cast<std::uint32_t>(static_cast<unsigned char>(text[3])) << 24);
}

// The inverse of Marker for one character: index 0 gives the lowest byte, which is the first
// character in the file.
TCHAR MarkerChar(std::uint32_t word, int index) {
    return static_cast<TCHAR>((word >> (8 * index)) & 0xFF);
}

} // namespace

// Yields 50, 60, 70 or 80 and never 51: "UB51" stands for 60. Generation 51 comes only from the
// hardware side, and CheckHardware compares tens so that a 50 image still fits it.
int UbxImageGeneration(std::uint32_t markerWord) {
    if (markerWord == Marker("UBX5")) {
        return 50;
    }
    if (markerWord == Marker("UB51")) {
        return 60;
    }
    if (markerWord == Marker("UBX7")) {
        return 70;
    }
    if (markerWord == Marker("UBX8")) {
        return 80;
    }
    return 0;
}

// Matches the whole ten-character field, so a known number followed by anything but two NULs, or a
// shorter string, gives 0.
int UbxHardwareGeneration(const CString& hardwareVersion10) {
    struct Entry {
        const char16_t* text;
        int generation;
    };
    static constexpr std::array<Entry, 5> kTable{
        {{u"00080000", 80}, {u"00070000", 70}, {u"00040007", 60}, {u"00040006", 51}, {u"00040005", 50}}};
    for (const Entry& entry : kTable) {
        // All ten characters: the eight digits and two NULs.
        std::u16string expected(entry.text);
        expected.append(2, u'\0');
        if (hardwareVersion10.str() == expected) {
            return entry.generation;
        }
    }
    return 0;
}

// In bytes: 384 KB, 448 KB, 512 KB and 544 KB in the order of the cases.
std::uint32_t UbxRomSize(int hardwareGeneration) {
    switch (hardwareGeneration) {
    case 50:
        return 0x60000;
    case 51:
    case 60:
        return 0x70000;
    case 70:
        return 0x80000;
    case 80:
        return 0x88000;
    default:
        return 0;
    }
}

// The CRC is read from the last word of the ROM, and generations below 70 have their ROM at
// 0x200000. Generation 70 gives 0x80000 - 4 = 0x7FFFC; generation 60 gives 0x70000 - 4 + 0x200000
// = 0x26FFFC. The generation must be a known one, since a size of 0 would wrap in the subtraction;
// CheckHardware has refused 0 before CheckRom calls this.
std::uint32_t UbxRomCrcAddress(int hardwareGeneration) {
    std::uint32_t address = UbxRomSize(hardwareGeneration) - 4;
    if (hardwareGeneration < 70) {
        address += 0x200000;
    }
    return address;
}

int UbxRomVersion(std::uint32_t romCrc) {
    struct Entry {
        std::uint32_t crc;
        int version;
    };
    static constexpr std::array<Entry, 17> kTable{{{0x00000000, 200},
                                                   {0xE046F6C8, 300},
                                                   {0x3CB3E4FF, 400},
                                                   {0x806AF596, 500},
                                                   {0xEA00D0BD, 510},
                                                   {0xB5CD6FC1, 600},
                                                   {0x2BA123BA, 601},
                                                   {0x288646C9, 602},
                                                   {0xB94D4114, 701},
                                                   {0x494DF1F9, 703},
                                                   {0xD5FCE753, 10},
                                                   {0xFCE598B1, 11},
                                                   {0xED152ADE, 14},
                                                   {0x100E368D, 100},
                                                   {0xDFAA666C, 21},
                                                   {0x041D115D, 22},
                                                   {0xA15AF099, 201}}};
    for (const Entry& entry : kTable) {
        if (entry.crc == romCrc) {
            return entry.version;
        }
    }
    return -1;
}

// Lays out two sync bytes, class, id, a 16-bit length and the words, the last two low byte first.
// Three payload words give the length bytes 0x0C 0x00 and a frame of 18 units; an empty payload
// gives the bare 6-unit header, which is how a poll is sent.
CString UbxFrame(BYTE messageClass, BYTE messageId, const std::vector<std::uint32_t>& payloadWords) {
    std::u16string frame{u'\xB5', u'\x62', messageClass, messageId};
    const std::size_t length = payloadWords.size() * 4;
    frame += static_cast<char16_t>(length & 0xFF);
    frame += static_cast<char16_t>((length >> 8) & 0xFF);
    for (std::uint32_t word : payloadWords) {
        for (int i = 0; i < 4; ++i) {
            frame += static_cast<char16_t>((word >> (8 * i)) & 0xFF);
        }
    }
    return CString(std::move(frame));
}

void UbxEngineUpload::Echo(const CString& text) {
    m_host.AddRawDataLine(text);
}

// The payload starts at index 6, behind sync, class, id and length, so payload offset 12 reads
// units 18 to 21. Nothing is checked here: the length given to Await before must cover
// payloadOffset + 4.
std::uint32_t UbxEngineUpload::ReplyWord(const CString& frame, int payloadOffset) {
    std::uint32_t word = 0;
    for (int i = 0; i < 4; ++i) {
        word |= static_cast<std::uint32_t>(frame[6 + payloadOffset + i] & 0xFF) << (8 * i);
    }
    return word;
}

// Takes messages from the front of the list, echoes those that decode to text, and discards the
// ones that do not match, so a reply to something else is gone afterwards. A messageClass of 0
// matches nothing, which Drain relies on. On false, m_reply still holds the previous match.
bool UbxEngineUpload::Await(BYTE messageClass, BYTE messageId, Length rule, int payloadLength,
                            int timeoutSec) {
    const ULONGLONG start = m_host.MonotonicMs();
    for (;;) {
        if (!g_receiveList.IsEmpty()) {
            const CString message = g_receiveList.RemoveHead();
            const CString text = m_host.DecodeUbxMessage(message);
            if (!text.IsEmpty()) {
                Echo(_T("=> ") + text);
            }
            // The length test comes first because the header units, up to index 5, are read right
            // after it.
            if (messageClass != 0 && message.GetLength() >= 6 && message[0] == 0xB5 && message[1] == 0x62 &&
                message[2] == messageClass && message[3] == messageId) {
                const int length = (message[4] & 0xFF) | ((message[5] & 0xFF) << 8);
                // The payload must also be there, whatever the length field claims.
                const bool present = message.GetLength() >= 6 + length;
                const bool fits = rule == Length::AtLeast ? length >= payloadLength : length == payloadLength;
                if (present && fits) {
                    m_reply = message;
                    return true;
                }
            }
            // Goes on until the list is empty before looking at the clock, so a reply already
            // queued is found even when the time is up.
            continue;
        }
        // A stop request ends the wait just like a time-out, and callers cannot tell the two
        // apart. The seconds are widened before the multiplication to keep the product in 64 bits.
        if (m_host.StopWaiting() || m_host.MonotonicMs() - start >= static_cast<ULONGLONG>(timeoutSec) * 1000) {
            return false;
        }
        m_host.PollIdle();
    }
}

// Spends the whole time echoing and discarding messages, unless the host stops the wait; the false
// it gets back is the expected ending and is ignored.
void UbxEngineUpload::Drain(int seconds) {
    Await(0, 0, Length::AtLeast, 0, seconds);
}

bool UbxEngineUpload::LoadImage(const CString& path, ImageWords& words) {
    CFile file;
    // No message is echoed for an empty path or a file that does not open; Run's general failure
    // text covers both.
    if (path.IsEmpty() || !file.Open(path, CFile::modeRead | CFile::typeBinary | CFile::shareDenyNone)) {
        return false;
    }
    Echo(_T("Loading the image file into memory.\n"));
    const auto fileLength = static_cast<std::int64_t>(file.GetLength());
    // The comparison is unsigned, so a negative length would count as huge and be refused too. The
    // limit also keeps the casts to size_t and UINT below from cutting the length.
    if (static_cast<std::uint64_t>(fileLength) > kMaxUbxImageBytes) {
        // Not the image of any engine: refused before memory is taken for it.
        CString text;
        text.Format(_T("The image file is %lld bytes long, more than the flash of any GPS engine (%llu MB)."),
                    static_cast<long long>(fileLength),
                    static_cast<unsigned long long>(kMaxUbxImageBytes >> 20));
        Echo(text);
        return false;
    }
    try {
        m_image.assign(static_cast<std::size_t>(fileLength), 0);
    } catch (const std::bad_alloc&) {
        Echo(_T("Allocation of file buffer memory failed.\n"));
        return false;
    }
    std::int64_t got = 0;
    try {
        // Read may deliver less than asked for, so it is repeated from the place reached; 0 means
        // the file ended early.
        while (got < fileLength) {
            const UINT n = file.Read(m_image.data() + got, static_cast<UINT>(fileLength - got));
            if (n == 0) {
                break;
            }
            got += n;
        }
    } catch (CException* e) {
        // The exception is not passed on: got stays short of fileLength, and the test after Close
        // reports it.
        e->Delete();
    }
    file.Close();
    if (got != fileLength) {
        CString text;
        text.Format(_T("Wrong number of bytes read. Read = %ld, Expected = %ld"), static_cast<long>(got),
                    static_cast<long>(fileLength));
        Echo(text);
        return false;
    }

    Echo(_T("Verifying the image file.\n"));
    if (m_image.size() < kMinimumImageSize) {
        Echo(_T("Error: The image file is too small.\n"));
        return false;
    }
    words.marker = WordAt(m_image, 0);
    words.generation = UbxImageGeneration(words.marker);
    if (words.generation == 0) {
        CString text;
        text.Format(_T("Image magic word invalid: 0x%04X / '%c%c%c%c'"), words.marker,
                    MarkerChar(words.marker, 0), MarkerChar(words.marker, 1), MarkerChar(words.marker, 2),
                    MarkerChar(words.marker, 3));
        Echo(text);
        return false;
    }
    words.base = WordAt(m_image, 12);
    // Rounds down to a multiple of 4, for example 0x80012 to 0x80010, as the CRC words are read
    // from there.
    words.alignedEnd = WordAt(m_image, 20) & ~3u;
    // The CRC words must lie inside the file; an image that says otherwise is cut short.
    const std::uint64_t crcOffset = static_cast<std::uint32_t>(words.alignedEnd - words.base);
    // File offset 0 corresponds to address base. With base 0x800000 and alignedEnd 0x840000 the
    // CRC words start at offset 0x40000, so the file needs at least 0x40008 bytes. The sums are
    // 64-bit because base + 4 could wrap in 32 bits. The first half also rejects an end below
    // base, where crcOffset would have wrapped, and keeps checkedLength from going below zero.
    if (std::uint64_t{words.alignedEnd} < std::uint64_t{words.base} + 4 || crcOffset + 8 > m_image.size()) {
        Echo(_T("Error: The image file is too small for the image its header describes.\n"));
        return false;
    }
    words.crc1 = WordAt(m_image, crcOffset);
    words.crc2 = WordAt(m_image, crcOffset + 4);
    words.checkedLength = words.alignedEnd - words.base - 4;
    CString text;
    text.Format(_T("The image file is for hardware series %c%c%c%c"), MarkerChar(words.marker, 0),
                MarkerChar(words.marker, 1), MarkerChar(words.marker, 2), MarkerChar(words.marker, 3));
    Echo(text);
    return true;
}

// The command has to leave at the old baud rate and in the old interface mode, so the port's rate
// and g_interfaceMode change only after it, with pauses between. The UBX requests that follow
// depend on this having run.
void UbxEngineUpload::SwitchToPassThrough() {
    Echo(_T("Switch to passthrough mode at 57600 baud.\n"));
    CString passThrough(_T("@@Wb"));
    passThrough += TCHAR(0x01);
    passThrough += TCHAR(0x34);
    m_host.SendGpsCommandAndWait(passThrough);
    m_host.SleepMs(500);
    m_host.SetCommBaudRate(57600);
    m_host.SleepMs(100);
    g_interfaceMode = kModeUbloxUbx;
}

bool UbxEngineUpload::CheckHardware(int imageGeneration, int& hardwareGeneration, CString& failureText) {
    CString text;
    Echo(_T("Poll for GPS module information (MON-VER).\n"));
    m_host.SendGpsCommand(UbxFrame(kClassMon, kIdMonVer, {}));
    // At least 40 payload bytes, because the hardware version is taken from payload bytes 30 to
    // 39.
    if (!Await(kClassMon, kIdMonVer, Length::AtLeast, 40, kReplyTimeoutSec)) {
        Echo(_T("GPS module information poll failed.\n"));
        return false;
    }
    Echo(_T("Received GPS module information.\n"));
    const CString hardware = m_reply.Mid(6 + 30, 10);
    hardwareGeneration = UbxHardwareGeneration(hardware);
    CString hardwareText = hardware;
    // Cut at the first NUL for display only; the lookup above needed the full ten characters.
    if (const int nul = hardwareText.Find(TCHAR(0)); nul >= 0) {
        hardwareText = hardwareText.Left(nul);
    }
    text.Format(_T("Receiver HW %s, Generation %d.%d"), static_cast<LPCTSTR>(hardwareText),
                hardwareGeneration / 10, hardwareGeneration % 10);
    Echo(text);
    // Only the series is compared: image 50 fits hardware 50 and 51, as both give 5. Unknown
    // hardware is 0 and cannot match, since LoadImage lets no image of generation 0 through, so
    // the ROM functions get known generations from here on.
    if (imageGeneration / 10 != hardwareGeneration / 10) {
        failureText.Format(_T("Error: The image file is for a UBX%d but the hardware is a UBX%d."),
                           imageGeneration / 10, hardwareGeneration / 10);
        return false;
    }
    text.Format(_T("OK: The image file is for a UBX%d and the hardware is a UBX%d."), imageGeneration / 10,
                hardwareGeneration / 10);
    Echo(text);
    const std::uint32_t romSize = UbxRomSize(hardwareGeneration);
    text.Format(_T("Receiver ROM size is.%d bytes, %dKB."), static_cast<int>(romSize),
                static_cast<int>(romSize / 1024));
    Echo(text);
    return true;
}

// Asks for 4 bytes at the address. The answer carries them behind 12 other payload bytes, hence
// the minimum of 16 and the offset of 12. wordFormat must take exactly one 32-bit unsigned value;
// word is left alone on failure.
bool UbxEngineUpload::ReadWord(std::uint32_t address, LPCTSTR missingText, LPCTSTR wordFormat,
                               std::uint32_t& word) {
    m_host.SendGpsCommand(UbxFrame(kClassUpd, kIdUpload, {address, 4, 0}));
    if (!Await(kClassUpd, kIdUpload, Length::AtLeast, 16, kReplyTimeoutSec)) {
        Echo(missingText);
        return false;
    }
    word = ReplyWord(m_reply, 12);
    CString text;
    text.Format(wordFormat, word);
    Echo(text);
    return true;
}

bool UbxEngineUpload::CheckRom(const ImageWords& image, int hardwareGeneration, CString& failureText) {
    const std::uint32_t marker = image.marker;
    CString text;
    Echo(_T("Requesting the ROM CRC data.\n"));
    std::uint32_t romCrc = 0;
    if (!ReadWord(UbxRomCrcAddress(hardwareGeneration), _T("Could not get ROM CRC.\n"), _T("ROM CRC: 0x%08X"),
                  romCrc)) {
        return false;
    }
    const int romVersion = UbxRomVersion(romCrc);
    // An unlisted CRC ends the procedure, with the reason echoed here while failureText keeps its
    // general wording.
    if (romVersion < 0) {
        text.Format(_T("u-blox%d.%d ROM version unknown (0x%08X)"), hardwareGeneration / 10,
                    hardwareGeneration % 10, romCrc);
        Echo(text);
        return false;
    }
    // 701 prints as ROM7.01 and 10 as ROM0.10; the two-digit padding keeps 7.01 from reading as
    // 7.1.
    text.Format(_T("u-blox%d ROM%d.%02d hardware detected (0x%08X)"), hardwareGeneration / 10,
                romVersion / 100, romVersion % 100, romCrc);
    Echo(text);

    Echo(_T("Check the ROM magic word.\n"));
    std::uint32_t romMarker = 0;
    // Reads the engine's memory at the image's own base address, where the counterpart of the
    // file's first word is expected.
    if (!ReadWord(image.base, _T("Could not get ROM magic word.\n"), _T("Received ROM magic word: 0x%08X"),
                  romMarker)) {
        return false;
    }
    if (romMarker != marker) {
        failureText.Format(_T("Magic words don't match (%08x != %08x)"), romMarker, marker);
        return false;
    }
    Echo(_T("Magic words match, check CRC.\n"));
    return true;
}

// Fails only when the engine does not answer the CRC request. A wrong CRC is reported and still
// returns true, so the procedure goes on to safe boot either way.
bool UbxEngineUpload::VerifyImage(const ImageWords& image) {
    const std::uint32_t base = image.base;
    const std::uint32_t alignedEnd = image.alignedEnd;
    const std::uint32_t checkedLength = image.checkedLength;
    const std::uint32_t imageCrc1 = image.crc1;
    const std::uint32_t imageCrc2 = image.crc2;
    CString text;
    Echo(_T("Verifying Image on hardware.\n"));
    m_host.SendGpsCommand(UbxFrame(kClassUpd, kIdCrc, {base, checkedLength, imageCrc1, imageCrc2}));
    if (!Await(kClassUpd, kIdCrc, Length::Exactly, 5, kReplyTimeoutSec)) {
        Echo(_T("Polling verify message failed.\n"));
        return false;
    }
    // The verdict is the fifth and last payload byte, which is why the reply must be exactly 5
    // bytes long.
    const bool crcGood = (m_reply[6 + 4] & 0xFF) != 0;
    text.Format(_T("CRC check %s"), crcGood ? _T("SUCCESS") : _T("ERROR"));
    Echo(text);
    if (crcGood) {
        Echo(_T("CRC on the flash is correct.\n"));
        Echo(_T("Read the CRC values to be able to compare later.\n"));
        m_host.SendGpsCommand(UbxFrame(kClassUpd, kIdUpload, {alignedEnd, 8, 0}));
        // Two CRC words behind the 12 leading bytes make 20. A time-out here is echoed but does
        // not fail the step.
        if (!Await(kClassUpd, kIdUpload, Length::AtLeast, 20, kReplyTimeoutSec)) {
            Echo(_T("Reading flash CRC timed out, doing update.\n"));
        }
    } else {
        Echo(_T("CRC on the flash is wrong, doing update.\n"));
    }
    return true;
}

// Returns false only when a flash detection goes unanswered; the version poll after the restart is
// reported but decides nothing.
bool UbxEngineUpload::EnterSafeBoot(std::uint32_t base) {
    CString text;
    // Empties the list of earlier messages, so that an old version reply is not taken for the
    // answer to the poll below.
    Drain(1);
    Echo(_T("Send the safeboot command.\n"));
    m_host.SendGpsCommand(UbxFrame(kClassUpd, kIdSafe, {}));
    m_host.SleepMs(1100);
    Echo(_T("Sending training sequence.\n"));
    CString training;
    // Two bare bytes of alternating bits, not a UBX frame. They follow the safeboot command by 1.1
    // seconds, and another half second passes before the next request.
    training += TCHAR(0x55);
    training += TCHAR(0x55);
    m_host.SendGpsCommand(training);
    m_host.SleepMs(500);

    Echo(_T("Poll for GPS module information (MON-VER) again.\n"));
    m_host.SendGpsCommand(UbxFrame(kClassMon, kIdMonVer, {}));
    if (Await(kClassMon, kIdMonVer, Length::AtLeast, 40, kReplyTimeoutSec)) {
        Echo(_T("Received GPS module information.\n"));
    } else {
        Echo(_T("GPS module information poll failed.\n"));
    }

    for (int round = 0; round < 2; ++round) {
        Echo(_T("Detecting Flash manufacturer and device IDs.\n"));
        m_host.SendGpsCommand(UbxFrame(kClassUpd, kIdFlashDetect, {base}));
        if (!Await(kClassUpd, kIdFlashDetect, Length::Exactly, 8, kReplyTimeoutSec)) {
            Echo(_T("ERROR: Flash Detection timed out.\n"));
            return false;
        }
        // Both ids are 16-bit and low byte first: payload bytes 4 and 5 of 0x1F 0x00 give 0x001F.
        const int manufacturer = (m_reply[6 + 4] & 0xFF) | ((m_reply[6 + 5] & 0xFF) << 8);
        const int device = (m_reply[6 + 6] & 0xFF) | ((m_reply[6 + 7] & 0xFF) << 8);
        text.Format(_T("Flash ManId: 0x%04X DevId: 0x%04X"), manufacturer, device);
        Echo(text);
        // Discards late or repeated answers, so that one from the first round cannot satisfy the
        // second.
        Drain(1);
    }
    return true;
}

BOOL UbxEngineUpload::Run(const CString& path) {
    // Must be read before SwitchToPassThrough overwrites the mode, as the ending puts this value
    // back.
    const int keptMode = g_interfaceMode.load();
    m_host.SetProgress(0);
    bool ok = false;
    CString failureText = _T("Firmware Upload FAILED");

    ImageWords image;
    // Runs before anything is sent, so a refused image never switches the receiver to passthrough.
    const bool loaded = LoadImage(path, image);

    // Gathers the steps so that every early return lands in the common ending below; a return
    // straight from Run would leave the interface mode and the running flag as they were set here.
    auto procedure = [&]() -> bool {
        if (!loaded) {
            return false;
        }
        m_host.SetUbxUploadRunning(TRUE);
        SwitchToPassThrough();
        int hardwareGeneration = 0;
        // The && chain fixes the order: CheckHardware sets hardwareGeneration before CheckRom uses
        // it, and safe boot is reached only after the other checks have returned true.
        return CheckHardware(image.generation, hardwareGeneration, failureText) &&
               CheckRom(image, hardwareGeneration, failureText) && VerifyImage(image) &&
               EnterSafeBoot(image.base);
    };

    ok = procedure();
    if (!ok) {
        // Holds the specific mismatch text if CheckHardware or CheckRom set one, otherwise the
        // general one.
        Echo(failureText);
    }
    Echo(_T("Rebooting the receiver.\n"));
    // After a switch to passthrough this must go out before the mode is restored, while the line
    // still leads to the engine.
    m_host.SendGpsCommand(UbxFrame(kClassUpd, kIdReboot, {}));

    m_image.clear();
    // clear alone keeps the capacity, which can be up to 4 MB; this asks for the memory to be
    // released.
    m_image.shrink_to_fit();
    // Restored before the closing command, which is thus sent in the mode its counterpart in
    // SwitchToPassThrough was sent in.
    g_interfaceMode = keptMode;
    CString restore(_T("@@Wb"));
    restore += TCHAR(0);
    restore += TCHAR(0);
    m_host.SendGpsCommand(restore);
    m_host.SetUbxUploadRunning(FALSE);
    return ok ? TRUE : FALSE;
}
