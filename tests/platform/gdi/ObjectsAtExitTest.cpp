// Drawing objects held by static objects are deleted while the process ends, in whatever order the exit
// handlers run: a holder made before the first drawing object must still find the handle table. The case
// runs in a fresh child (this binary again, on one test), where no drawing object exists before its holder.
#include "platform/gdi/Gdi.h"
#include "support/ChildProcess.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <string>

namespace {

constexpr char kExitChildVariable[] = "DOLIVA_GDI_EXIT_CHILD";

// Deletes its brush when the exit handlers destroy it.
struct StaticBrushHolder {
    HBRUSH brush = nullptr;
    ~StaticBrushHolder() {
        if (brush && !DeleteObject(brush)) {
            std::abort();
        }
    }
};

} // namespace

TEST(GdiObjectsAtExit, StaticHolderMadeFirstDeletesItsObjectAtExit) {
    if (std::getenv(kExitChildVariable)) {
        GTEST_SKIP() << "the child runs its own case only";
    }
    testsupport::ChildProcess child({"/proc/self/exe", "--gtest_filter=GdiObjectsAtExitChild.*"},
                                    {std::string(kExitChildVariable) + "=1"},
                                    testsupport::ScratchDir() / "gdi-objects-at-exit");
    ASSERT_TRUE(child.Started());
    EXPECT_EQ(child.Wait(std::chrono::seconds(60)), 0) << child.Stdout() << child.Stderr();
    EXPECT_NE(child.Stdout().find("[  PASSED  ] 1 test"), std::string::npos) << child.Stdout();
}

TEST(GdiObjectsAtExitChild, HolderBeforeFirstObject) {
    if (!std::getenv(kExitChildVariable)) {
        GTEST_SKIP() << "runs as the child of GdiObjectsAtExit";
    }
    // The holder's destructor is registered before anything in the drawing layer is made.
    static StaticBrushHolder holder;
    holder.brush = CreateSolidBrush(RGB(1, 2, 3));
    ASSERT_NE(holder.brush, nullptr);
}
