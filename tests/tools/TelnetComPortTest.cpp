/*
 * Feeds raw telnet bytes to the port object without a socket and checks what comes out: the data
 * Feed returns, the replies collected with TakeReplies, and the line settings, masks and flags
 * left behind. The rows of a table run in order on one object, so many of them depend on the rows
 * before; moving a row can change the answer it should expect.
 */
#include "tools/simulator/TelnetComPort.h"
#include "tests/tools/SimTestSupport.h"

#include <gtest/gtest.h>

namespace receiversim {
using namespace receiversim::telnet;
using simtest::Bytes;

namespace {

// Frames a port command as IAC SB COM-PORT, code, value, IAC SE, for requests and expected answers
// alike. A 0xFF in the value is doubled: {0, 0, 0xFF, 0xFF} takes six bytes between the code and
// the closing pair.
Bytes ComPort(std::uint8_t command, Bytes value) {
    Bytes out{kIac, kSb, kComPort, command};
    for (std::uint8_t b : value) {
        out.push_back(b);
        if (b == kIac) {
            out.push_back(kIac);
        }
    }
    // This IAC stays single, which is how a reader tells the end of the command from a 0xFF in its
    // value.
    out.push_back(kIac);
    out.push_back(kSe);
    return out;
}

} // namespace

TEST(TelnetComPort, AnswersNegotiationOnceAndRefusesOtherOptions) {
    struct Case {
        Bytes in, reply;
    };
    TelnetComPort t;
    const Case cases[] = {
        {{kIac, kWill, kComPort}, {kIac, kDo, kComPort}},
        {{kIac, kWill, kComPort}, {}}, // already agreed: no answer, no loop
        {{kIac, kDo, kBinary}, {kIac, kWill, kBinary}},
        {{kIac, kWill, kBinary}, {kIac, kDo, kBinary}},
        {{kIac, kDo, kSuppressGoAhead}, {kIac, kWill, kSuppressGoAhead}},
        {{kIac, kWill, 24}, {kIac, kDont, 24}}, // terminal type
        {{kIac, kDo, 1}, {kIac, kWont, 1}},     // echo
        {{kIac, kDont, kBinary}, {kIac, kWont, kBinary}},
        {{kIac, kDont, kBinary}, {}},
    };
    for (const Case& c : cases) {
        EXPECT_TRUE(t.Feed(c.in).empty());
        // TakeReplies also empties the queue, so each row sees just its own reply and an empty one
        // proves silence.
        EXPECT_EQ(c.reply, t.TakeReplies()) << int(c.in[1]) << " " << int(c.in[2]);
    }
    // Refusing the other options has not undone the agreement made in the first row.
    EXPECT_TRUE(t.ComPortAgreed());
}

TEST(TelnetComPort, PortCommandsSetTheLineAndAreAnsweredWithCodePlus100) {
    struct Case {
        std::uint8_t command;
        Bytes value, answer;
    };
    // The rows share state. The baud query of 0 returns the 4800 set above it (0x12C0), and
    // control value 7 gives 8 at first but 9 once DTR has been switched off.
    const Case cases[] = {
        {kSetBaudRate, {0, 0, 0x12, 0xC0}, {0, 0, 0x12, 0xC0}}, // 4800
        {kSetBaudRate, {0, 0, 0, 0}, {0, 0, 0x12, 0xC0}},       // a query
        {kSetDataSize, {7}, {7}},
        {kSetParity, {3}, {3}}, // even
        {kSetStopSize, {2}, {2}},
        {kSetControl, {1}, {1}}, // no flow control
        {kSetControl, {7}, {8}}, // DTR asked: on
        {kSetControl, {9}, {9}}, // DTR off
        {kSetControl, {7}, {9}},
        {kSetLineStateMask, {0}, {0}},
        {kSetModemStateMask, {0x88}, {0x88}},
        {kPurgeData, {3}, {3}},
    };
    TelnetComPort t;
    t.Feed(Bytes{kIac, kWill, kComPort});
    // Drops the DO reply, which would otherwise stand in front of the first row's answer.
    t.TakeReplies();
    for (const Case& c : cases) {
        t.Feed(ComPort(c.command, c.value));
        EXPECT_EQ(ComPort(static_cast<std::uint8_t>(c.command + 100), c.answer), t.TakeReplies())
            << int(c.command);
    }
    // The settings are the sum of all rows: neither the query nor the control commands changed
    // them.
    EXPECT_EQ((LineSettings{4800, 7, Parity::Even, 2}), t.Line());
    EXPECT_EQ(0x88, t.ModemStateMask());
    EXPECT_TRUE(t.TakePurgeOutput());
    // Taking the purge request clears it, so one command is acted on once.
    EXPECT_FALSE(t.TakePurgeOutput());
    // A value holding 0xFF arrives doubled and is read single.
    t.Feed(ComPort(kSetBaudRate, {0, 0, 0xFF, 0xFF}));
    // The four bytes are read high byte first: 0x0000FFFF is 65535.
    EXPECT_EQ(65535u, t.Line().baud);
    EXPECT_EQ(ComPort(101, {0, 0, 0xFF, 0xFF}), t.TakeReplies());
    // Flow control holds the output until resumed; no answer is due.
    t.Feed(ComPort(kFlowSuspend, {}));
    EXPECT_TRUE(t.OutputSuspended());
    t.Feed(ComPort(kFlowResume, {}));
    EXPECT_FALSE(t.OutputSuspended());
    EXPECT_TRUE(t.TakeReplies().empty());
}

TEST(TelnetComPort, DataIsUndoubledOnTheWayInAndDoubledOnTheWayOut) {
    TelnetComPort t;
    // Data, a doubled 0xFF, a NOP and a negotiation in the middle, split anywhere.
    const Bytes in{'@', kIac, kIac, '@', kIac, 241, 'C', kIac, kWill, kComPort, 'j'};
    Bytes data;
    // One byte for each call, so an escape or a negotiation begun in one Feed has to be finished
    // in a later one.
    for (std::uint8_t b : in) {
        const Bytes part = t.Feed(Bytes{b});
        data.insert(data.end(), part.begin(), part.end());
    }
    EXPECT_EQ((Bytes{'@', 0xFF, '@', 'C', 'j'}), data);
    EXPECT_EQ((Bytes{1, 0xFF, 0xFF, 2, 0xFF, 0xFF}), TelnetComPort::EscapeData(Bytes{1, 0xFF, 2, 0xFF}));
}

TEST(TelnetComPort, ModemStateIsNotifiedThroughTheClientsMask) {
    TelnetComPort t;
    EXPECT_TRUE(t.ModemStateNotification(kCd | kDeltaCd, kCd | kDeltaCd).empty()); // option not agreed yet
    t.Feed(Bytes{kIac, kWill, kComPort});
    // The client has sent no mask yet, and all three bits pass.
    EXPECT_EQ(ComPort(107, {kCd | kDsr | kDeltaCd}),
              t.ModemStateNotification(kCd | kDsr | kDeltaCd, kCd | kDeltaCd));
    t.Feed(ComPort(kSetModemStateMask, {kCd | kDeltaCd}));
    // The mask now removes DSR from the state, but the DCD change still gets through.
    EXPECT_EQ(ComPort(107, {kDeltaCd}), t.ModemStateNotification(kDsr | kDeltaCd, kCd | kDeltaCd));
    // A change the mask hides is not notified.
    EXPECT_TRUE(t.ModemStateNotification(kCts | kDeltaCts, kCts | kDeltaCts).empty());
}

} // namespace receiversim
