#include "SerialTestSupport.h"

#include "Rfc2217Server.h"
#include "platform/base/LastErrorDetail.h"
#include "support/LoopbackSocket.h"
#include "support/SilentListener.h"

#include <algorithm>
#include <arpa/inet.h>
#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <netinet/in.h>
#include <string>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

namespace serialtest {
namespace {

using Command = Rfc2217Server::Command;
using Bytes = std::vector<std::uint8_t>;

constexpr std::uint8_t kNotifyModemstate = 107;
constexpr std::uint8_t kCd = 0x80, kDsr = 0x20, kCts = 0x10, kDeltaCd = 0x08;

// A loopback listener that takes one connection and treats it as `serve` says, holding it until the end:
// a server that misbehaves where the test server would not.
class RawListener {
public:
    explicit RawListener(std::function<void(int)> serve) {
        listen_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        const sockaddr_in address = testsupport::BindToLoopback(listen_);
        listen(listen_, 4);
        address_ = "rfc2217://127.0.0.1:" + std::to_string(ntohs(address.sin_port));
        thread_ = std::thread([this, serve = std::move(serve)] {
            client_ = accept(listen_, nullptr, nullptr);
            if (client_ >= 0) {
                serve(client_);
            }
        });
    }
    ~RawListener() {
        shutdown(listen_, SHUT_RDWR); // ends an accept still waiting
        thread_.join();
        if (client_ >= 0) {
            close(client_);
        }
        close(listen_);
    }
    const std::string& Address() const { return address_; }

private:
    int listen_ = -1;
    int client_ = -1;
    std::string address_;
    std::thread thread_;
};

std::int64_t Ns(const UtcInstant& t) {
    return t.seconds * 1'000'000'000 + t.nanoseconds;
}

using std::chrono::milliseconds;

// Sends at a planned moment, never before it, and answers how late the send ended: load only ever makes this
// test late, and a round whose sends came too late to show what it checks is not counted.
template <typename Send>
milliseconds SendAt(Clock::time_point plan, Send send) {
    std::this_thread::sleep_until(plan);
    send();
    return std::chrono::duration_cast<milliseconds>(Clock::now() - plan);
}

// The rounds a timing test counted (those whose sends it made on time) and what made the others late, for
// the message of a test that saw too few.
struct OnTimeRounds {
    int counted = 0;
    int tried = 0;
    std::string late;

    void Late(const std::string& why) {
        if (late.size() < 400) {
            late += (late.empty() ? "" : "; ") + ("round " + std::to_string(tried) + ": " + why);
        }
    }
    std::string Why(int wanted) const {
        return "only " + std::to_string(counted) + " of " + std::to_string(tried) +
               " rounds came on time, " + std::to_string(wanted) + " wanted (" + late + ")";
    }
};

std::string Ms(milliseconds late) {
    return std::to_string(late.count()) + " ms";
}

// What is left of the port's 20 ms for what this test may be late by (the port's margins below, less this):
// more is no fault of the port's.
constexpr milliseconds kSpare{8};

// The port takes a rise for due when it comes within 20 ms of a whole second after the one before: rises sent
// at whole seconds are, when their own lateness differs by little enough.
bool RiseGapOnTime(milliseconds lateBefore, milliseconds late) {
    return std::chrono::abs(late - lateBefore) <= milliseconds(20) - kSpare;
}

class Rfc2217Test : public SerialTest {
protected:
    void SetUp() override {
        SerialTest::SetUp();
        server_ = std::make_unique<Rfc2217Server>();
        env_ = std::make_unique<ScopedEnv>("DOLIVA_COM9", server_->Address());
        port_ = OpenPort(u"\\\\.\\COM9");
        ASSERT_NE(port_, INVALID_HANDLE_VALUE) << GetLastError();
    }
    void TearDown() override {
        if (port_ != nullptr && port_ != INVALID_HANDLE_VALUE) {
            CloseHandle(port_);
        }
        env_.reset();
        server_.reset();
        SerialTest::TearDown();
    }

    bool HasCommand(const Command& wanted) {
        for (const Command& c : server_->Commands()) {
            if (c == wanted) {
                return true;
            }
        }
        return false;
    }
    bool WaitCommand(const Command& wanted) {
        return server_->WaitFor([&] { return HasCommand(wanted); });
    }
    // A first pulse, which gives the second's phase: rise and fall each reported. Answers when its rise was
    // sent (it reached the connection before that).
    Clock::time_point FirstPulse() {
        server_->SendNotification(kNotifyModemstate, kCd | kDeltaCd);
        const auto rise = Clock::now();
        EXPECT_EQ(WaitEvents(port_), DWORD{EV_RLSD});
        server_->SendNotification(kNotifyModemstate, kDeltaCd);
        EXPECT_EQ(WaitEvents(port_), DWORD{EV_RLSD});
        return rise;
    }

    std::unique_ptr<Rfc2217Server> server_;
    std::unique_ptr<ScopedEnv> env_;
    HANDLE port_ = nullptr;
};

TEST_F(Rfc2217Test, NegotiationAndSettingsReachTheServer) {
    for (auto wanted : std::vector<std::pair<std::uint8_t, std::uint8_t>>{
             {251, 0}, {253, 0}, {251, 3}, {253, 3}, {251, 44}}) {
        EXPECT_TRUE(server_->WaitFor([&] {
            const auto negotiation = server_->Negotiation();
            return std::find(negotiation.begin(), negotiation.end(), wanted) != negotiation.end();
        })) << int{wanted.first}
            << " " << int{wanted.second};
    }
    EXPECT_TRUE(WaitCommand({11, {0xFF}})); // every modem-line change, please

    DCB dcb{};
    ASSERT_TRUE(GetCommState(port_, &dcb));
    dcb.BaudRate = 4800;
    dcb.ByteSize = 7;
    dcb.Parity = EVENPARITY;
    dcb.StopBits = TWOSTOPBITS;
    dcb.fOutX = 1;
    dcb.fInX = 1;
    dcb.fDtrControl = DTR_CONTROL_ENABLE;
    dcb.fRtsControl = RTS_CONTROL_DISABLE;
    ASSERT_TRUE(SetCommState(port_, &dcb));
    for (const Command& wanted : std::vector<Command>{{1, {0, 0, 0x12, 0xC0}},
                                                      {2, {7}},
                                                      {3, {3}},
                                                      {4, {2}},
                                                      {5, {2}},
                                                      {5, {15}},
                                                      {5, {8}},
                                                      {5, {12}}}) {
        EXPECT_TRUE(WaitCommand(wanted)) << int{wanted.code} << " " << int{wanted.value[0]};
    }
    // A rate whose bytes hold 0xFF goes out escaped and arrives whole, with the other seven settings.
    const std::size_t before = server_->Commands().size();
    dcb.BaudRate = 0xFFFF;
    ASSERT_TRUE(SetCommState(port_, &dcb));
    ASSERT_TRUE(server_->WaitFor([&] { return server_->Commands().size() == before + 8; }));
    EXPECT_EQ(server_->Commands()[before], (Command{1, {0, 0, 0xFF, 0xFF}}));

    server_->ClearCommands();
    EXPECT_TRUE(EscapeCommFunction(port_, CLRDTR));
    EXPECT_TRUE(EscapeCommFunction(port_, SETRTS));
    EXPECT_TRUE(EscapeCommFunction(port_, SETBREAK));
    EXPECT_TRUE(PurgeComm(port_, PURGE_TXCLEAR | PURGE_RXCLEAR));
    ASSERT_TRUE(WaitCommand({12, {3}}));
    EXPECT_EQ(server_->Commands(), (std::vector<Command>{{5, {9}}, {5, {11}}, {5, {5}}, {12, {3}}}));
}

TEST_F(Rfc2217Test, IacIsEscapedBothWays) {
    UseProgramTimeouts(port_);
    EXPECT_EQ(WriteSome(port_, std::string("\x01\xFF\x02", 3)), 3u);
    ASSERT_TRUE(server_->WaitFor([&] { return server_->Data().size() >= 3; }));
    EXPECT_EQ(server_->Data(), std::string("\x01\xFF\x02", 3));
    const Bytes raw = server_->Raw();
    const Bytes escaped{0x01, 0xFF, 0xFF, 0x02};
    EXPECT_NE(std::search(raw.begin(), raw.end(), escaped.begin(), escaped.end()), raw.end());

    ASSERT_TRUE(SetCommMask(port_, EV_RXCHAR));
    server_->SendData(std::string("A\xFF"
                                  "B",
                                  3));
    std::string got;
    while (got.size() < 3) {
        EXPECT_EQ(WaitEvents(port_), DWORD{EV_RXCHAR});
        got += ReadSome(port_);
    }
    EXPECT_EQ(got, std::string("A\xFF"
                               "B",
                               3));
}

TEST_F(Rfc2217Test, EachDcdChangeReachesOneWaitWithItsStamp) {
    ASSERT_TRUE(SetCommMask(port_, EV_RLSD | EV_RXCHAR));
    DWORD expectedRises = 0;
    for (int round = 0; round < 3; ++round) {
        for (bool high : {true, false}) {
            Overlapped o;
            DWORD events = 0;
            ASSERT_TRUE(Pending(WaitCommEvent(port_, &events, &o.ov))) << "an event was reported twice";
            const UtcInstant sent = CurrentUtc();
            server_->SendNotification(kNotifyModemstate,
                                      static_cast<std::uint8_t>((high ? kCd : 0) | kDeltaCd));
            DWORD ignored = 0;
            ASSERT_TRUE(Finish(port_, o, &ignored));
            const UtcInstant returned = CurrentUtc();
            EXPECT_EQ(events, DWORD{EV_RLSD});
            ModemEdgeStamp stamp{};
            ASSERT_TRUE(GetCommEventStamp(port_, &stamp));
            EXPECT_LE(Ns(sent), Ns(stamp.dcd.lastChange));
            EXPECT_LE(Ns(stamp.dcd.lastChange), Ns(returned));
            EXPECT_EQ(stamp.dcd.level != FALSE, high);
            expectedRises += high ? 1 : 0;
            EXPECT_EQ(stamp.dcd.rises, expectedRises);
        }
    }
    // "Changed" with the level low as before: a pulse came and went between two notifications.
    server_->SendNotification(kNotifyModemstate, kDeltaCd);
    EXPECT_EQ(WaitEvents(port_), DWORD{EV_RLSD});
    ModemEdgeStamp stamp{};
    ASSERT_TRUE(GetCommEventStamp(port_, &stamp));
    EXPECT_EQ(stamp.dcd.rises, expectedRises + 1);
    EXPECT_TRUE(stamp.dcd.lastWasPulse);
}

// The connection stamps a read with the arrival of its last bytes. A notification read with nothing after it
// carries its own arrival; one read together with bytes that came after it carries theirs, and is marked
// as such.
TEST_F(Rfc2217Test, ANotificationReadWithLaterBytesIsMarkedAsStampedByThem) {
    ASSERT_TRUE(SetCommMask(port_, EV_RLSD));
    // Once the server has answered the port's settings, which an open sends.
    ASSERT_TRUE(WaitCommand({11, {0xFF}}));
    server_->SendNotification(kNotifyModemstate, kDeltaCd);
    EXPECT_EQ(WaitEvents(port_), DWORD{EV_RLSD});
    server_->SendNotification(kNotifyModemstate, kCd | kDeltaCd);
    EXPECT_EQ(WaitEvents(port_), DWORD{EV_RLSD});
    ModemEdgeStamp stamp{};
    ASSERT_TRUE(GetCommEventStamp(port_, &stamp));
    EXPECT_FALSE(stamp.dcd.lastRiseStampShared);

    server_->SendNotification(kNotifyModemstate, kDeltaCd);
    EXPECT_EQ(WaitEvents(port_), DWORD{EV_RLSD});
    // One send: the rise and the data behind it arrive, and are read, together.
    server_->SendRaw({255, 250, 44, kNotifyModemstate, kCd | kDeltaCd, 255, 240, 'x', 'y'});
    EXPECT_EQ(WaitEvents(port_), DWORD{EV_RLSD});
    ASSERT_TRUE(GetCommEventStamp(port_, &stamp));
    EXPECT_TRUE(stamp.dcd.lastRiseStampShared);
}

// Bytes read together with a rise are told apart by where the notification stood among them: a reader
// finds how many of those it holds came before the rise.
TEST_F(Rfc2217Test, ARiseKeepsTheCountOfTheBytesThatCameBeforeIt) {
    ASSERT_TRUE(SetCommMask(port_, EV_RLSD));
    ASSERT_TRUE(WaitCommand({11, {0xFF}}));
    server_->SendNotification(kNotifyModemstate, kDeltaCd);
    EXPECT_EQ(WaitEvents(port_), DWORD{EV_RLSD});
    ASSERT_TRUE(PurgeComm(port_, PURGE_RXCLEAR));
    // One send: two bytes, the rise, two more.
    server_->SendRaw({'a', 'b', 255, 250, 44, kNotifyModemstate, kCd | kDeltaCd, 255, 240, 'x', 'y'});
    EXPECT_EQ(WaitEvents(port_), DWORD{EV_RLSD});
    ModemEdgeStamp stamp{};
    ASSERT_TRUE(GetCommEventStamp(port_, &stamp));
    EXPECT_EQ(stamp.dcd.bytesBeforeLastRise - stamp.bytesTaken, 2u);
    EXPECT_EQ(ReadSome(port_, 2), "ab");
    ASSERT_TRUE(GetCommEventStamp(port_, &stamp));
    EXPECT_EQ(stamp.dcd.bytesBeforeLastRise, stamp.bytesTaken) << "the two before it read";
}

// While data keeps coming the port gathers it before telling the receive thread, but a notification among
// it, due a whole second after the line's last rise, is read as it arrives, not with the data after it: it
// keeps its own stamp. The data comes on a slow line (300 baud, whose gathering lasts longest, 70 ms): a byte
// that starts the gathering, the rise 5 ms later and a byte 45 ms after that, still within the gathering,
// where a port that left the connection unread until the gathering's end would read the rise. A round counts
// when this test sent all three on time and the port had read the rise before the byte behind it went out (a
// busy machine may hold the port's thread up for longer).
TEST_F(Rfc2217Test, ANotificationAmongGatheredDataIsReadApartFromTheDataBehindIt) {
    DCB dcb{};
    ASSERT_TRUE(GetCommState(port_, &dcb));
    dcb.BaudRate = 300;
    ASSERT_TRUE(SetCommState(port_, &dcb));
    ASSERT_TRUE(SetCommMask(port_, EV_RLSD));
    ASSERT_TRUE(WaitCommand({11, {0xFF}}));
    auto rise = FirstPulse();
    ModemEdgeStamp first{};
    ASSERT_TRUE(GetCommEventStamp(port_, &first));
    DWORD risesBefore = first.dcd.rises;
    constexpr int kRounds = 3;
    OnTimeRounds rounds;
    milliseconds riseBeforeLate{0};
    for (; rounds.counted < kRounds && rounds.tried < 30; ++rounds.tried) {
        rise += std::chrono::seconds(1);
        const milliseconds dataLate = SendAt(rise - milliseconds(5), [&] { server_->SendData("a"); });
        const milliseconds riseLate =
            SendAt(rise, [&] { server_->SendNotification(kNotifyModemstate, kCd | kDeltaCd); });
        bool riseRead = false;
        const milliseconds behindLate = SendAt(rise + milliseconds(45), [&] {
            ModemEdgeStamp now{};
            riseRead = GetCommEventStamp(port_, &now) && now.dcd.rises > risesBefore;
            server_->SendData("b");
        });
        EXPECT_EQ(WaitEvents(port_), DWORD{EV_RLSD});
        ModemEdgeStamp stamp{};
        ASSERT_TRUE(GetCommEventStamp(port_, &stamp));
        risesBefore = stamp.dcd.rises;
        server_->SendNotification(kNotifyModemstate, kDeltaCd);
        EXPECT_EQ(WaitEvents(port_), DWORD{EV_RLSD});
        PurgeComm(port_, PURGE_RXCLEAR);
        // The rise due, and the byte behind it within the gathering of 70 ms that the first byte began.
        const bool onTime = RiseGapOnTime(riseBeforeLate, riseLate) &&
                            behindLate - dataLate <= milliseconds(70 - 50) - kSpare;
        riseBeforeLate = riseLate;
        if (!onTime) {
            rounds.Late("the bytes " + Ms(dataLate) + " and " + Ms(behindLate) + " late, the rise " + Ms(riseLate));
            continue;
        }
        if (!riseRead) {
            rounds.Late("the rise unread when the byte behind it went out");
            continue;
        }
        ++rounds.counted;
        EXPECT_FALSE(stamp.dcd.lastRiseStampShared)
            << "round " << rounds.tried << ": the rise was read together with the data after it";
    }
    EXPECT_EQ(rounds.counted, kRounds) << rounds.Why(kRounds);
}

// After a rise that came on time (a whole second after the one before), the port leaves the connection unread
// for a while: the pulse's fall and the bytes right behind it are read in one look a quarter of a second
// after the rise, not each as it arrives, and the fall goes with the bytes' report: the wait that takes the
// bytes is the one woken, the next finds the fall at once. With no wait pending at the report, the fall still
// comes apart from the bytes (a waiter given both at once would leave the bytes unread). A round counts when
// this test sent the rise, and the one before, on time, and the fall well within the quiet.
TEST_F(Rfc2217Test, AfterAnOnTimeRiseTheFallAndTheBytesBehindItAreReadInOneLook) {
    ASSERT_TRUE(SetCommMask(port_, EV_RLSD | EV_RXCHAR));
    ASSERT_TRUE(WaitCommand({11, {0xFF}}));
    auto rise = FirstPulse();
    ModemEdgeStamp stamp{};
    ASSERT_TRUE(GetCommEventStamp(port_, &stamp));
    constexpr int kRounds = 2;
    milliseconds riseBeforeLate{0};
    for (const bool waiting : {true, false}) {
        SCOPED_TRACE(waiting ? "a wait pending" : "no wait pending");
        OnTimeRounds rounds;
        for (; rounds.counted < kRounds && rounds.tried < 30; ++rounds.tried) {
            const LONGLONG before = stamp.dcd.lastRiseCounter;
            rise += std::chrono::seconds(1);
            const milliseconds riseLate =
                SendAt(rise, [&] { server_->SendNotification(kNotifyModemstate, kCd | kDeltaCd); });
            EXPECT_EQ(WaitEvents(port_), DWORD{EV_RLSD});
            ASSERT_TRUE(GetCommEventStamp(port_, &stamp));
            const LONGLONG gapMs = (stamp.dcd.lastRiseCounter - before) / 10'000; // the counter counts 100 ns
            const auto sent = Clock::now();
            server_->SendNotification(kNotifyModemstate, kDeltaCd);
            server_->SendData("x\r\n");
            const auto fallLate = std::chrono::duration_cast<milliseconds>(Clock::now() - rise);
            if (!waiting) {
                std::this_thread::sleep_for(milliseconds(600)); // the quiet and the report go by
            }
            const DWORD first = WaitEvents(port_);
            const auto took = Clock::now() - sent;
            DWORD second = 0;
            bool secondAtOnce = false;
            if (first != (EV_RLSD | EV_RXCHAR)) {
                Overlapped o;
                secondAtOnce = WaitCommEvent(port_, &second, &o.ov) != FALSE;
                DWORD ignored = 0;
                if (!secondAtOnce) {
                    ASSERT_EQ(GetLastError(), DWORD{ERROR_IO_PENDING});
                    EXPECT_TRUE(Finish(port_, o, &ignored));
                }
            }
            EXPECT_EQ(first | second, DWORD{EV_RLSD | EV_RXCHAR});
            PurgeComm(port_, PURGE_RXCLEAR);
            // The fall and the bytes must come well within the quiet of 250 ms after the rise: early enough
            // for a fall read as it came to be told from one held.
            const bool onTime = RiseGapOnTime(riseBeforeLate, riseLate) && fallLate < milliseconds(90);
            riseBeforeLate = riseLate;
            if (!onTime) {
                rounds.Late("the rise " + Ms(riseLate) + " late, the fall sent " + Ms(fallLate) + " after it");
                continue; // nothing is held
            }
            ++rounds.counted;
            EXPECT_FALSE(stamp.dcd.lastRiseStampShared);
            EXPECT_NEAR(gapMs, 1000, 20) << "the rise's stamp";
            if (waiting) {
                EXPECT_GE(took, milliseconds(150)) << "the fall was read as it came";
            }
            EXPECT_EQ(first, DWORD{EV_RXCHAR}) << "the fall was reported apart from the bytes read with it";
            EXPECT_TRUE(secondAtOnce) << "the fall waited for a wake-up of its own";
        }
        EXPECT_EQ(rounds.counted, kRounds) << rounds.Why(kRounds);
    }
}

// A receiver sends its second's lines a while after each 1PPS rise, a few bytes at a time as its line carries
// them. Once the port has seen a second of them, it leaves the connection unread after the next rise until
// they should all have come and reads them in one look: the reader is told of them once, not at each line
// end, and the port reads the connection three times a second (the rise, that look, and the look that finds
// the lines ended right after it), not at each gathering. What the port reads is its own decision, whichever
// thread runs it and however late; a second counts when this test sent its rise (and the one before) and
// every piece on time, and the port read the rise apart from the fall.
TEST_F(Rfc2217Test, ASecondsLinesAreReadInOneLookOnceTheyHaveAllCome) {
    UseProgramTimeouts(port_);
    DCB dcb{};
    ASSERT_TRUE(GetCommState(port_, &dcb));
    dcb.EvtChar = '\r'; // as the program has it: a line that ends with what was read is reported at once
    ASSERT_TRUE(SetCommState(port_, &dcb));
    ASSERT_TRUE(SetCommMask(port_, EV_RLSD | EV_RXCHAR));
    ASSERT_TRUE(WaitCommand({11, {0xFF}}));
    std::atomic<int> reports{0};
    std::thread reader([&] {
        for (;;) {
            Overlapped o;
            DWORD events = 0;
            if (!WaitCommEvent(port_, &events, &o.ov)) {
                DWORD ignored = 0;
                if (GetLastError() != ERROR_IO_PENDING || !Finish(port_, o, &ignored)) {
                    return;
                }
            }
            if (events == 0) {
                return; // the mask was cleared: the test is over
            }
            if (events & EV_RXCHAR) {
                ++reports;
                ReadSome(port_);
            }
        }
    });
    const std::string lines[] = {"@@Ha one line of the second, binary in a real receiver\r\n",
                                 "@@Bb and another one right behind the first, then quiet\r\n"};
    // How late this test sent a second's rise and the last piece of its lines.
    struct Sent {
        milliseconds rise{0};
        milliseconds last{0};
    };
    // The look comes 20 ms after the time the last piece came a second before, counted from the rise.
    const auto linesOnTime = [](const Sent& before, const Sent& now) {
        return (now.last - now.rise) - (before.last - before.rise) <= milliseconds(20) - kSpare;
    };
    constexpr int kLearning = 2;
    constexpr int kRounds = 3;
    OnTimeRounds rounds;
    auto rise = Clock::now() + milliseconds(100);
    int reportsBefore = 0;
    ULONGLONG readsBefore = 0;
    Sent twoBefore;
    Sent before;
    for (int second = 0; rounds.counted < kRounds && rounds.tried < 40; ++second) {
        // The second before is over (its look 315 ms after its rise), and this one's rise not yet due.
        std::this_thread::sleep_until(rise - milliseconds(50));
        if (second >= kLearning) {
            const int told = reports.load() - reportsBefore;
            const ULONGLONG reads = PortDeviceReads(port_) - readsBefore;
            // The port's own look at the last rise: one it read together with the fall behind it (held up by
            // a busy machine for 100 ms) is no rise on time, and starts no quiet.
            ModemEdgeStamp stamp{};
            EXPECT_TRUE(GetCommEventStamp(port_, &stamp));
            if (!RiseGapOnTime(twoBefore.rise, before.rise) || !linesOnTime(twoBefore, before)) {
                rounds.Late("the rises " + Ms(twoBefore.rise) + " and " + Ms(before.rise) +
                            " late, the last pieces " + Ms(twoBefore.last) + " and " + Ms(before.last));
            } else if (stamp.dcd.lastRiseStampShared) {
                rounds.Late("the port read the rise with the fall");
            } else {
                ++rounds.counted;
                // A port that read each gathering reads some ten times, one that read each piece as it came
                // some thirty.
                EXPECT_TRUE(told == 1 && reads <= 3) << "second " << rounds.tried << ": " << told
                                                     << " reports, " << reads << " reads of the connection";
            }
            ++rounds.tried;
        }
        reportsBefore = reports.load();
        readsBefore = PortDeviceReads(port_);
        Sent now;
        now.rise = SendAt(rise, [&] { server_->SendNotification(kNotifyModemstate, kCd | kDeltaCd); });
        SendAt(rise + milliseconds(100), [&] { server_->SendNotification(kNotifyModemstate, kDeltaCd); });
        auto at = rise + milliseconds(150);
        for (const std::string& line : lines) {
            for (std::size_t sent = 0; sent < line.size(); sent += 4) {
                now.last = SendAt(at, [&] { server_->SendData(line.substr(sent, 4)); });
                at += milliseconds(5);
            }
        }
        twoBefore = before;
        before = now;
        rise += std::chrono::seconds(1);
    }
    ASSERT_TRUE(SetCommMask(port_, 0));
    reader.join();
    EXPECT_EQ(rounds.counted, kRounds) << rounds.Why(kRounds);
}

TEST_F(Rfc2217Test, ModemLevelsAndFlowControlFromTheServer) {
    EXPECT_TRUE(PortSupportsModemLines(port_));
    ASSERT_TRUE(SetCommMask(port_, EV_CTS | EV_DSR));
    server_->SendNotification(kNotifyModemstate, kCts | kDsr | 0x01 | 0x02);
    EXPECT_EQ(WaitEvents(port_), DWORD{EV_CTS | EV_DSR});
    DWORD modem = 0;
    ASSERT_TRUE(GetCommModemStatus(port_, &modem));
    EXPECT_EQ(modem, DWORD{MS_CTS_ON | MS_DSR_ON});

    // FLOWCONTROL-SUSPEND holds output until FLOWCONTROL-RESUME.
    COMMTIMEOUTS t{MAXDWORD, 0, 0, 0, 5000};
    ASSERT_TRUE(SetCommTimeouts(port_, &t));
    server_->SendNotification(108, 0);
    // The suspend must have been read before the write starts; a modem change sent after it tells when.
    ASSERT_TRUE(SetCommMask(port_, EV_RLSD));
    server_->SendNotification(kNotifyModemstate, kCts | kDsr | kCd | kDeltaCd);
    EXPECT_EQ(WaitEvents(port_), DWORD{EV_RLSD});
    Overlapped o;
    DWORD n = 0;
    ASSERT_TRUE(Pending(WriteFile(port_, "held", 4, &n, &o.ov)));
    EXPECT_FALSE(o.Done(50));
    EXPECT_EQ(server_->Data(), "");
    server_->SendRaw({255, 250, 44, 109, 255, 240});
    ASSERT_TRUE(Finish(port_, o, &n));
    EXPECT_EQ(n, 4u);
    EXPECT_TRUE(server_->WaitFor([&] { return server_->Data() == "held"; }));
}

TEST_F(Rfc2217Test, ADroppedConnectionEndsPendingRequestsWithAnError) {
    EXPECT_EQ(PortLossReason(port_), "") << "not gone yet";
    ExpectLossEndsPendingRequests(port_, EV_RXCHAR | EV_RLSD, [&] { server_->Drop(); });
    EXPECT_EQ(PortLossReason(port_), "the server closed the connection");
}

TEST_F(Rfc2217Test, TheAddressOpensOnceAndANonListeningOneIsMissing) {
    EXPECT_EQ(OpenPort(u"COM9"), INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ACCESS_DENIED));

    // A port nobody listens on: take a free one and let it go.
    const int s = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ASSERT_EQ(bind(s, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    socklen_t length = sizeof address;
    getsockname(s, reinterpret_cast<sockaddr*>(&address), &length);
    close(s);
    const std::string refused = "rfc2217://127.0.0.1:" + std::to_string(ntohs(address.sin_port));
    ScopedEnv env("DOLIVA_COM10", refused);
    EXPECT_EQ(OpenPort(u"COM10"), INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
    EXPECT_EQ(GetLastErrorDetail(), refused + ": Connection refused");
    // A malformed address is refused with what is wrong with it.
    for (const auto& [malformed, why] : std::vector<std::pair<std::string, std::string>>{
             {"rfc2217://127.0.0.1", "no port after the host"},
             {"rfc2217://:99999", "no host before the port"},
             {"rfc2217://localhost:99999", "the port 99999 is not a number from 1 to 65535"},
             {"rfc2217://localhost:", "no port after the host"},
             {"rfc2217://[::1", "no ] after the IPv6 address"},
             {"rfc2217://", "no host and no port"}}) {
        SCOPED_TRACE(malformed);
        ScopedEnv bad("DOLIVA_COM11", malformed);
        EXPECT_EQ(OpenPort(u"COM11"), INVALID_HANDLE_VALUE);
        EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
        EXPECT_EQ(GetLastErrorDetail(), malformed + ": not an address of the form rfc2217://host:port (" + why + ")");
    }
}

// An open fails with what the server did, not only that it failed: the user must know whether to wait
// for a frozen server or fix the address of something that is no port server.
class Rfc2217OpenTest : public SerialTest {};

TEST_F(Rfc2217OpenTest, AServerThatMisbehavesAtOpenIsToldAsItDid) {
    const auto readGreeting = [](int fd) {
        char buffer[64];
        (void)!read(fd, buffer, sizeof buffer);
    };
    struct Case {
        const char* what;
        std::function<void(int)> serve;
        std::string why;
    } cases[] = {
        {"accepts and stays silent", [](int) {},
         "the server accepted the connection but does not answer (nothing within 3 s)"},
        {"closes after the greeting",
         [&](int fd) {
             readGreeting(fd);
             shutdown(fd, SHUT_WR);
         },
         "the server closed the connection"},
        {"answers with another protocol",
         [&](int fd) {
             const char banner[] = "SSH-2.0-Server\r\n";
             (void)!write(fd, banner, sizeof banner - 1);
         },
         "the server does not speak RFC 2217 (it answered without any telnet negotiation)"},
    };
    for (Case& c : cases) {
        SCOPED_TRACE(c.what);
        RawListener server(std::move(c.serve));
        ScopedEnv env("DOLIVA_COM12", server.Address());
        EXPECT_EQ(OpenPort(u"COM12"), INVALID_HANDLE_VALUE);
        EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
        EXPECT_EQ(GetLastErrorDetail(), server.Address() + ": " + c.why);
    }
}

// An open through CreateFileCancellableW on a thread of its own, and what it answered.
class CancellableOpen {
public:
    CancellableOpen(const char16_t* name, HANDLE cancel)
        : m_thread([this, name, cancel] {
              m_port = CreateFileCancellableW(name, GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                                              FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OVERLAPPED, nullptr, cancel);
              m_error = GetLastError();
              m_detail = GetLastErrorDetail();
          }) {}
    ~CancellableOpen() {
        Join();
        if (m_port != INVALID_HANDLE_VALUE) {
            CloseHandle(m_port);
        }
    }
    void Join() {
        if (m_thread.joinable()) {
            m_thread.join();
        }
    }
    HANDLE Port() const { return m_port; }
    DWORD Error() const { return m_error; }
    const std::string& Detail() const { return m_detail; }

private:
    HANDLE m_port = INVALID_HANDLE_VALUE;
    DWORD m_error = 0;
    std::string m_detail;
    std::thread m_thread;
};

// An open that waits for the network (a server that never accepts the connection, or accepts it and never
// answers) gives up at its cancel event, where it would have waited 3 s and failed for want of an answer:
// ERROR_OPERATION_ABORTED, the connection it had made closed and the address free again at once. An open
// asked for while the event is signalled opens nothing.
TEST_F(Rfc2217OpenTest, AnOpenThatWaitsGivesUpWhenCancelled) {
    using Kind = testsupport::SilentListener::Kind;
    const struct {
        const char* what;
        Kind kind;
    } servers[] = {
        {"never accepts", Kind::kNeverAccepts},
        {"accepts and says nothing", Kind::kAcceptsAndSaysNothing},
    };
    const std::chrono::milliseconds patience(kPatience);
    for (const auto& server : servers) {
        SCOPED_TRACE(server.what);
        const bool accepts = server.kind == Kind::kAcceptsAndSaysNothing;
        testsupport::SilentListener listener(server.kind);
        ASSERT_TRUE(listener.Ready());
        ScopedEnv env("DOLIVA_COM12", listener.Address());
        const HANDLE cancel = CreateEventW(nullptr, TRUE, FALSE, nullptr);
        ASSERT_NE(cancel, nullptr);
        {
            CancellableOpen open(u"\\\\.\\COM12", cancel);
            if (accepts) {
                ASSERT_TRUE(listener.WaitConnected(patience));
            } else {
                std::this_thread::sleep_for(std::chrono::milliseconds(100)); // into the connect's wait
            }
            ASSERT_TRUE(SetEvent(cancel));
            open.Join();
            EXPECT_EQ(open.Port(), INVALID_HANDLE_VALUE);
            EXPECT_EQ(open.Error(), static_cast<DWORD>(ERROR_OPERATION_ABORTED));
            EXPECT_EQ(open.Detail(), listener.Address() + ": the open was given up");
        }
        if (accepts) {
            EXPECT_TRUE(listener.WaitClosed(patience)) << "the connection was left open";
        }

        // Asked for while the event is signalled: nothing opened, not even a connection.
        EXPECT_EQ(CreateFileCancellableW(u"COM12", GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                                         FILE_FLAG_OVERLAPPED, nullptr, cancel),
                  INVALID_HANDLE_VALUE);
        EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_OPERATION_ABORTED));
        EXPECT_EQ(GetLastErrorDetail(), listener.Address() + ": the open was given up");

        // The address was let go: a new open is not refused as open already, but waits as the first did.
        ASSERT_TRUE(ResetEvent(cancel));
        {
            CancellableOpen again(u"COM12", cancel);
            if (accepts) {
                EXPECT_TRUE(listener.WaitConnected(patience, 2));
            } else {
                std::this_thread::sleep_for(std::chrono::milliseconds(100));
            }
            ASSERT_TRUE(SetEvent(cancel));
            again.Join();
            EXPECT_EQ(again.Error(), static_cast<DWORD>(ERROR_OPERATION_ABORTED)) << again.Detail();
        }
        if (accepts) {
            EXPECT_FALSE(listener.WaitConnected(std::chrono::milliseconds(0), 3))
                << "the signalled open connected";
        }
        CloseHandle(cancel);
    }
}

// A server that stops (frozen, its process stopped) keeps the connection up: the port asks it a question
// after a quiet spell and is lost when no answer comes; a quiet server that answers is kept.
TEST_F(Rfc2217Test, AQuietServerIsAskedAndKeptWhileItAnswers) {
    ASSERT_TRUE(server_->WaitFor([&] { return server_->RateQuestions() >= 2; }, 60'000))
        << "a second question comes only after the first was answered";
    EXPECT_EQ(PortLossReason(port_), "");
}

TEST_F(Rfc2217OpenTest, AServerThatStopsAnsweringIsLostWithThoseWords) {
    // Agrees to COM-PORT-OPTION, then says nothing more.
    RawListener server([](int fd) {
        const std::uint8_t agree[] = {255, 253, 44};
        (void)!write(fd, agree, sizeof agree);
    });
    ScopedEnv env("DOLIVA_COM12", server.Address());
    const HANDLE port = OpenPort(u"COM12");
    ASSERT_NE(port, INVALID_HANDLE_VALUE) << GetLastErrorDetail();
    ASSERT_TRUE(SetCommMask(port, EV_RXCHAR));
    Overlapped wait;
    DWORD events = 0;
    ASSERT_TRUE(Pending(WaitCommEvent(port, &events, &wait.ov)));
    ASSERT_TRUE(wait.Done(60'000)) << "the loss ends the wait";
    DWORD n = 0;
    EXPECT_FALSE(GetOverlappedResult(port, &wait.ov, &n, FALSE));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ACCESS_DENIED));
    EXPECT_EQ(PortLossReason(port), "the server stopped answering for 6 s");
    CloseHandle(port);
}

} // namespace
} // namespace serialtest
