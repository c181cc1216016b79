// Formatting cost of the program's typical texts: the time-stamped log line, a coordinate and a double shown
// for round-tripping.
#include "platform/base/WideFormat.h"
#include "platform/base/WideRuntime.h"

#include <benchmark/benchmark.h>

#include <string>

namespace {

void LogLine(benchmark::State& state) {
    std::u16string out;
    unsigned ms = 0;
    for (auto _ : state) {
        // Clearing keeps the string's capacity, so after the first passes the loop times the
        // formatting and not the growth of the buffer.
        out.clear();
        AppendFormat(out, u"%04u%02u%02u,%02u%02u%02u.%03u,%i", 2025u, 1u, 31u, 23u, 59u, 59u, ms, -12345);
        // Runs from 0 to 999 and back to 0, so %03u gives three digits at every pass and the text
        // stays 26 characters long.
        ms = (ms + 1) % 1000;
        benchmark::DoNotOptimize(out.data());
    }
}
BENCHMARK(LogLine);

void LogLineIntoBuffer(benchmark::State& state) {
    char16_t buffer[64];
    for (auto _ : state) {
        int n = swprintf(buffer, 64, u"%04u%02u%02u,%02u%02u%02u.%03u,%i", 2025u, 1u, 31u, 23u, 59u, 59u, 7u,
                         -12345);
        benchmark::DoNotOptimize(n);
        benchmark::DoNotOptimize(buffer);
    }
}
BENCHMARK(LogLineIntoBuffer);

// A receiver's position record: a dozen small numbers, a few with decimals and in hex.
void PositionRecord(benchmark::State& state) {
    std::u16string out;
    unsigned second = 0;
    for (auto _ : state) {
        out.clear();
        AppendFormat(out, u"%#10.8e, %#10.8e, %4.2f, %4.2f, %4.2f, %3.1f, %s, %3.1f, %u, %u", 1.9e8, 4.3e7,
                     52.17, 9.25, 0.12, 181.5, u"PDOP", 2.1, 9u, 8u);
        for (unsigned k = 0; k < 8; ++k) {
            // With k at 0 and second at 59 this adds ", 3, 8, 43, 0xa2", as 59 % 7 is 3.
            AppendFormat(out, u", %u, %u, %u, 0x%02x", k + 3, 8u, 40u + second % 7, 0xA2u);
        }
        second = (second + 1) % 60;
        benchmark::DoNotOptimize(out.data());
    }
}
BENCHMARK(PositionRecord);

void Coordinate(benchmark::State& state) {
    std::u16string out;
    double value = 51.123456789;
    for (auto _ : state) {
        out.clear();
        // The text outgrows both widths, so neither pads: the first number gives 51.1234568, 10
        // characters against 9, the second 19 against 18.
        AppendFormat(out, u"%9.7f\u00B0 %018.16f", value, value);
        benchmark::DoNotOptimize(out.data());
    }
}
BENCHMARK(Coordinate);

void RoundTripDouble(benchmark::State& state) {
    std::u16string out;
    double value = 0.1;
    for (auto _ : state) {
        out.clear();
        AppendFormat(out, u"%.15g", value);
        // A new value at each pass keeps the digits changing, so the cost is not that of one
        // number alone.
        value += 1e-7;
        benchmark::DoNotOptimize(out.data());
    }
}
BENCHMARK(RoundTripDouble);

} // namespace
