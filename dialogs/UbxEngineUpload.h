// The GPS engine's firmware procedure: checks a u-blox image against the engine behind the receiver's
// processor (series, ROM version, marker word, flash CRC), puts the engine into safe boot, detects its flash
// twice and reboots it. The flash is neither erased nor written. Every step and every failure is reported in
// the raw-data window, and every ending, a refused image's too, reboots the engine and restores the interface
// mode.
#pragma once

#include "platform/base/CString.h"
#include "platform/base/Win32Types.h"

#include <cstdint>
#include <vector>

class FirmwareUploadHost;

// Generations: 50, 51, 60, 70, 80; 0 when unknown.
int UbxImageGeneration(std::uint32_t markerWord);
// From MON-VER's ten hardware-version characters.
int UbxHardwareGeneration(const CString& hardwareVersion10);
std::uint32_t UbxRomSize(int hardwareGeneration);
std::uint32_t UbxRomCrcAddress(int hardwareGeneration);
// The ROM version (e.g. 701 for 7.01) of a ROM CRC word, or -1 when unknown.
int UbxRomVersion(std::uint32_t romCrc);

// Larger than the flash of any engine the procedure knows (the largest ROM is 544 KB).
constexpr std::uint64_t kMaxUbxImageBytes = 4u << 20;

// A UBX frame without its checksum, one byte per unit, as the send routine takes it.
CString UbxFrame(BYTE messageClass, BYTE messageId, const std::vector<std::uint32_t>& payloadWords);

class UbxEngineUpload {
public:
    explicit UbxEngineUpload(FirmwareUploadHost& host) : m_host(host) {}

    // TRUE when the procedure reached its reboot without a failure; an image that does not open (or no path)
    // is a failure.
    BOOL Run(const CString& path);

private:
    // What the procedure takes from the image's header.
    struct ImageWords {
        std::uint32_t marker = 0;
        int generation = 0;
        std::uint32_t base = 0;
        std::uint32_t alignedEnd = 0;
        std::uint32_t crc1 = 0;
        std::uint32_t crc2 = 0;
        std::uint32_t checkedLength = 0;
    };
    // Reads the image into m_image and checks it; false when it does not open or is refused (the fault
    // said in the raw-data window).
    bool LoadImage(const CString& path, ImageWords& words);

    enum class Length { AtLeast, Exactly };
    // Awaits the message; false on time-out. The frame is kept in m_reply.
    bool Await(BYTE messageClass, BYTE messageId, Length rule, int payloadLength, int timeoutSec);
    void Drain(int seconds);
    // The steps of the procedure, each false when the upload cannot go on (`failureText` then says why where
    // the step said nothing yet). The receiver's line is switched through to the u-blox engine at 57600 baud.
    void SwitchToPassThrough();
    // The engine's hardware generation, which must be the image's.
    bool CheckHardware(int imageGeneration, int& hardwareGeneration, CString& failureText);
    // A word of the engine's memory (UPD-UPLOAD), echoed in `wordFormat`; false, `missingText` echoed, when
    // no answer came.
    bool ReadWord(std::uint32_t address, LPCTSTR missingText, LPCTSTR wordFormat, std::uint32_t& word);
    // The ROM's version from its CRC, and its magic word, which must be the image's.
    bool CheckRom(const ImageWords& image, int hardwareGeneration, CString& failureText);
    // The image's CRC checked against the flash.
    bool VerifyImage(const ImageWords& image);
    // The engine into its safe boot, and its flash detected.
    bool EnterSafeBoot(std::uint32_t base);
    void Echo(const CString& text);
    static std::uint32_t ReplyWord(const CString& frame, int payloadOffset);

    FirmwareUploadHost& m_host;
    std::vector<unsigned char> m_image;
    CString m_reply;
};
