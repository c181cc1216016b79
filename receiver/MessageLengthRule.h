// How long a message (or its payload) must be for its decoder's handler to read it: the one length rule of
// the Oncore and the UBX message tables.
#pragma once

enum class LengthRule : unsigned char {
    kExact,   // exactly the rule's length
    kAtLeast, // at least the rule's length
    kAny,     // any length: the handler reads nothing, or checks by a count of its own
};

// Whether a message of `length` units fits `rule` with its `ruleLength`.
constexpr bool FitsLengthRule(LengthRule rule, int ruleLength, int length) {
    switch (rule) {
    case LengthRule::kExact:
        return length == ruleLength;
    case LengthRule::kAtLeast:
        return length >= ruleLength;
    case LengthRule::kAny:
        return true;
    }
    return false;
}
