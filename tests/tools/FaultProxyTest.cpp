// The fault proxy between the simulator's RFC 2217 server and a client: what it drops, what it adds and what
// it garbles, and that everything else passes as it was.
#include "tests/tools/SimTestSupport.h"
#include "tests/tools/TelnetTestClient.h"
#include "tools/fault-proxy/Rfc2217FaultProxy.h"
#include "tools/simulator/OncoreEngine.h"
#include "tools/simulator/SimulatorSession.h"

#include <gtest/gtest.h>

#include <mutex>

namespace receiversim {
using namespace simtest;
using namespace std::chrono_literals;

namespace {

const UtcInstant kProxiedEdge = FromCalendar(2024, 2, 29, 23, 59, 59);

// A 12-channel Oncore on seconds the test triggers, its log kept.
struct ProxiedReceiver {
    explicit ProxiedReceiver(const faultproxy::FaultOptions& faults) {
        OncoreOptions oncore;
        oncore.channels = 12;
        oncore.continuousAtStart = false;
        SessionOptions options;
        options.transport = TransportKind::Rfc2217;
        options.loop.manualSeconds = true;
        options.loop.pace = false;
        options.loop.log = [this](const std::string& line) {
            std::lock_guard lock(mutex);
            log += line + "\n";
        };
        std::string error;
        session =
            SimulatorSession::Start(std::make_unique<OncoreEngine>(EngineOptions{}, oncore), options, error);
        EXPECT_TRUE(session) << error;
        if (session) {
            proxy = faultproxy::Rfc2217FaultProxy::Start("127.0.0.1", session->Port(), faults, error);
            EXPECT_TRUE(proxy) << error;
        }
    }
    std::uint16_t ProxyPort() const {
        return static_cast<std::uint16_t>(std::stoi(proxy->Target().substr(20)));
    }
    std::string Log() {
        std::lock_guard lock(mutex);
        return log;
    }

    std::mutex mutex;
    std::string log;
    std::unique_ptr<SimulatorSession> session;
    std::unique_ptr<faultproxy::Rfc2217FaultProxy> proxy;
};

std::vector<std::uint8_t> PulseChanges(const std::vector<TelnetTestClient::Notification>& notifications) {
    std::vector<std::uint8_t> out;
    for (const auto& n : notifications) {
        if ((n.state & 0x08) != 0) {
            out.push_back(n.state);
        }
    }
    return out;
}

} // namespace

TEST(FaultProxy, DropsEveryNthPulseWholeAndPassesTheRest) {
    ProxiedReceiver receiver({.dropPulseEvery = 2});
    ASSERT_TRUE(receiver.proxy);
    EXPECT_EQ("rfc2217://127.0.0.1:", receiver.proxy->Target().substr(0, 20));
    TelnetTestClient client(receiver.ProxyPort());
    ASSERT_TRUE(client.Negotiate());
    ASSERT_TRUE(client.SetBaud(9600)) << "the port commands pass both ways";
    for (int s = 0; s < 4; ++s) {
        receiver.session->TriggerSecond(kProxiedEdge + std::chrono::seconds(s));
        // The pulse and its fall (100 ms later) have come, or were dropped, before the next second.
        client.Pump(250ms);
    }
    // Pulses 2 and 4 are gone with their falls; 1 and 3 came up and down.
    EXPECT_EQ((std::vector<std::uint8_t>{0xB8, 0x38, 0xB8, 0x38}), PulseChanges(client.notifications));
    const auto rises = receiver.proxy->Rises();
    ASSERT_EQ(4u, rises.size());
    EXPECT_EQ((std::vector<bool>{false, true, false, true}),
              (std::vector<bool>{rises[0].dropped, rises[1].dropped, rises[2].dropped, rises[3].dropped}));
    for (const auto& rise : rises) {
        EXPECT_GE(rise.delayUs, 0);
    }
    EXPECT_EQ(2, receiver.proxy->Counts().pulsesDropped);

    client.SendData(OncoreCommand("Cj"));
    ASSERT_TRUE(client.PumpUntil([&] { return client.data.size() >= 294; }, 60s));
    EXPECT_EQ(1u, DecodeOncore(client.data).size()) << "data passes untouched";
}

// Rises held on purpose (a link's delay that changed) go on that much later, what follows them behind them,
// and the proxy says how long each was held.
TEST(FaultProxy, HoldsTheChosenRisesAndKeepsTheOrder) {
    ProxiedReceiver receiver({.holdRisesBy = 40ms, .holdRisesFrom = 2, .holdRisesCount = 1});
    ASSERT_TRUE(receiver.proxy);
    TelnetTestClient client(receiver.ProxyPort());
    ASSERT_TRUE(client.Negotiate());
    for (int s = 0; s < 3; ++s) {
        receiver.session->TriggerSecond(kProxiedEdge + std::chrono::seconds(s));
        client.Pump(250ms);
    }
    EXPECT_EQ((std::vector<std::uint8_t>{0xB8, 0x38, 0xB8, 0x38, 0xB8, 0x38}),
              PulseChanges(client.notifications));
    const auto rises = receiver.proxy->Rises();
    ASSERT_EQ(3u, rises.size());
    EXPECT_EQ(rises[0].heldUs, 0);
    EXPECT_EQ(rises[1].heldUs, 40'000);
    EXPECT_GE(rises[1].delayUs, 40'000);
    EXPECT_EQ(rises[2].heldUs, 0);
}

// Held on request: none before it, however many rises pass, then the chosen count from the next rise.
TEST(FaultProxy, HoldsTheRisesAfterTheRequest) {
    ProxiedReceiver receiver({.holdRisesBy = 5ms, .holdRisesCount = 2, .holdRisesWhenAsked = true});
    ASSERT_TRUE(receiver.proxy);
    TelnetTestClient client(receiver.ProxyPort());
    ASSERT_TRUE(client.Negotiate());
    for (int s = 0; s < 6; ++s) {
        if (s == 3) {
            receiver.proxy->HoldRisesFromNow();
        }
        receiver.session->TriggerSecond(kProxiedEdge + std::chrono::seconds(s));
        client.Pump(250ms);
    }
    const auto rises = receiver.proxy->Rises();
    ASSERT_EQ(6u, rises.size());
    std::vector<std::int64_t> held;
    for (const auto& rise : rises) {
        held.push_back(rise.heldUs);
    }
    EXPECT_EQ((std::vector<std::int64_t>{0, 0, 0, 5000, 5000, 0}), held);
}

// A delay that creeps up in steps: the held rises two at a time by once, twice, then three times the hold,
// and no more than that.
TEST(FaultProxy, HoldsTheRisesMoreStepByStep) {
    ProxiedReceiver receiver({.holdRisesBy = 2ms,
                              .holdRisesFrom = 2,
                              .holdRisesCount = 100,
                              .holdRisesStepEvery = 2,
                              .holdRisesSteps = 3});
    ASSERT_TRUE(receiver.proxy);
    TelnetTestClient client(receiver.ProxyPort());
    ASSERT_TRUE(client.Negotiate());
    for (int s = 0; s < 9; ++s) {
        receiver.session->TriggerSecond(kProxiedEdge + std::chrono::seconds(s));
        client.Pump(250ms);
    }
    const auto rises = receiver.proxy->Rises();
    ASSERT_EQ(9u, rises.size());
    std::vector<std::int64_t> held;
    for (const auto& rise : rises) {
        held.push_back(rise.heldUs);
    }
    EXPECT_EQ((std::vector<std::int64_t>{0, 2000, 2000, 4000, 4000, 6000, 6000, 6000, 6000}), held);
}

TEST(FaultProxy, NoiseLeavesThePulsesLineAloneAndKeepsTheClientsAnswersFromTheServer) {
    ProxiedReceiver receiver({.noisePerSecond = 200});
    ASSERT_TRUE(receiver.proxy);
    TelnetTestClient client(receiver.ProxyPort());
    ASSERT_TRUE(client.Negotiate());
    // The client refuses whatever it is offered, as a sound one does; the proxy keeps the refusals.
    for (std::uint8_t option : {1, 5, 24, 31, 200}) {
        client.Send(Bytes{255, 254, option});
    }
    // The proxy counts what it sends before the client reads it: a client held back on a busy machine may be
    // far behind, so it reads until it has at least as many notifications as the noise sent.
    ASSERT_TRUE(client.PumpUntil(
        [&] {
            const auto counts = receiver.proxy->Counts();
            return counts.noiseNotifications >= 20 && counts.noiseNegotiations >= 20 &&
                   client.notifications.size() >= static_cast<std::size_t>(counts.noiseNotifications);
        },
        60s));
    for (const auto& n : client.notifications) {
        EXPECT_EQ(0, n.state & 0x88) << "DCD low and unchanged in every notification: "
                                     << static_cast<int>(n.state);
    }
    EXPECT_TRUE(std::any_of(client.notifications.begin(), client.notifications.end(), [](const auto& n) {
        return (n.state & 0x07) != 0;
    })) << "the other lines change";
    // A pulse still comes through among the noise.
    receiver.session->TriggerSecond(kProxiedEdge);
    ASSERT_TRUE(client.PumpUntil([&] { return PulseChanges(client.notifications).size() >= 2; }, 60s));
    EXPECT_EQ((std::vector<std::uint8_t>{0xB8, 0x38}), PulseChanges(client.notifications));
    ASSERT_TRUE(client.SetBaud(9600));
    const std::string log = receiver.Log();
    for (const char* option : {"option 1\n", "option 5\n", "option 24\n", "option 31\n", "option 200\n"}) {
        EXPECT_EQ(std::string::npos, log.find(option)) << option << " reached the server:\n" << log;
    }
}

TEST(FaultProxy, GarblesWhatFollowsTheFirstQueryOnly) {
    ProxiedReceiver receiver({.garbleAnswerTo = "Ha", .garbleFor = 1500ms});
    ASSERT_TRUE(receiver.proxy);
    TelnetTestClient client(receiver.ProxyPort());
    ASSERT_TRUE(client.Negotiate());
    ASSERT_TRUE(client.SetBaud(9600));
    client.SendData(OncoreCommand("Ha", {0}));
    ASSERT_TRUE(client.PumpUntil([&] { return client.data.size() >= 154; }, 60s));
    EXPECT_EQ(std::string::npos, ToText(client.data).find("@@Ha")) << "the answer arrives as random bytes";
    EXPECT_EQ(154, receiver.proxy->Counts().garbledBytes);

    // Once the time is up, the same query is answered as it was sent.
    client.Pump(1600ms);
    client.data.clear();
    client.SendData(OncoreCommand("Ha", {0}));
    ASSERT_TRUE(client.PumpUntil([&] { return client.data.size() >= 154; }, 60s));
    const auto messages = DecodeOncore(client.data);
    ASSERT_EQ(1u, messages.size());
    EXPECT_EQ("Ha", messages[0].id);
}

} // namespace receiversim
