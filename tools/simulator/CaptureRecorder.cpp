/*
 * Turns an engine's output over simulated seconds into a capture stream without waiting for the
 * real seconds to pass. The Oncore request messages are built first and handed to RecordCapture,
 * which passes them to the engine as if a program had sent them, then steps the engine's clock a
 * second at a time. What the engine emits reaches the stream in that order, after the '#' lines.
 */
#include "tools/simulator/CaptureRecorder.h"

#include "tools/simulator/OncoreEngine.h"

#include <algorithm>
#include <cstdio>

namespace receiversim {

namespace {

// "@@", the id, the parameters, the checksum over id and parameters, CR LF.
Bytes OncoreCommand(const std::string& id, const Bytes& params) {
    // Three bytes follow the parameters: checksum, CR and LF. "Ea" with one parameter makes 4 + 1
    // + 3 = 8 bytes.
    Bytes out(4 + params.size() + 3);
    out[0] = out[1] = '@';
    out[2] = static_cast<std::uint8_t>(id[0]);
    out[3] = static_cast<std::uint8_t>(id[1]);
    std::copy(params.begin(), params.end(), out.begin() + 4);
    const std::size_t end = 4 + params.size();
    // The two '@' stay out of the checksum: for "Ea" with parameter 1 it is 0x45 ^ 0x61 ^ 0x01 =
    // 0x25.
    out[end] = XorOf(ByteSpan(out).subspan(2, end - 2));
    out[end + 1] = '\r';
    out[end + 2] = '\n';
    return out;
}

std::string IsoTime(UtcInstant instant) {
    const CalendarTime t = ToCalendar(instant);
    char text[32];
    std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02dZ", t.year, t.month, t.day, t.hour,
                  t.minute, t.second);
    return text;
}

void Write(std::ostream& out, const std::vector<Emission>& emissions) {
    for (const Emission& e : emissions) {
        out.write(reinterpret_cast<const char*>(e.bytes.data()), static_cast<std::streamsize>(e.bytes.size()));
    }
}

} // namespace

std::vector<Bytes> OncoreEverySecondCommands(int channels) {
    const std::string position = channels >= 12 ? "Ha" : channels >= 8 ? "Ea" : "Ba";
    const std::string traim = channels >= 12 ? "Hn" : channels >= 8 ? "En" : "Bn";
    std::vector<Bytes> commands{OncoreCommand(position, {1}), OncoreCommand("Bb", {1})};
    // The T-RAIM set-up: its first byte is the output rate (each second), the rest is left at zero.
    Bytes setup(channels >= 12 ? 1 : 15, 0);
    setup[0] = 1;
    commands.push_back(OncoreCommand(traim, setup));
    return commands;
}

void RecordCapture(ReceiverEngine& engine, const std::vector<Bytes>& commands, int seconds, UtcInstant start,
                   std::ostream& out) {
    out << "# Name: " << engine.Name() << ", the receiver simulator (doliva-receiver-sim --capture)\n"
        << "# Line: " << engine.Line().ToString() << ", " << engine.ProtocolState() << "\n"
        << "# Recorded: " << seconds << " simulated seconds from " << IsoTime(start) << "\n";
    // The commands are answered one second before `start`, so the answers come ahead of the first
    // simulated second.
    engine.SetClock(start - std::chrono::seconds(1));
    std::vector<Emission> answers;
    for (const Bytes& command : commands) {
        std::vector<Emission> answer = engine.OnReceived(ByteSpan(command));
        answers.insert(answers.end(), answer.begin(), answer.end());
    }
    Write(out, answers);
    // Three seconds run at start, start + 1 and start + 2.
    for (int second = 0; second < seconds; ++second) {
        Write(out, engine.OnSecond(start + std::chrono::seconds(second)));
    }
    out.flush();
}

} // namespace receiversim
