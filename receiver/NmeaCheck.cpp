/*
 * Decides whether an NMEA line is acceptable, by its checksum when it ends in "*hh" and by its
 * shape otherwise.
 */
#include "receiver/NmeaCheck.h"

#include <string_view>

namespace {

constexpr char16_t kNmeaHexDigits[] = u"0123456789ABCDEF";

} // namespace

bool CheckNmeaLine(const char16_t* units, std::size_t& length) {
    const std::size_t n = length;
    if (n < 3) {
        return false;
    }
    if (units[n - 3] == u'*') {
        unsigned sum = 0;
        for (std::size_t i = 1; i < n - 3; ++i) {
            sum ^= units[i];
        }
        // Units are 16 bits wide; the mask keeps both halves of the sum inside the 16-digit table.
        sum &= 0xFF;
        // A sum of 0x4A needs the units "4" and "A"; a lower-case "a" fails.
        const bool match =
            units[n - 2] == kNmeaHexDigits[sum >> 4] && units[n - 1] == kNmeaHexDigits[sum & 0x0F];
        length = n - 3;
        return match;
    }
    const std::u16string_view view(units, n);
    if (view.find(u'*') != std::u16string_view::npos) {
        return false;
    }
    return (view.starts_with(u"$GP") || view.starts_with(u"$P")) &&
           view.find(u',') != std::u16string_view::npos;
}

bool CheckNmeaLine(std::u16string& line) {
    std::size_t length = line.size();
    const bool passed = CheckNmeaLine(line.data(), length);
    line.resize(length);
    return passed;
}
