// The receiver's work on its fiber: work that throws ends and lets the next run, and work that runs on the
// thread for want of a stack never has the next started inside it.
#include "app/ReceiverWork.h"

#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <stdexcept>
#include <string>

TEST(ReceiverWork, WorkThatThrowsEndsAndTheNextRuns) {
    for (const SIZE_T stack : {ReceiverWork::kWorkStack, std::numeric_limits<SIZE_T>::max() / 2}) {
        SCOPED_TRACE(stack == ReceiverWork::kWorkStack ? "on a fiber" : "on the thread, no stack to be had");
        ReceiverWork work([](DWORD) {}, stack);
        std::string order;
        testing::internal::CaptureStderr();
        work.Run([&] {
            order += "a";
            throw std::runtime_error("the port went away");
        });
        work.Run([&] { order += "b"; });
        EXPECT_EQ(order, "ab");
        EXPECT_NE(testing::internal::GetCapturedStderr().find("the port went away"), std::string::npos);
        EXPECT_FALSE(work.Busy());
    }
}

// Work that runs on the thread lets messages through while it waits; one that hands over more work (a second
// set-up) has it queued and run after, never inside the first.
TEST(ReceiverWork, WorkOnTheThreadRunsWhatItHandsOverAfterItself) {
    ReceiverWork work([](DWORD) {}, std::numeric_limits<SIZE_T>::max() / 2);
    std::string order;
    work.Run([&] {
        order += "[first";
        work.Run([&] { order += "[second]"; });
        EXPECT_TRUE(work.Busy());
        order += "]";
    });
    EXPECT_EQ(order, "[first][second]");
    EXPECT_FALSE(work.Busy());
}
