// What the user hears of sets made from the receiver's time messages alone (no 1PPS edge): such a set is
// late by the receiver's own delay in sending its second's data, which the program cannot see, so the first
// one says how far it may be off and the setting that corrects it; and sets due when the start of their
// second's data is unknown (a line that never falls quiet between seconds) are refused and said, once until
// one runs again. One such second alone is the first after the port opened, or a stall: not said. A second
// whose data began far from where the last seconds' data began sets nothing either: said once a run of them.
#pragma once

#include "platform/base/CString.h"

#include <cstdint>
#include <functional>
#include <utility>

class TimeMessageSetNotice {
public:
    using Sink = std::function<void(const CString& text)>;

    explicit TimeMessageSetNotice(Sink say) : m_say(std::move(say)) {}

    // A set from a time message alone ran, `delayMs` of the receiver's delay allowed for.
    void SetRan(int delayMs);
    // One was due, but when its second's data began is unknown.
    void SecondUnknown();
    // One was due, but its second's data began `offNs` after where the last seconds' data began (negative:
    // before).
    void StartOff(std::int64_t offNs);

    // Seconds in a row with no known start before that is said.
    static constexpr int kUnknownSecondsToSay = 3;

private:
    Sink m_say;
    bool m_setSaid = false;
    int m_unknownSeconds = 0;
    bool m_unknownSaid = false;
    bool m_startOffSaid = false;
};
