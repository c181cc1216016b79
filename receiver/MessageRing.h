// The received messages, from the receive thread to the GUI thread: a bounded first-in first-out ring for one
// appending thread and one taking thread at a time, without a lock. The two sides meet only in two counters;
// a message changes hands by swapping strings with a slot, so the buffers circulate between the framer, the
// ring and the decoding side and nothing is allocated once they have grown to the messages' size.
//
// The receive thread is the only one that appends while the port is open (without a port the GUI thread may,
// as tests and the fuzz targets do); the GUI thread is the only one that takes.
#pragma once

#include "platform/base/CString.h"
#include "platform/base/Win32Types.h"
#include "receiver/MessageBatch.h"

#include <array>
#include <atomic>
#include <cstddef>

class MessageRing {
public:
    // The most messages it holds; the receive thread keeps to its own smaller cap.
    static constexpr std::size_t kSlots = 16;

    // Each slot starts with room for the longest message, and every string swapped in keeps that much, so
    // no string that passes through ever grows.
    MessageRing();
    MessageRing(const MessageRing&) = delete;
    MessageRing& operator=(const MessageRing&) = delete;

    // --- The appending side.
    // Hands `message` over when fewer than `cap` messages wait; `message` gets a spent buffer back, to be
    // filled again. FALSE (nothing changed) when the ring holds `cap` or more. `burstStart`: when the burst
    // of input the message came in began, on the performance counter (0: unknown).
    bool Append(CString& message, std::size_t cap = kSlots, LONGLONG burstStart = 0);
    // Appends a copy; FALSE when the ring is full.
    BOOL AddTail(const CString& text);

    // --- The taking side.
    // Moves the oldest message into `message`, whose buffer the ring keeps for a later one; FALSE when empty.
    // The message's burst start becomes the one being decoded (DecodingBurstStart).
    bool TakeHead(CString& message);
    // When the burst of input that the message taken last (by the drain still under way) came in began, on
    // the performance counter; 0 when unknown. A decoder that marks a second with a time message alone
    // takes the second from it: the receiver began to send that second's data then.
    LONGLONG DecodingBurstStart() const { return m_decodingBurstStart; }
    // The oldest message, or "" when the ring is empty.
    CString RemoveHead();
    // Drops every message held.
    void RemoveAll();

    // --- Either side (a count read by one side while the other works may be one behind).
    BOOL IsEmpty() const;
    INT_PTR GetCount() const;
    // Each message appended gets the next number from 0: how many were ever appended, and the number of the
    // oldest message still held (equal to the first when the ring is empty).
    ULONGLONG AppendedCount() const { return m_appended.load(std::memory_order_acquire); }
    ULONGLONG HeadNumber() const { return m_taken.load(std::memory_order_acquire); }

    // A string of the taking side to take messages into, lent for one drain and given back after it, so that
    // its buffer is not lost with each drain. Drains nest (a decoder sends a command, and the send drains):
    // each level gets its own.
    class Held {
    public:
        explicit Held(MessageRing& ring);
        ~Held();
        Held(const Held&) = delete;
        Held& operator=(const Held&) = delete;

        // The oldest message into Text(); FALSE when the ring is empty.
        bool TakeHead() { return m_ring.TakeHead(m_text); }
        const CString& Text() const { return m_text; }

    private:
        MessageRing& m_ring;
        CString m_text;
        std::size_t m_level;
        // The outer drain's message's burst start, given back when this drain ends.
        LONGLONG m_outerBurstStart;
    };

private:
    static constexpr std::size_t kSpareLevels = 4;

    std::array<CString, kSlots> m_slots;
    std::array<LONGLONG, kSlots> m_burstStarts{};
    LONGLONG m_decodingBurstStart = 0;
    // Written by the appending side only, and by the taking side only: each on its own cache line.
    alignas(64) std::atomic<ULONGLONG> m_appended{0};
    alignas(64) std::atomic<ULONGLONG> m_taken{0};
    // The taking side's strings lent to drains, and how many are out.
    std::array<CString, kSpareLevels> m_spares;
    std::size_t m_sparesLent = 0;
};

// Received messages, from the receive thread to the GUI thread.
extern MessageRing g_receiveList;
