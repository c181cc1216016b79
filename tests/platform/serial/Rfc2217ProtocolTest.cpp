/*
 * Feeds hand-written telnet byte sequences to the client's parser in memory, with no socket, and
 * compares the replies, serial data and notifications it gathers with exact bytes. Each test
 * builds its own client, because the parser remembers earlier offers and half-read sequences.
 * Whether Greeting ran first therefore decides if a server's message counts as an answer or as a
 * new request.
 */
#include "platform/serial/Rfc2217Protocol.h"

#include <gtest/gtest.h>

#include <string>

namespace {

namespace r = doliva::serial::rfc2217;
using Bytes = std::vector<std::uint8_t>;

// Starts from an empty result, so the caller sees only what these bytes produced.
r::ServerInput Parse(r::Client& client, const Bytes& bytes) {
    r::ServerInput out;
    client.Parse(bytes.data(), bytes.size(), out);
    return out;
}

TEST(Rfc2217Protocol, GreetingOffersBinarySuppressGoAheadAndTheComPort) {
    r::Client client;
    EXPECT_EQ(client.Greeting(), (Bytes{255, 251, 0, 255, 251, 3, 255, 251, 44, 255, 253, 0, 255, 253, 3}));
    EXPECT_FALSE(client.ComPortAnswered());
}

TEST(Rfc2217Protocol, AnswersToOurOffersAreNotAnsweredAgain) {
    r::Client client;
    client.Greeting();
    // DO 44, DO 0, WILL 0, DO 3 and WILL 3 each match an offer in the greeting; replying to them
    // could make both sides answer for ever.
    r::ServerInput in = Parse(client, {255, 253, 44, 255, 253, 0, 255, 251, 0, 255, 253, 3, 255, 251, 3});
    EXPECT_TRUE(in.reply.empty());
    EXPECT_TRUE(client.ComPortAnswered());
    EXPECT_TRUE(client.ComPortAccepted());
}

TEST(Rfc2217Protocol, RefusedComPortIsAnsweredButNotAccepted) {
    r::Client client;
    client.Greeting();
    // DONT 44 settles the question, which is why answered and accepted are separate states.
    r::ServerInput in = Parse(client, {255, 254, 44});
    EXPECT_TRUE(in.reply.empty());
    EXPECT_TRUE(client.ComPortAnswered());
    EXPECT_FALSE(client.ComPortAccepted());
}

TEST(Rfc2217Protocol, UnknownOptionsAreRefusedOnce) {
    r::Client client;
    client.Greeting();
    // DO ECHO and WILL ECHO, twice each.
    r::ServerInput in = Parse(client, {255, 253, 1, 255, 251, 1, 255, 253, 1, 255, 251, 1});
    EXPECT_EQ(in.reply, (Bytes{255, 252, 1, 255, 254, 1}));
}

TEST(Rfc2217Protocol, ServerInitiatedRequestsAreAccepted) {
    r::Client client; // no greeting sent: the server asks first
    // The same DO 44 that needs no reply after a greeting is a request here, so WILL 44 must go
    // back.
    r::ServerInput in = Parse(client, {255, 253, 44, 255, 251, 0});
    EXPECT_EQ(in.reply, (Bytes{255, 251, 44, 255, 253, 0}));
    EXPECT_TRUE(client.ComPortAccepted());
}

TEST(Rfc2217Protocol, DoubledIacIsOneDataByteAcrossCalls) {
    r::Client client;
    r::ServerInput out;
    // The pair is split between two reads, so the client must hold the lone 255 until the next
    // call.
    const Bytes first{'a', 255};
    const Bytes second{255, 'b'};
    client.Parse(first.data(), first.size(), out);
    client.Parse(second.data(), second.size(), out);
    EXPECT_EQ(out.data, (Bytes{'a', 255, 'b'}));
}

TEST(Rfc2217Protocol, NotificationsAreTakenFromSubnegotiations) {
    r::Client client;
    // NOTIFY-MODEMSTATE 0xFF (escaped), NOTIFY-LINESTATE 0x08, FLOWCONTROL-SUSPEND, data between them.
    r::ServerInput in = Parse(client, {255, 250, 44,  107, 255, 255, 255, 240, 'x', 255, 250, 44,
                                       106, 8,   255, 240, 255, 250, 44,  108, 255, 240, 'y'});
    EXPECT_EQ(in.modemStates, (Bytes{255}));
    EXPECT_EQ(in.modemStateEnds, (std::vector<std::size_t>{8})) << "complete after 8 of the 23 bytes";
    EXPECT_EQ(in.lineStates, (Bytes{8}));
    ASSERT_TRUE(in.suspended.has_value());
    EXPECT_TRUE(*in.suspended);
    EXPECT_EQ(in.data, (Bytes{'x', 'y'}));
}

TEST(Rfc2217Protocol, ConfirmedRateIsRead) {
    r::Client client;
    // Code 101 is the set-rate command 1 plus 100, and 0x3840 is 14400, high byte first.
    Parse(client, {255, 250, 44, 101, 0, 0, 0x38, 0x40, 255, 240});
    EXPECT_EQ(client.ConfirmedBaudrate(), 14400u);
}

TEST(Rfc2217Protocol, OverlongOrCutSubnegotiationsAreDroppedAndParsingGoesOn) {
    r::Client client;
    Bytes bytes{255, 250, 44, 107};
    // The excess is dropped, but its end must still be recognised or the 'a' would be lost.
    bytes.insert(bytes.end(), 200, 0x80);
    bytes.insert(bytes.end(), {255, 240, 'a'});
    // A sub-negotiation cut short by a command: the command still counts.
    bytes.insert(bytes.end(), {255, 250, 44, 107, 0x80, 255, 253, 1, 'b'});
    r::ServerInput in = Parse(client, bytes);
    EXPECT_TRUE(in.modemStates.empty());
    EXPECT_EQ(in.data, (Bytes{'a', 'b'}));
    EXPECT_EQ(in.reply, (Bytes{255, 252, 1}));
}

TEST(Rfc2217Protocol, OutgoingDataAndCommandsDoubleIac) {
    Bytes out;
    const Bytes data{1, 255, 2};
    r::Client::AppendData(out, data.data(), data.size());
    EXPECT_EQ(out, (Bytes{1, 255, 255, 2}));
    out.clear();
    // The sum is 0xFFFF: two value bytes of 255 become four, and the single 255 before 240 ends
    // the command.
    r::Client::AppendBaudrate(out, 0x0000FF00u + 0xFF);
    EXPECT_EQ(out, (Bytes{255, 250, 44, 1, 0, 0, 255, 255, 255, 255, 255, 240}));
}

} // namespace
