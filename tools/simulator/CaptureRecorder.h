// A receiver's output over simulated seconds, written as a capture file ('#' comment lines, then the bytes),
// as the shared receiver captures are: for decoding and streaming benchmarks on a machine without them. The
// seconds pass at once; no connection is made.
#pragma once

#include "tools/simulator/ReceiverEngine.h"

#include <ostream>
#include <string>
#include <vector>

namespace receiversim {

// What a program sends an Oncore in its binary protocol to have its channel count's position, visible
// satellites and T-RAIM status messages each second ("@@Ea", "@@Bb", "@@En" for 8 channels).
std::vector<Bytes> OncoreEverySecondCommands(int channels);

// Hands the engine the commands (its answers go into the capture too), then runs `seconds` seconds from
// `start` and writes the comment lines and every byte the engine sent.
void RecordCapture(ReceiverEngine& engine, const std::vector<Bytes>& commands, int seconds, UtcInstant start,
                   std::ostream& out);

} // namespace receiversim
