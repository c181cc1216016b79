#include "receiver/PpsTickMailbox.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace {

PpsTick TickNumber(std::int64_t n) {
    PpsTick tick;
    tick.utcMs = 1'700'000'000'000 + n;
    tick.edgeCounter = n;
    tick.stampShared = n % 2 != 0;
    tick.inMessage = n % 3 != 0;
    tick.gapNs = n * 7;
    tick.lowNs = -n;
    tick.lineLoad = static_cast<int>(n % 1000);
    tick.dataMark = static_cast<std::uint64_t>(n) * 3;
    return tick;
}

bool IsTickNumber(const PpsTick& tick, std::int64_t n) {
    const PpsTick want = TickNumber(n);
    return tick.utcMs == want.utcMs && tick.edgeCounter == want.edgeCounter &&
           tick.stampShared == want.stampShared && tick.inMessage == want.inMessage &&
           tick.gapNs == want.gapNs && tick.lowNs == want.lowNs && tick.lineLoad == want.lineLoad &&
           tick.dataMark == want.dataMark;
}

// A reader beside a writer that posts without pause (each tick let through at once) sees every tick whole,
// never one field of a tick beside another of the next (its number among them: tick n is the nth posted),
// and never an older tick after a newer.
TEST(PpsTickMailbox, AReaderSeesEachTickWholeWhileTheWriterGoesOn) {
    PpsTickMailbox mailbox;
    mailbox.EndHold();
    ASSERT_TRUE(mailbox.Post(TickNumber(1)));
    constexpr std::int64_t kTicks = 200'000;
    std::atomic<bool> done{false};
    std::thread writer([&] {
        for (std::int64_t n = 2; n <= kTicks; ++n) {
            mailbox.EndHold();
            mailbox.Post(TickNumber(n));
        }
        done = true;
    });
    std::int64_t last = 0;
    int torn = 0, backwards = 0;
    while (!done.load()) {
        const PpsTick tick = mailbox.Latest();
        const bool whole = IsTickNumber(tick, tick.edgeCounter) &&
                           tick.sequence == static_cast<std::uint64_t>(tick.edgeCounter);
        torn += whole ? 0 : 1;
        backwards += tick.edgeCounter < last ? 1 : 0;
        last = tick.edgeCounter;
    }
    writer.join();
    EXPECT_EQ(torn, 0);
    EXPECT_EQ(backwards, 0);
    EXPECT_TRUE(IsTickNumber(mailbox.Latest(), kTicks));
}

// The mailbox takes a tick only once the view is ready for it, and then no other until the view has handled
// it: a tick meanwhile is dropped, not put in its place. The data mark holds back what came after the edge
// only while the tick waits; the fields the view reads stay those of the last tick, as before the first
// they are the defaults.
TEST(PpsTickMailbox, ATickWaitsForTheViewAndHoldsTheDataAfterItsEdge) {
    PpsTickMailbox mailbox;
    EXPECT_EQ(mailbox.Latest().gapNs, -1);
    EXPECT_EQ(mailbox.Latest().lineLoad, -1);
    EXPECT_EQ(mailbox.WaitingDataMark(), kNoTickWaiting);
    EXPECT_FALSE(mailbox.Post(TickNumber(4))) << "the view is not ready yet";
    EXPECT_EQ(mailbox.Latest().sequence, 0u);

    mailbox.EndHold();
    EXPECT_TRUE(mailbox.Post(TickNumber(5)));
    EXPECT_EQ(mailbox.WaitingDataMark(), 15u);
    EXPECT_FALSE(mailbox.Post(TickNumber(6))) << "the tick before waits for the view";
    EXPECT_TRUE(IsTickNumber(mailbox.Latest(), 5));
    mailbox.EndHold();
    EXPECT_EQ(mailbox.WaitingDataMark(), kNoTickWaiting);
    EXPECT_TRUE(IsTickNumber(mailbox.Latest(), 5));

    EXPECT_TRUE(mailbox.Post(TickNumber(6)));
    mailbox.Reset();
    EXPECT_EQ(mailbox.WaitingDataMark(), kNoTickWaiting);
    EXPECT_EQ(mailbox.Latest().edgeCounter, 0);
    EXPECT_FALSE(mailbox.Post(TickNumber(7))) << "shut again until the view opens it";
}

// Each tick is numbered as it is posted, from 1, whatever it carries; 0 is no tick, as after a reset, and
// the numbers then begin again.
TEST(PpsTickMailbox, TicksAreNumberedAsPosted) {
    PpsTickMailbox mailbox;
    EXPECT_EQ(mailbox.Latest().sequence, 0u);
    mailbox.EndHold();
    mailbox.Post(TickNumber(9));
    EXPECT_EQ(mailbox.Latest().sequence, 1u);
    mailbox.EndHold();
    mailbox.Post(TickNumber(9));
    EXPECT_EQ(mailbox.Latest().sequence, 2u) << "the same data posted again is another tick";
    mailbox.Reset();
    EXPECT_EQ(mailbox.Latest().sequence, 0u);
    mailbox.EndHold();
    mailbox.Post(TickNumber(3));
    EXPECT_EQ(mailbox.Latest().sequence, 1u);
}

} // namespace
