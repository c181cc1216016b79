// Where the tick handling hands the tick of each second it starts: the clock set (ClockSynchroniser), with
// no view between them; the tick handling's tests give it a fake.
#pragma once

struct PpsTick;

class IEdgeClockSet {
public:
    virtual ~IEdgeClockSet() = default;
    // The second of the tick the tick handling took (its edge, as the view read it once).
    virtual void SetFromEdge(const PpsTick& tick) = 0;
};
