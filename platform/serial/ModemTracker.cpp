#include "platform/serial/ModemTracker.h"

#include "platform/kernel/Ticks.h"

namespace doliva::serial {

namespace {

struct LineInfo {
    DWORD levelBit;
    DWORD eventBit;
    ModemLineStamp ModemEdgeStamp::*stamp;
};

constexpr std::array<LineInfo, 4> kLines{{
    {MS_RLSD_ON, EV_RLSD, &ModemEdgeStamp::dcd},
    {MS_CTS_ON, EV_CTS, &ModemEdgeStamp::cts},
    {MS_DSR_ON, EV_DSR, &ModemEdgeStamp::dsr},
    {MS_RING_ON, EV_RING, &ModemEdgeStamp::ring},
}};

} // namespace

void StampModemSample(ModemSample& sample) {
    LARGE_INTEGER counter{};
    QueryPerformanceCounter(&counter);
    sample.counter = counter.QuadPart;
    sample.stamp = CurrentUtc();
}

void ModemTracker::Rebase(const ModemSample& sample) {
    levels_ = sample.levels;
    haveCounts_ = sample.haveCounts;
    counts_ = sample.counts;
    for (const LineInfo& line : kLines) {
        (stamp_.*line.stamp).level = (sample.levels & line.levelBit) != 0;
    }
}

DWORD ModemTracker::Apply(const ModemSample& sample, ULONGLONG bytesBefore, LONGLONG lastDataCounter) {
    DWORD events = 0;
    for (std::size_t i = 0; i < kLines.size(); ++i) {
        const LineInfo& line = kLines[i];
        const bool was = (levels_ & line.levelBit) != 0;
        const bool now = (sample.levels & line.levelBit) != 0;
        std::uint32_t transitions = 0;
        if (sample.haveCounts && haveCounts_) {
            transitions = sample.counts[i] - counts_[i];
        }
        if (transitions == 0 && was != now) {
            transitions = 1;
        }
        if (transitions == 0) {
            continue;
        }
        // Transitions alternate, starting from the level seen last: from low the odd ones rise.
        const std::uint32_t rises = was ? transitions / 2 : (transitions + 1) / 2;
        ModemLineStamp& stamp = stamp_.*line.stamp;
        stamp.lastChange = sample.stamp;
        stamp.changes += transitions;
        stamp.level = now;
        if (rises > 0) {
            // One rise stamped on its own soon after a pulse's rise, stamped on its own too, is its bounce;
            // several in one sample might be whole pulses read late, so each counts. A rise read together
            // with the pulse's rise, no byte between them, is its bounce as well: the pulse's stamp is then
            // as good as the bounce's, which came in the same read behind it.
            ModemPulseRise& pulse = stamp.pulseRise;
            const bool sameRead = rises == 1 && stamp.pulseRises > 0 && sample.counter == pulse.counter &&
                                  bytesBefore == pulse.bytesBefore;
            const bool bounce =
                sameRead || (rises == 1 && !sample.stampShared && stamp.pulseRises > 0 &&
                             !pulse.stampShared && sample.counter - pulse.counter < kModemBounceCounts);
            if (sameRead) {
                pulse.stampShared = pulse.stampShared && sample.stampShared;
            }
            if (!bounce) {
                stamp.pulseRises += rises;
                stamp.pulseRise = {sample.stamp,
                                   sample.counter,
                                   sample.stampShared,
                                   bytesBefore,
                                   was ? sample.counter : stamp.lastFallCounter,
                                   was ? sample.stampShared : stamp.lastFallStampShared,
                                   lastDataCounter};
            }
            stamp.lastRise = sample.stamp;
            stamp.lastRiseCounter = sample.counter;
            stamp.lastRiseStampShared = sample.stampShared;
            stamp.bytesBeforeLastRise = bytesBefore;
            stamp.rises += rises;
            stamp.lastWasPulse = !now;
        }
        if (rises < transitions) {
            stamp.lastFallCounter = sample.counter;
            stamp.lastFallStampShared = sample.stampShared;
        }
        events |= line.eventBit;
    }
    levels_ = sample.levels;
    if (sample.haveCounts) {
        counts_ = sample.counts;
    }
    haveCounts_ = sample.haveCounts;
    return events;
}

} // namespace doliva::serial
