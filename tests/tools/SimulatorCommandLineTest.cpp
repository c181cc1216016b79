/*
 * Runs the command-line parser on argument lists held in memory and checks both of its results:
 * the filled config when it returns true, and the exact error text when it returns false. Each
 * parse gets a fresh config, so a value left by an earlier call cannot pass for one the parser
 * should have set.
 */
#include "tools/simulator/CommandLine.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using receiversim::ParseCommandLine;
using receiversim::SimulatorConfig;

// Options of each group, together: each lands where it belongs, and the Oncore's mode sets the line's rate
// only where none was given.
TEST(SimulatorCommandLine, OptionsOfEveryGroupLandInTheConfig) {
    SimulatorConfig config;
    std::string error;
    ASSERT_TRUE(ParseCommandLine(
        {"--protocol",  "oncore",   "--mode",   "loran",     "--parity",       "odd",   "--replay",
         "capture.log", "--format", "text",     "--rfc2217", "127.0.0.1:2217", "--pps", "cts",
         "--pulse",     "inverted", "--silent", "10:3",      "--capture",      "5",     "-q",
         "--pc-rate",   "-100",     "--zda-only"},
        config, error))
        << error;
    EXPECT_EQ(config.engine.line.parity, receiversim::Parity::Odd);
    EXPECT_EQ(config.replayFile, "capture.log");
    EXPECT_EQ(config.replayFormat, receiversim::CaptureFormat::Text);
    // The port is the part after the colon; the error table below shows that an address without
    // one is refused.
    EXPECT_EQ(config.session.port, 2217);
    EXPECT_EQ(config.session.pps, receiversim::PpsLine::Cts);
    EXPECT_EQ(config.session.loop.pulse, receiversim::PulseMode::Inverted);
    // "10:3" is split at the colon: the first number goes to silentEvery, the second to silentFor.
    EXPECT_EQ(config.session.loop.silentEvery, 10);
    EXPECT_EQ(config.session.loop.silentFor, 3);
    EXPECT_EQ(config.captureSeconds, 5);
    // "-100" starts with a dash like an option, yet it has to be read as the value of --pc-rate.
    EXPECT_EQ(config.engine.pcFastPerSecond, std::chrono::microseconds(-100));
    EXPECT_TRUE(config.engine.nmeaZdaOnly);
    EXPECT_TRUE(config.quiet);
    EXPECT_EQ(config.oncore.protocol, receiversim::OncoreProtocol::Loran);

    SimulatorConfig loran;
    ASSERT_TRUE(ParseCommandLine({"--mode", "loran"}, loran, error)) << error;
    EXPECT_EQ(loran.engine.line.baud, 1200u);
    SimulatorConfig given;
    // The rate stands before the mode on purpose: a parser that applied the mode's own rate on
    // reading it would overwrite 19200.
    ASSERT_TRUE(ParseCommandLine({"--rate", "19200", "--mode", "nmea"}, given, error)) << error;
    EXPECT_EQ(given.engine.line.baud, 19200u);
    SimulatorConfig rateChange;
    ASSERT_TRUE(ParseCommandLine({"--pc-rate-after", "30:-180"}, rateChange, error)) << error;
    EXPECT_EQ(rateChange.engine.pcRateChange.afterSeconds, 30);
    EXPECT_EQ(rateChange.engine.pcRateChange.fastPerSecond, std::chrono::microseconds(-180));
    // With two fields the third stays 0. Writing that 0 out, as in "30:300:0", is an error in the
    // table below.
    EXPECT_EQ(rateChange.engine.pcRateChange.overSeconds, 0);
    SimulatorConfig ramp;
    ASSERT_TRUE(ParseCommandLine({"--pc-rate-after", "30:300:60"}, ramp, error)) << error;
    EXPECT_EQ(ramp.engine.pcRateChange.overSeconds, 60);
}

// A wrong command line names the option, also once its value has been read.
TEST(SimulatorCommandLine, ErrorsNameTheOption) {
    // Each row pairs the arguments with the whole message expected. The message quotes the value
    // as it was typed, even if one field of it is at fault, as in "30:-6000". The last row puts a
    // good option first, to show that parsing goes on to the bad one.
    const struct {
        std::vector<std::string> args;
        const char* error;
    } cases[] = {
        {{"--channels", "7"}, "bad value for --channels: 7"},
        {{"--parity", "often"}, "bad value for --parity: often"},
        {{"--format", "xml"}, "bad value for --format: xml"},
        {{"--rfc2217", "host"}, "bad value for --rfc2217: host"},
        {{"--mute", "3:3"}, "bad value for --mute: 3:3"},
        {{"--pc-rate", "6000"}, "bad value for --pc-rate: 6000"},
        {{"--pc-rate-after", "30:-6000"}, "bad value for --pc-rate-after: 30:-6000"},
        {{"--pc-rate-after", "30:300:0"}, "bad value for --pc-rate-after: 30:300:0"},
        {{"--seconds-at", ""}, "bad value for --seconds-at: "},
        {{"--pulse"}, "--pulse needs a value"},
        {{"--pty", "--bogus"}, "unknown option: --bogus"},
    };
    for (const auto& c : cases) {
        SimulatorConfig config;
        std::string error;
        EXPECT_FALSE(ParseCommandLine(c.args, config, error)) << c.error;
        EXPECT_EQ(error, c.error);
    }
}

} // namespace
