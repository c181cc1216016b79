// doliva-receiver-sim: a simulated GPS timing receiver on a pseudo-terminal or an RFC 2217 port.
#include "tools/simulator/CaptureRecorder.h"
#include "tools/simulator/CommandLine.h"
#include "tools/simulator/PtyTransport.h"
#include "tools/simulator/Rfc2217Transport.h"

#include <csignal>
#include <cstdio>
#include <filesystem>
#include <iostream>

namespace {

receiversim::SimulatorLoop* g_loop = nullptr;

void OnSignal(int) {
    if (g_loop != nullptr) {
        g_loop->Stop();
    }
}

// The program of the tree or installation this simulator belongs to, for the hint that starts it.
std::string ProgramBesideThisOne() {
    std::error_code ec;
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (!ec) {
        for (const std::filesystem::path& candidate :
             {self.parent_path().parent_path().parent_path() / "app" / "doliva", self.parent_path() / "doliva"}) {
            if (std::filesystem::exists(candidate, ec)) {
                return candidate.lexically_normal().string();
            }
        }
    }
    return "doliva";
}

} // namespace

int main(int argc, char** argv) {
    using namespace receiversim;
    SimulatorConfig config;
    std::string error;
    if (!ParseCommandLine(std::vector<std::string>(argv + 1, argv + argc), config, error)) {
        std::cerr << "doliva-receiver-sim: " << error << "\n(--help lists the options)\n";
        return 2;
    }
    if (config.help) {
        std::cout << UsageText();
        return 0;
    }
    std::unique_ptr<ReceiverEngine> engine = MakeEngine(config, error);
    if (!engine) {
        std::cerr << "doliva-receiver-sim: " << error << "\n";
        return 1;
    }
    if (config.captureSeconds > 0) {
        const bool oncoreBinary = config.replayFile.empty() && config.protocol == "oncore" &&
                                  config.oncore.protocol == OncoreProtocol::Binary;
        RecordCapture(*engine, oncoreBinary ? OncoreEverySecondCommands(config.oncore.channels) : std::vector<Bytes>{},
                      config.captureSeconds, FloorSecond(std::chrono::system_clock::now()), std::cout);
        return std::cout ? 0 : 1;
    }
    std::unique_ptr<Transport> transport;
    if (config.session.transport == TransportKind::Pty) {
        transport = PtyTransport::Create(engine->Line(), error);
    } else {
        transport =
            Rfc2217Transport::Create(config.session.host, config.session.port, config.session.pps, error);
    }
    if (!transport) {
        std::cerr << "doliva-receiver-sim: " << error << "\n";
        return 1;
    }
    LoopOptions loopOptions = config.session.loop;
    if (!config.quiet) {
        loopOptions.log = [](const std::string& line) { std::fprintf(stderr, "%s\n", line.c_str()); };
    }
    SimulatorLoop loop(std::move(engine), std::move(transport), loopOptions);

    std::printf("%s\n", loop.Target().c_str());
    std::fflush(stdout);
    if (!config.quiet) {
        // On the simulated clock: the simulator's time is no time to set this machine's clock to (./dev run
        // with an address keeps the real clock, for a real receiver's server).
        std::fprintf(stderr, "connect the program on the simulated clock: DOLIVA_COM1=%s DOLIVA_CLOCK=simulated %s\n",
                     loop.Target().c_str(), ProgramBesideThisOne().c_str());
    }

    g_loop = &loop;
    struct sigaction action {};
    action.sa_handler = OnSignal;
    sigemptyset(&action.sa_mask);
    // A simulator started in the background by a script inherits SIGINT ignored, and keeps it so: Ctrl-C is
    // for the program in front, which must not lose its receiver before it has closed; the script ends the
    // simulator after it.
    struct sigaction inherited {};
    sigaction(SIGINT, nullptr, &inherited);
    if (inherited.sa_handler != SIG_IGN) {
        sigaction(SIGINT, &action, nullptr);
    }
    sigaction(SIGTERM, &action, nullptr);
    std::signal(SIGPIPE, SIG_IGN);
    loop.Run();
    g_loop = nullptr;
    return 0;
}
