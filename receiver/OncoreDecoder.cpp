#include "receiver/OncoreDecoder.h"

#include "platform/base/TimeConversions.h"
#include "receiver/CallDepth.h"

#include <cstddef>
#include <iterator>
#include <string_view>
#include <utility>

OncoreDecoder::Handler OncoreDecoder::HandlerOf(OncoreHandler name) {
    using H = OncoreHandler;
    // The member each handler of the message table names, in the order of the names.
    static constexpr struct {
        OncoreHandler name;
        Handler handler;
    } kHandlers[] = {
        {H::kNone, nullptr},
        {H::kNothing, &OncoreDecoder::DecodeNothing},
        {H::kBa, &OncoreDecoder::DecodeBa},
        {H::kEa, &OncoreDecoder::DecodeEa},
        {H::kHa, &OncoreDecoder::DecodeHa},
        {H::kHb, &OncoreDecoder::DecodeHb},
        {H::kHr, &OncoreDecoder::DecodeHr},
        {H::kBo, &OncoreDecoder::DecodeBo},
        {H::kBj, &OncoreDecoder::DecodeBj},
        {H::kGj, &OncoreDecoder::DecodeGj},
        {H::kBnEn, &OncoreDecoder::DecodeBnEn},
        {H::kHn, &OncoreDecoder::DecodeHn},
        {H::kBkEk, &OncoreDecoder::DecodeBkEk},
        {H::kCk, &OncoreDecoder::DecodeCk},
        {H::kBb, &OncoreDecoder::DecodeBb},
        {H::kBd, &OncoreDecoder::DecodeBd},
        {H::kBfCc, &OncoreDecoder::DecodeBfCc},
        {H::kCb, &OncoreDecoder::DecodeCb},
        {H::kCe, &OncoreDecoder::DecodeCe},
        {H::kBgEg, &OncoreDecoder::DecodeBgEg},
        {H::kEq, &OncoreDecoder::DecodeEq},
        {H::kSa, &OncoreDecoder::DecodeSa},
        {H::kTk, &OncoreDecoder::DecodeTk},
        {H::kTr, &OncoreDecoder::DecodeTr},
        {H::kCj, &OncoreDecoder::DecodeCj},
        {H::kEcho, &OncoreDecoder::DecodeEcho},
        {H::kCa, &OncoreDecoder::DecodeCa},
        {H::kFa, &OncoreDecoder::DecodeFa},
        {H::kIa, &OncoreDecoder::DecodeIa},
    };
    // Looked up by the name's value: every name has its row, at that place.
    static_assert([] {
        for (std::size_t row = 0; row < std::size(kHandlers); ++row) {
            if (static_cast<std::size_t>(kHandlers[row].name) != row) {
                return false;
            }
        }
        return std::size(kHandlers) == static_cast<std::size_t>(H::kCount);
    }());
    return kHandlers[static_cast<std::size_t>(name)].handler;
}

CString OncoreDecoder::DecodeOncoreMessage(const CString& message) {
    CString text;
    DecodeOncoreMessage(message, text);
    return text;
}

void OncoreDecoder::DecodeOncoreMessage(const CString& message, CString& text) {
    text.Empty();
    if (message.GetLength() < 4 || message[0] != u'@' || message[1] != u'@') {
        return;
    }
    m_view.WriteBinaryLogMessage(message);

    // A call made while another runs gets a record of its own.
    CString nestedRecord;
    const CallDepth call(m_depth);
    CString& record = call.Outermost() ? m_record : nestedRecord;
    record.Empty();

    Texts texts{text, record};
    texts.wanted = WantsRecord();
    texts.text.Assign(std::u16string_view(message.str()).substr(0, 4));
    texts.text += u' ';
    const OncoreMessageKind* kind = FindOncoreMessage(message[2], message[3]);
    if (kind != nullptr && kind->handler != OncoreHandler::kNone) {
        // A message that is not as long as its id says is not taken: its fields are not where they belong.
        if (kind->TakesLength(message.GetLength())) {
            Decode(*kind, OncoreMessage(message), texts);
        } else if (kind->lengthError != nullptr) {
            text.Assign(kind->lengthError);
            return;
        }
    }

    if (!texts.wanted) {
        // Nobody reads it: the id alone says the message was taken, which is all the waits for an answer
        // ask (and it is short enough to need no allocation).
        texts.text.Delete(4, texts.text.GetLength() - 4);
    } else if (texts.text.GetLength() == 5) {
        texts.text.Append(u"...");
    }
    texts.text += u'\n';
    m_view.WritePvtLogLine(texts.record);
}

void OncoreDecoder::Decode(const OncoreMessageKind& kind, const OncoreMessage& m, Texts& t) {
    const bool idWindowReads =
        m_view.HasRxIdDialog() &&
        (kind.rxIdWindow == RxIdWindowUse::kAddsText ||
         (kind.rxIdWindow == RxIdWindowUse::kAddsTraimStatusOnce && m_decoded.showTraimStatusOnce));
    t.wanted = t.wanted || idWindowReads;
    if (kind.rxIdWindow == RxIdWindowUse::kReplacesText && m_view.HasRxIdDialog()) {
        m_view.RxIdSetText(m.Text());
    }
    (this->*HandlerOf(kind.handler))(m, t);
    switch (kind.rxIdWindow) {
    case RxIdWindowUse::kAddsText:
        if (m_view.HasRxIdDialog()) {
            m_view.RxIdAddText(t.text);
        }
        break;
    case RxIdWindowUse::kAddsTraimStatusOnce:
        if (m_decoded.showTraimStatusOnce && m_view.HasRxIdDialog()) {
            m_decoded.showTraimStatusOnce = FALSE;
            m_view.RxIdAddText(t.text);
        }
        break;
    default: // the window has been given what it gets, or gets nothing
        break;
    }
}

namespace {

// Whether two receiver times are the same instant within a couple of minutes, whole GPS week eras apart
// or not (the time carried from the last message has been through the week-rollover check, a message's own
// fields not yet).
bool NearSameInstant(__time64_t a, __time64_t b) {
    constexpr __time64_t kEra = 1024LL * 7 * 86400;
    constexpr __time64_t kNear = 120;
    const __time64_t d = ((a - b) % kEra + kEra) % kEra;
    return d <= kNear || d >= kEra - kNear;
}

// The zone bias (minutes) to take a message's time fields back to UTC with. When the offset the receiver
// should apply changes (the PC's zone at a daylight-saving change, local-time output turned on or off) it is
// sent the new one and takes it a moment later: until then its messages still carry the old one, and taken
// with the new one they would set the clock that much wrong. The time carried from the last message
// (advanced to this one's second) tells which of the two a message carries; with no such time, or when it
// matches neither, the wanted bias holds.
int LocalTimeBiasOfMessage(__time64_t fields, const CTime& carried, int wantedBias, int lastBias) {
    if (lastBias == wantedBias || carried.GetTime() < 0) {
        return wantedBias;
    }
    const __time64_t withLast = fields + static_cast<__time64_t>(lastBias) * 60;
    const __time64_t withWanted = fields + static_cast<__time64_t>(wantedBias) * 60;
    if (NearSameInstant(withLast, carried.GetTime()) && !NearSameInstant(withWanted, carried.GetTime())) {
        return lastBias;
    }
    return wantedBias;
}

} // namespace

void OncoreDecoder::TakeTickTime(const OncoreMessage& m, bool full) {
    const float fraction = static_cast<float>(m.U32(11)) * 1E-9f;
    m_decoded.rxSeconds = static_cast<float>(m.U8(10)) + fraction;

    std::optional<CTime> messageSecond;
    const unsigned month = m.U8(4), day = m.U8(5), year = m.U16(6);
    if (day >= 1 && day <= 31 && month >= 1 && month <= 12 && year >= 1900 && year <= 2999) {
        // A UTC instant, never pushed through the PC's time zone. Rounding and the local-time shift belong to
        // a time just taken: an older one had them already.
        __time64_t time = DaysFromCivil(year, month, day) * 86400 + m.U8(8) * 3600 + m.U8(9) * 60 +
                          LeapSecondAsRepeat(m.U8(10));
        if (fraction >= 0.5f) {
            time += 1;
        }
        // A receiver on local time carries the PC's zone bias; one on UTC none.
        const int wanted = m_view.IsGpsRxOnLocalTime() ? m_view.GetTimeZoneBiasMin() : 0;
        m_receiverBiasMin = LocalTimeBiasOfMessage(time, m_decoded.rxTime, wanted, m_receiverBiasMin);
        time += static_cast<__time64_t>(m_receiverBiasMin) * 60;
        messageSecond = ReceiverTickTime(m_view, time);
    }
    if (!full) {
        // The short message's time is also that of the last edge: a tick before the next full message
        // must find the next edge's time, or the clock is set a second behind.
        if (messageSecond) {
            TakeComingTickTime(m_decoded, PairedEdgeSecond(*messageSecond));
        }
        return;
    }
    TakeMessageSecond(m_view, m_decoded, m_pairing, m_pairing.tickSinceTimeMessage, messageSecond);
}

void OncoreDecoder::SetChannelRows(const SatelliteChannelTable& rows, int filled) {
    SatelliteChannelTable& table = m_decoded.satTables.m_satTable;
    for (int i = 0; i < kSatelliteChannelRows; ++i) {
        SatelliteChannelRow& row = table[i];
        if (i < filled) {
            row.prn = rows[i].prn;
            row.state = rows[i].state;
            row.signal = rows[i].signal;
            row.used = rows[i].used;
        } else {
            row = SatelliteChannelTables::m_emptySatRow;
        }
    }
}

void OncoreDecoder::DecodeNothing(const OncoreMessage&, Texts&) {}
