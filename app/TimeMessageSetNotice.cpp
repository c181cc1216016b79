/*
 * Words the notices about setting the clock from time messages and holds back repeats. Each method
 * reports how one second went, and flags remember what has been said. A set that runs clears the
 * flags of both refusals, so later trouble is told afresh.
 */
#include "app/TimeMessageSetNotice.h"

void TimeMessageSetNotice::SetRan(int delayMs) {
    m_unknownSeconds = 0;
    m_startOffSaid = false;
    if (m_unknownSaid) {
        m_unknownSaid = false;
        m_say(u"the start of each second's data is seen again - the clock is set from the time messages");
    }
    // Nothing clears this flag: the long warning comes once per object, with the first set's
    // delay, and a delay changed later is not told.
    if (m_setSaid) {
        return;
    }
    m_setSaid = true;
    CString text;
    text.Format(
        u"WARNING: the clock is set from the GPS receiver's time messages alone, without a 1PPS edge: "
        u"each set takes the second from when the receiver began to send that second's data, so it is "
        u"late by the receiver's delay in sending it (some 10 to 500 ms by receiver) less the %d ms "
        u"allowed for (\"Time message delay\" in Set PC Clock, the setting Time Sync\\Time Sync Message "
        u"Delay Msec), within 3 ms more - set that to the receiver's delay, or wire its 1PPS",
        delayMs);
    m_say(text);
}

void TimeMessageSetNotice::SecondUnknown() {
    // Seconds 1 and 2 only count and the third speaks; after that the count rests until SetRan
    // puts it back to 0.
    if (m_unknownSaid || ++m_unknownSeconds < kUnknownSecondsToSay) {
        return;
    }
    m_unknownSaid = true;
    m_say(u"ERROR: the GPS receiver's data comes with no quiet line between its seconds, or its seconds' data "
          u"does not begin a second apart, so when a second's data began cannot be told - the clock is not "
          u"set from its time messages until it can");
}

void TimeMessageSetNotice::StartOff(std::int64_t offNs) {
    if (std::exchange(m_startOffSaid, true)) {
        return;
    }
    // Whole milliseconds without the sign, the rest cut off: -2,500,000 ns reads as "2 ms
    // earlier".
    const std::int64_t offMs = (offNs < 0 ? -offNs : offNs) / 1'000'000;
    CString text;
    text.Format(
        u"WARNING: the GPS receiver's data of a second began %lld ms %s than its seconds' data has lately "
        u"begun (read late on a busy machine, or the receiver held up) - the clock is not set from that "
        u"second, nor from those after it until one begins in step again",
        static_cast<long long>(offMs), offNs < 0 ? u"earlier" : u"later");
    m_say(text);
}
