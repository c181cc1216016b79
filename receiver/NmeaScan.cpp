/*
 * Reads numbers, characters and literals from a text through chained calls that share one read
 * position, one count of assigned values and one state. Calls must follow the order of the fields,
 * since each starts where the last success stopped. The first failure leaves Running for good, and
 * later calls then do nothing, so a target keeps its old value. Result turns the count and state
 * into the answer at the end of the chain.
 */
#include "receiver/NmeaScan.h"

#include "platform/base/WideRuntime.h"

#include <charconv>
#include <cstdio>
#include <string>
#include <system_error>

namespace {

bool IsDigit(char16_t c) {
    return c >= u'0' && c <= u'9';
}

// The double nearest the ASCII text of a number (sign, digits, point, exponent), as strtod gives it. Out of
// the double's range strtod's answer (infinity, or the nearest denormal or zero) is wanted, which
// from_chars does not give.
double ToDouble(const char* text, std::size_t size) {
    const char* begin = text;
    const char* end = text + size;
    // from_chars accepts a leading minus but not a plus, so the plus is stepped over here.
    if (begin < end && *begin == '+') {
        ++begin;
    }
    double value = 0;
    const auto result = std::from_chars(begin, end, value, std::chars_format::general);
    if (result.ec == std::errc{} && result.ptr == end) {
        return value;
    }
    // The text need not end in a zero, so this copy supplies the one wcstod needs.
    const std::u16string wide(text, text + size);
    return wcstod(wide.c_str(), nullptr);
}

} // namespace

bool NmeaScan::BeginConversion() {
    if (m_state != State::Running) {
        return false;
    }
    // At answers 0 at the end, which is not a space, so the loop cannot run past the text.
    while (IsNmeaSpace(At(0))) {
        ++m_in;
    }
    if (At(0) == 0) {
        m_state = State::InputEnded;
        return false;
    }
    return true;
}

NmeaScan& NmeaScan::Literal(char16_t unit) {
    if (m_state != State::Running) {
        return *this;
    }
    if (At(0) == 0) {
        m_state = State::InputEnded;
    } else if (At(0) != unit) {
        m_state = State::Mismatch;
    } else {
        ++m_in;
    }
    return *this;
}

// The sign counts toward the width. On "123519" with width 2 this reads 12 and leaves "3519" for
// the next call. On failure m_in stays put.
bool NmeaScan::ReadInteger(std::size_t width, std::uint64_t& value) {
    std::size_t i = 0;
    bool negative = false;
    if (i < width && (At(i) == u'+' || At(i) == u'-')) {
        negative = m_in[i++] == u'-';
    }
    bool digits = false;
    value = 0;
    for (; i < width && IsDigit(At(i)); ++i) {
        // Too many digits wrap modulo 2^64 without an error.
        value = value * 10 + static_cast<unsigned>(At(i) - u'0');
        digits = true;
    }
    if (!digits) {
        m_state = State::Mismatch;
        return false;
    }
    if (negative) {
        value = 0 - value;
    }
    m_in += i;
    return true;
}

NmeaScan& NmeaScan::Unsigned(unsigned* value, std::size_t width) {
    std::uint64_t read = 0;
    // A null target still moves past the digits but adds nothing to the count.
    if (BeginConversion() && ReadInteger(width, read) && value != nullptr) {
        *value = static_cast<unsigned>(read);
        ++m_assigned;
    }
    return *this;
}

NmeaScan& NmeaScan::Int(int* value) {
    std::uint64_t read = 0;
    if (BeginConversion() && ReadInteger(kNoWidth, read)) {
        *value = static_cast<int>(static_cast<unsigned>(read));
        ++m_assigned;
    }
    return *this;
}

NmeaScan& NmeaScan::Float(float* value, std::size_t width) {
    if (!BeginConversion()) {
        return *this;
    }
    // The number's ASCII text; a longer one than any field can hold goes through a copy of its own.
    char local[64];
    std::string spill;
    std::size_t size = 0;
    auto put = [&](char16_t c) {
        if (size < sizeof local) {
            local[size] = static_cast<char>(c);
        } else {
            // The 65th character moves the first 64 into the string; from then on the string holds
            // the whole number.
            if (spill.empty()) {
                spill.assign(local, size);
            }
            spill.push_back(static_cast<char>(c));
        }
        ++size;
    };
    std::size_t i = 0;
    if (i < width && (At(i) == u'+' || At(i) == u'-')) {
        put(m_in[i++]);
    }
    bool digits = false;
    for (; i < width && IsDigit(At(i)); ++i) {
        put(At(i));
        digits = true;
    }
    if (i < width && At(i) == u'.') {
        put(m_in[i++]);
        for (; i < width && IsDigit(At(i)); ++i) {
            put(At(i));
            digits = true;
        }
    }
    if (!digits) {
        m_state = State::Mismatch;
        return *this;
    }
    // The exponent is looked at ahead of i and taken only if a digit follows: "1.5e2" gives 150,
    // while "1.5e+" gives 1.5 and leaves "e+" unread.
    if (i < width && (At(i) == u'e' || At(i) == u'E')) {
        std::size_t j = i + 1;
        const bool sign = j < width && (At(j) == u'+' || At(j) == u'-');
        const std::size_t firstDigit = sign ? j + 1 : j;
        std::size_t k = firstDigit;
        while (k < width && IsDigit(At(k))) {
            ++k;
        }
        if (k > firstDigit) {
            put(u'e');
            for (; j < k; ++j) {
                put(At(j));
            }
            i = k;
        }
    }
    m_in += i;
    const char* text = spill.empty() ? local : spill.c_str();
    *value = static_cast<float>(ToDouble(text, size));
    ++m_assigned;
    return *this;
}

NmeaScan& NmeaScan::Char(char16_t* value) {
    if (m_state != State::Running) {
        return *this;
    }
    if (At(0) == 0) {
        m_state = State::InputEnded;
        return *this;
    }
    *value = At(0);
    ++m_in;
    ++m_assigned;
    return *this;
}

// With nothing assigned, a mismatch answers 0 and an ended text EOF; after one assignment both
// answer 1.
int NmeaScan::Result() const {
    return m_state == State::InputEnded && m_assigned == 0 ? EOF : m_assigned;
}
