// Decodes one UBX frame into the view (position, fix, DOPs, UTC time of the coming tick, satellites,
// antenna, version, leap-second state) and answers the one-line text the raw-data window shows. The view
// owns one decoder for the whole run; the texts of a call are its own, so nested calls cannot mix them.
#pragma once

#include "platform/base/CString.h"
#include "platform/base/Win32Types.h"
#include "receiver/DecoderView.h"
#include "receiver/SecondPairing.h"

// What the satellites grid's DOP text shows: whether it was made, for a time-only fix, and the time,
// position, horizontal and vertical DOPs in hundredths.
struct UbxDopShown {
    bool made = false;
    bool timeOnly = false;
    unsigned t = 0, p = 0, h = 0, v = 0;

    bool operator==(const UbxDopShown&) const = default;
};

class UbxDecoder {
public:
    UbxDecoder(DecoderView& view, DecodedReceiverState& decoded, SecondPairing& pairing)
        : m_view(view), m_decoded(decoded), m_pairing(pairing) {}

    // The frame one byte per unit: 0xB5 0x62 class id length(2) payload checksum(2). Answers "" for a frame
    // that is not UBX and for an unknown firmware-update id; otherwise a text ending in a line feed.
    // Nobody reading the text (the raw-data window closed, not a logging second), it is not built: a
    // decoded frame answers "UBX\n".
    CString DecodeUbxMessage(const CString& frame);
    // The same, the text written into `text`, whose buffer can serve frame after frame.
    void DecodeUbxMessage(const CString& frame, CString& text);

    const CString& GetFixText() const { return m_fixText; }
    const CString& GetDopText() const { return m_dopText; }

private:
    DecoderView& m_view;
    DecodedReceiverState& m_decoded;
    SecondPairing& m_pairing;
    // Shown in the satellites grid; these may be shared between calls.
    CString m_fixText;
    CString m_dopText;
    UbxDopShown m_dopShown;
    // The count cells' text, kept so that its buffer serves frame after frame.
    CString m_cellText;
    // Calls running: the outermost writes its detail (the PVT record) into m_detail.
    int m_depth = 0;
    CString m_detail;
};
