// Decodes the NMEA sentences of the "$GP" talker and the "$PGRM" answers into the view: the time of the
// coming tick (and the clock setting when no tick came), the fix, DOPs, satellites, the receiver-ID window
// and the GGA-based PVT record. The view owns one decoder for the whole run.
#pragma once

#include "platform/base/CString.h"
#include "platform/base/Win32Types.h"
#include "receiver/DecoderView.h"
#include "receiver/SecondPairing.h"

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

class NmeaDecoder {
public:
    NmeaDecoder(DecoderView& view, DecodedReceiverState& decoded, SecondPairing& pairing)
        : m_view(view), m_decoded(decoded), m_pairing(pairing) {}

    // The sentence as the framer left it ("*hh" checked and removed). TRUE when recognised and its fields
    // were good.
    BOOL DecodeNmeaSentence(const CString& sentence);

    // Takes the first comma-separated field off the front of the sentence. An empty field becomes the
    // default; the field is trimmed afterwards, so blanks give an empty text rather than the default.
    static CString NextNmeaField(CString& sentence, LPCTSTR defaultText);

    // The view's displays were emptied (the receiver set up again, the link lost): the next sentence of each
    // kind is decoded even when it repeats the last one, so that an unchanged fix or sky is shown again.
    void ForgetLastSentences();

    const CString& GetPvtRecord() const { return m_pvtRecord; }
    const CString& GetFixText() const { return m_fixText; }
    const CString& GetDopText() const { return m_dopText; }

private:
    enum Kind { kZda, kGsa, kGsv, kGll, kRmc, kVtg, kPgrmt, kPgrmi, kPgrmc, kPgrmo, kKindCount };

    // TRUE when the sentence repeats the last of its kind; otherwise it becomes the last.
    bool IsRepeat(Kind kind, const CString& sentence);
    bool WantsRecord() const;

    // The fields after the sentence's id (GSA and GSV: the whole sentence).
    BOOL DecodeZda(std::u16string_view fields);
    BOOL DecodeGga(std::u16string_view fields);
    BOOL DecodeGsa(std::u16string_view sentence);
    BOOL DecodeGsv(std::u16string_view sentence);
    // Answers FALSE, TRUE or -1: TRUE without the PVT write (status not "A").
    int DecodeRmc(std::u16string_view fields);
    void DecodePgrmt(CString fields);
    void DecodePgrmi(CString fields);
    void DecodePgrmc(CString fields);
    void DecodePgrmo(CString fields);

    DecoderView& m_view;
    DecodedReceiverState& m_decoded;
    SecondPairing& m_pairing;
    CString m_lastSentence[kKindCount];
    CString m_pvtRecord;
    CString m_fixText;
    CString m_dopText;
    // The DOPs m_dopText shows, as bits.
    bool m_dopMade = false;
    std::array<std::uint32_t, 3> m_dopShown{};
    // Buffers kept from sentence to sentence, so that decoding allocates nothing once they have grown.
    CString m_cellText;
    CString m_dgpsText;
    std::u16string m_filled;
};
