// Cuts an NMEA byte stream into lines: CR ends a line, only printable bytes are kept, "$" lines are checked
// (a failed one is delivered empty) and lose their "*hh".
#pragma once

#include "platform/base/Win32Types.h"
#include "receiver/MessageBatch.h"

#include <array>
#include <cstddef>

class NmeaLineFramer {
public:
    // A line that reaches this many units without a CR is discarded.
    static constexpr std::size_t kMaxLine = 800;

    // Appends every line completed by these bytes to `messages`; a partial line waits for the next call.
    void Feed(const BYTE* data, std::size_t size, MessageBatch& messages);
    void Reset() { m_held = 0; }
    // A line begun and not ended yet.
    bool InMessage() const { return m_held > 0; }

private:
    // The line so far, in a buffer of its own: its bytes are put down one after another without a check of
    // room.
    std::size_t m_held = 0;
    char16_t m_line[kMaxLine];
};

// The printable test the framers apply to one received byte (fixed, whatever the process locale).
extern const std::array<bool, 256> kPrintableBytes;
inline bool IsPrintableByte(BYTE byte) {
    return kPrintableBytes[byte];
}
