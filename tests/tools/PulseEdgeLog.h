// The changes of the simulator's 1PPS line as its loop made them, each with when it was due: a test judges the
// pulse's timing by what the loop meant, which a busy machine cannot change, where the times its client sees
// on the line also carry how long the loop was held back (and a client reading late sees changes together).
#pragma once

#include "tools/simulator/SimulatorLoop.h"

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <vector>

namespace simtest {

class PulseEdgeLog {
public:
    // For LoopOptions::edgeSent; a level set again (the line's idle level at the start) is no change.
    std::function<void(const receiversim::PulseEdge&)> Recorder() {
        return [this](const receiversim::PulseEdge& edge) {
            std::lock_guard lock(m_mutex);
            if (m_edges.empty() || m_edges.back().high != edge.high) {
                m_edges.push_back(edge);
                m_added.notify_all();
            }
        };
    }

    // The changes so far, once there are at least `count` (the loop notes each after sending it, so a client
    // may see one first); fewer after a minute.
    std::vector<receiversim::PulseEdge> Changes(std::size_t count = 0) {
        std::unique_lock lock(m_mutex);
        m_added.wait_for(lock, std::chrono::seconds(60), [&] { return m_edges.size() >= count; });
        return m_edges;
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_added;
    std::vector<receiversim::PulseEdge> m_edges;
};

} // namespace simtest
