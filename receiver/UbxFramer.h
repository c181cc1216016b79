// Cuts a u-blox stream into whole UBX frames (0xB5 0x62 class id length payload CK_A CK_B, checked) and the
// NMEA text lines between them (checked like the NMEA framer's, ended by CR or LF).
#pragma once

#include "platform/base/Win32Types.h"
#include "receiver/MessageBatch.h"

#include <cstddef>
#include <string>

class UbxFramer {
public:
    // Nothing held may reach this many units: the longest frame has a payload of 791 bytes.
    static constexpr std::size_t kMaxLine = 800;
    static constexpr std::size_t kMaxPayload = kMaxLine - 9;

    void Feed(const BYTE* data, std::size_t size, MessageBatch& messages);
    void Reset();

    // Where the framer stands in the stream: between messages, at a byte of a UBX frame (named by the byte
    // it waits for), or inside a text line.
    enum class Position {
        Scanning,
        SecondSync, // 0x62 after 0xB5
        Class,
        Id,
        LengthLow,
        LengthHigh,
        Payload,
        CheckA,
        CheckB,
        TextLine,
    };
    Position State() const { return m_state; }
    // A frame or a text line begun and not ended yet.
    bool InMessage() const { return m_state != Position::Scanning; }

private:
    // The length of the whole frame at the start of `data`, delivered when its check holds; 0 when `data`
    // holds no whole frame there.
    std::size_t TakeWholeFrame(const BYTE* data, std::size_t size, MessageBatch& messages);
    void FeedByte(BYTE byte, MessageBatch& messages);

    Position m_state = Position::Scanning;
    std::size_t m_payloadLength = 0;
    bool m_afterCr = false; // the last text line ended with CR: an LF right after it belongs to it
    std::u16string m_line;
};

// The UBX Fletcher check of a whole frame held one byte per unit.
bool IsValidUbxFrame(const std::u16string& frame);
