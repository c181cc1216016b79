// Work that a waiting thread may do itself instead of being woken by the thread that does it: an object whose
// signal comes from such work (the event of a request pending on a serial port) names its driver, and a wait
// on that object polls the driver's descriptors beside its own and runs the driver's turns while it waits.
// One thread woken per event where two would be: the worker's and then the waiter's.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

struct pollfd;

class WaitDriver {
public:
    virtual ~WaitDriver() = default;

    // Called by a wait before each poll, outside every lock of the kernel layer: runs the work that is due
    // (which may signal the objects waited on: the poll then ends at once) and appends the descriptors to
    // poll; `deadlineNs` (monotonic) gets when the next turn is due, or stays -1. Answers false when the
    // caller may not drive now: it then waits as usual. `state` is the driver's own word for this wait,
    // 0 at first.
    virtual bool Prepare(std::vector<pollfd>& fds, std::int64_t* deadlineNs, int& state) = 0;
    // After that poll (ended by a descriptor, the time-out or a signal), with the descriptors Prepare added.
    virtual void Polled(const pollfd* fds, std::size_t count, int& state) = 0;
    // The wait ends: once for every wait that called Prepare, outside every lock of the kernel layer.
    virtual void WaitEnded(int& state) = 0;
};
