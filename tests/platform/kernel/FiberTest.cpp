// Fibers: switching back and forth keeps each side's locals, a returning start routine goes back to the
// fiber that resumed it last, deep stacks and exceptions inside a fiber work (the sanitizers of the test
// build check the stack bookkeeping), and the refusals. Each case runs on a thread of its own, which it
// converts and converts back.
#include "platform/kernel/Fibers.h"

#include "platform/base/LastError.h"

#include <gtest/gtest.h>

#include <cstring>
#include <stdexcept>
#include <thread>
#include <vector>

namespace {

template <typename F>
void OnOwnThread(F body) {
    std::thread thread([&] {
        LPVOID self = ConvertThreadToFiber(nullptr);
        ASSERT_NE(self, nullptr);
        body(self);
        EXPECT_TRUE(ConvertFiberToThread());
    });
    thread.join();
}

struct PingPong {
    LPVOID main = nullptr;
    std::vector<int> trace;
};

void Ping(LPVOID data) {
    auto& game = *static_cast<PingPong*>(data);
    EXPECT_EQ(GetFiberData(), data);
    int local = 10;
    for (int round = 0; round < 3; ++round) {
        game.trace.push_back(local++);
        SwitchToFiber(game.main);
    }
    game.trace.push_back(-1);
}

int Deep(int depth) {
    volatile char block[4096];
    std::memset(const_cast<char*>(block), depth & 0x7F, sizeof block);
    return depth == 0 ? block[0] : Deep(depth - 1) + block[100];
}

void ThrowAndCatch(LPVOID data) {
    auto* caught = static_cast<int*>(data);
    for (int i = 0; i < 3; ++i) {
        try {
            throw std::runtime_error("inside");
        } catch (const std::runtime_error&) {
            ++*caught;
        }
    }
    *caught += Deep(100) > 0 ? 100 : 0;
}

} // namespace

TEST(Fiber, SwitchesKeepEachSidesLocalsAndAReturnGoesBackToTheResumer) {
    OnOwnThread([](LPVOID self) {
        PingPong game;
        game.main = self;
        LPVOID fiber = CreateFiber(0, Ping, &game);
        ASSERT_NE(fiber, nullptr);
        int mine = 0;
        while (!FiberHasEnded(fiber)) {
            ++mine;
            SwitchToFiber(fiber);
            EXPECT_EQ(GetCurrentFiber(), self);
        }
        EXPECT_EQ(mine, 4);
        EXPECT_EQ(game.trace, (std::vector<int>{10, 11, 12, -1}));
        SwitchToFiber(fiber); // an ended fiber is not entered again
        DeleteFiber(fiber);
    });
}

TEST(Fiber, DeepStacksAndExceptionsInsideAFiber) {
    OnOwnThread([](LPVOID) {
        int caught = 0;
        LPVOID fiber = CreateFiber(1u << 20, ThrowAndCatch, &caught);
        ASSERT_NE(fiber, nullptr);
        SwitchToFiber(fiber);
        EXPECT_TRUE(FiberHasEnded(fiber));
        EXPECT_EQ(caught, 103);
        DeleteFiber(fiber);
    });
}

TEST(Fiber, Refusals) {
    EXPECT_EQ(CreateFiber(0, nullptr, nullptr), nullptr);
    OnOwnThread([](LPVOID self) {
        EXPECT_TRUE(IsThreadAFiber());
        EXPECT_EQ(ConvertThreadToFiber(nullptr), nullptr);
        EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ALREADY_FIBER));
        DeleteFiber(self); // the running fiber stays
        EXPECT_EQ(GetCurrentFiber(), self);
    });
    std::thread([] {
        EXPECT_FALSE(IsThreadAFiber());
        EXPECT_FALSE(ConvertFiberToThread());
    }).join();
}
