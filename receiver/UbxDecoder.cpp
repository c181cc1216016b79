/*
 * Turns one binary UBX frame into calls on the view, changes to the shared receiver state and a
 * line of text. DecodeUbxMessage takes the class, id and length from the frame header, finds the
 * message's row in a constant table and, when the payload length fits that row's rule, runs its
 * handler. Handlers read the payload at fixed offsets and share one Call, which carries the view,
 * the decoded state, the second pairing and the text buffers. Whatever changes state runs on each
 * fitting frame, while the detailed text is built only when the raw window is shown or the second
 * is being logged. The detail then goes to the PVT log, and the caller gets either the full text
 * or a short mark.
 */
#include "receiver/UbxDecoder.h"

#include "platform/base/TimeConversions.h"
#include "receiver/ByteReader.h"
#include "receiver/CallDepth.h"
#include "receiver/GpsWeekToDate.h"
#include "receiver/MessageLengthRule.h"
#include "receiver/NumberText.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <string_view>
#include <utility>

namespace {

// Top 16 bits of a pulse-length ratio as a binary fraction.
double RatioFromBits(unsigned value) {
    // Bit 31 is worth 1/2, bit 30 is worth 1/4, and so on down to bit 16 at 1/65536; the low 16
    // bits are ignored. So 0x80000000 gives 0.5, 0xC0000000 gives 0.75, and the result stays below
    // 1.
    double ratio = 0.0;
    for (int i = 0; i < 16; ++i) {
        if (value & (1u << (31 - i))) {
            ratio += 1.0 / static_cast<double>(1u << (i + 1));
        }
    }
    return ratio;
}

// The per-call texts and what every handler needs.
struct Call {
    // DecodeUbxMessage fills these members by position, so their order here and in that
    // initialiser must change together. The references point at the decoder's own buffers and the
    // caller's text, so a Call is good only for the one decode that made it.
    DecoderView& view;
    DecodedReceiverState& decoded;
    SecondPairing& pairing;
    const ByteReader& p;
    // Guards text and nothing else. A handler that updates the view, the decoded state or the
    // pairing does so outside this test, or the program would follow the receiver only while
    // somebody reads the text.
    bool detailWanted;
    CString& fixText; // the decoder's satellites-grid texts
    CString& dopText;
    UbxDopShown& dopShown;
    CString& cellText;
    CString& text; // the caller's
    CString& detail;
    CString rxIdText{}; // for the receiver-ID window

    // Handlers call this inside their own detailWanted test; it makes no such test itself.
    void AppendDetail() { text.Append(detail.str()); }
    // A part of the message's name, when someone reads the text.
    void Name(const char16_t* part) {
        if (detailWanted) {
            text += part;
        }
    }
    // Unhandled id, wrong length or unknown class: named only.
    void NamedOnly() {
        if (detailWanted) {
            text += u"  ";
            text += detail;
        }
    }
};

// Makes text only: the ECEF position reaches neither the view nor the decoded state.
void DecodePosEcef(Call& c) {
    const ByteReader& p = c.p;
    if (c.detailWanted) {
        // "iTOW = %u, ecefX = %i, ecefY = %i, ecefZ = %i, pAcc = %u"
        c.detail.Empty();
        {
            // The braces end the appender before AppendDetail reads the detail; the other handlers
            // that use an appender keep to the same order.
            TextAppender d(c.detail);
            (d << u"iTOW = ").Decimal(p.U32(0));
            (d << u", ecefX = ").Decimal(p.S32(4));
            (d << u", ecefY = ").Decimal(p.S32(8));
            (d << u", ecefZ = ").Decimal(p.S32(12));
            (d << u", pAcc = ").Decimal(p.U32(16));
        }
        c.AppendDetail();
    }
}

void DecodePosLlh(Call& c) {
    const ByteReader& p = c.p;
    // The payload has longitude before latitude, but UpdatePositionText takes latitude first.
    // Angles come in units of 1e-7 degree, so 473977420 becomes 47.397742, and heights come in
    // millimetres and are turned into metres.
    const double lon = p.S32(4) * 1e-7;
    const double lat = p.S32(8) * 1e-7;
    const double height = p.S32(12) * 0.001;
    const double msl = p.S32(16) * 0.001;
    c.view.UpdatePositionText(lat, lon, height, msl);
    if (c.detailWanted) {
        // "iTOW = %u, lon = %1.8f, lat = %1.8f, height = %1.3f, MSL = %1.3f, hAcc = %u, vAcc = %u"
        c.detail.Empty();
        {
            TextAppender d(c.detail);
            (d << u"iTOW = ").Decimal(p.U32(0));
            (d << u", lon = ").Fixed(lon, 8, 1);
            (d << u", lat = ").Fixed(lat, 8, 1);
            (d << u", height = ").Fixed(height, 3, 1);
            (d << u", MSL = ").Fixed(msl, 3, 1);
            (d << u", hAcc = ").Decimal(p.U32(20));
            (d << u", vAcc = ").Decimal(p.U32(24));
        }
        c.AppendDetail();
    }
}

void DecodeStatus(Call& c) {
    CString& fixText = c.fixText;
    const ByteReader& p = c.p;
    // The row number is the message's gpsFix code, so the order of the rows matters: code 3 is the
    // 3-D fix and code 5 the time-only fix. The fix type 1 stored by the time-only row is what
    // DecodeDop later looks for.
    static constexpr struct {
        const char16_t* text;
        int fixType;
        int pane;
    } kFixes[] = {
        {u"No Fix, ", 0, 0},
        {u"Dead reckoning only, ", 2, 0},
        {u"2D-fix, ", 2, 0},
        {u"3-D Fix, ", 3, 0},
        {u"GPS + dead reckoning combined, ", 3, 0},
        {u"Time only fix (0-D Nav), ", 1, 1},
    };
    const unsigned gpsFix = p.U8(4);
    // Stays -1 for a code beyond the table, which tells SetReceiverModeStatus apart from 1 for a
    // time-only fix and 0 for the other rows.
    int pane = -1;
    fixText.Empty();
    if (gpsFix < std::size(kFixes)) {
        fixText = kFixes[gpsFix].text;
        c.view.GpsNavSetFixType(kFixes[gpsFix].fixType);
        pane = kFixes[gpsFix].pane;
    }
    // Cuts the closing comma and blank, so "2D-fix, " is shown as "2D-fix". The test matters for a
    // code beyond the table, where the text is empty and the start position would be negative.
    if (!fixText.IsEmpty()) {
        fixText.Delete(fixText.GetLength() - 2, 2);
    }
    c.view.SetReceiverModeStatus(pane);
    c.view.SetSatsGridCellText(19, 1, fixText);
    if (c.detailWanted) {
        // "iTOW = %u, gpsFix = %u, flags = 0x%2.2X, diffStat = 0x%2.2X, res = %u, ttff = %u, msss = %u"
        c.detail.Empty();
        {
            TextAppender d(c.detail);
            (d << u"iTOW = ").Decimal(p.U32(0));
            (d << u", gpsFix = ").Decimal(gpsFix);
            (d << u", flags = 0x").Hex(p.U8(5), 2, true);
            (d << u", diffStat = 0x").Hex(p.U8(6), 2, true);
            (d << u", res = ").Decimal(p.U8(7));
            (d << u", ttff = ").Decimal(p.U32(8));
            (d << u", msss = ").Decimal(p.U32(12));
        }
        c.AppendDetail();
    }
}

void DecodeDop(Call& c) {
    CString& dopText = c.dopText;
    const ByteReader& p = c.p;
    double dops[7];
    for (int i = 0; i < 7; ++i) {
        // Seven 16-bit values in hundredths follow the four bytes of iTOW: a raw 150 is a DOP of
        // 1.50. The last one ends at byte 18, the exact length the table demands.
        dops[i] = p.U16(4 + 2 * i) * 0.01;
    }
    // The payload order is G, P, T, V, H, while GpsNavSetDops takes G, P, H, V, T. Keep the named
    // values here, as a swapped pair would still compile and look plausible.
    const double g = dops[0], pd = dops[1], t = dops[2], v = dops[3], h = dops[4];
    c.view.GpsNavSetDops(g, pd, h, v, t);
    // The text is made again only when what it shows changed: most frames repeat the DOPs before them.
    const UbxDopShown shown{true,
                            c.view.GpsNavGetFixType() == 1,
                            p.U16(4 + 2 * 2),
                            p.U16(4 + 2 * 1),
                            p.U16(4 + 2 * 4),
                            p.U16(4 + 2 * 3)};
    // The raw integers are compared, not the scaled doubles. The time-only flag is part of the
    // comparison, because a new fix type from DecodeStatus adds or drops the P, H and V parts even
    // when the DOPs themselves stay the same.
    if (shown != c.dopShown) {
        c.dopShown = shown;
        dopText.Empty();
        TextAppender text(dopText);
        (text << u"DOPs: T = ").Fixed(t, 1, 3);
        if (!shown.timeOnly) {
            (text << u", P = ").Fixed(pd, 1, 3);
            (text << u", H = ").Fixed(h, 1, 3);
            (text << u", V = ").Fixed(v, 1, 3);
        }
    }
    // The cell is set on each frame, with the kept text when nothing changed, so it is filled
    // again even if something else has written to the grid since.
    c.view.SetSatsGridCellText(20, 1, dopText);
    if (c.detailWanted) {
        // "iTOW = %u, gDOP = %4.2f, pDOP = %4.2f, tDOP = %4.2f, vDOP = %4.2f, hDOP = %4.2f, nDOP = %4.2f,
        // eDOP = %4.2f"
        static constexpr const char16_t* kNames[] = {u", gDOP = ", u", pDOP = ", u", tDOP = ", u", vDOP = ",
                                                     u", hDOP = ", u", nDOP = ", u", eDOP = "};
        c.detail.Empty();
        {
            TextAppender d(c.detail);
            (d << u"iTOW = ").Decimal(p.U32(0));
            for (int i = 0; i < 7; ++i) {
                (d << kNames[i]).Fixed(dops[i], 2, 4);
            }
        }
        c.AppendDetail();
    }
}

// Makes text only. The week and time of week shown here do not set the clock; among the UBX
// messages handled here, DecodeTimeUtc does the pairing of seconds.
void DecodeTimeGps(Call& c) {
    const ByteReader& p = c.p;
    if (c.detailWanted) {
        // "iTOW = %u ... week = %u, leap seconds = %i, valid = %2.2x"
        c.detail.Empty();
        {
            TextAppender d(c.detail);
            (d << u"iTOW = ").Decimal(p.U32(0));
            (d << u" ... week = ").Decimal(p.U16(8));
            (d << u", leap seconds = ").Decimal(p.U8(10));
            (d << u", valid = ").Hex(p.U8(11), 2);
        }
        c.AppendDetail();
    }
}

void DecodeTimeUtc(Call& c) {
    const ByteReader& p = c.p;
    const unsigned year = p.U16(12), month = p.U8(14), day = p.U8(15);
    const unsigned hour = p.U8(16), minute = p.U8(17), second = p.U8(18), valid = p.U8(19);
    // All three low validity bits are required. With 0x03, for example, neither the time nor the
    // pairing is touched, though the detail is still written.
    if ((valid & 0x07) == 0x07) {
        // Stays empty when the date is out of range. The message is then still handed to
        // TakeMessageSecond, only without a time.
        std::optional<CTime> messageSecond;
        if (day >= 1 && day <= 31 && month >= 1 && month <= 12 && year >= 1900) {
            // A UTC instant: never shifted, whatever the PC's time zone. The epoch is the nearest second to
            // the time and its signed fraction: a receiver may give the second before the edge with a
            // fraction just short of a whole one.
            const int nano = p.S32(8);
            // With nano at 999,999,800 a time of 12:00:04 counts as 12:00:05; with -300,000,000 it
            // stays 12:00:04. The carry is added to the epoch sum and not to the seconds field, so
            // it passes correctly over a minute, a day or a year.
            const __time64_t rounding = nano >= 500'000'000 ? 1 : nano <= -500'000'000 ? -1 : 0;
            messageSecond = ReceiverTickTime(
                c.view, DaysFromCivil(year, month, day) * 86400 + static_cast<__time64_t>(hour) * 3600 +
                            static_cast<__time64_t>(minute) * 60 + LeapSecondAsRepeat(second) + rounding);
        }
        // Of the pairing's tick flags this message goes by the general one, not by those kept for
        // ZDA and RMC.
        TakeMessageSecond(c.view, c.decoded, c.pairing, c.pairing.tickSinceTimeMessage, messageSecond);
    }
    if (c.detailWanted) {
        // "iTOW = %u, tAcc = %u, nano = %i, date (YMD) %u, %u, %u, Time = %2.2u:%2.2u:%2.2u, valid = %2.2x"
        c.detail.Empty();
        {
            TextAppender d(c.detail);
            (d << u"iTOW = ").Decimal(p.U32(0));
            (d << u", tAcc = ").Decimal(p.U32(4));
            (d << u", nano = ").Decimal(p.S32(8));
            (d << u", date (YMD) ").Decimal(year);
            (d << u", ").Decimal(month);
            (d << u", ").Decimal(day);
            (d << u", Time = ").Decimal(hour, 2);
            (d << u':').Decimal(minute, 2);
            (d << u':').Decimal(second, 2);
            (d << u", valid = ").Hex(valid, 2);
        }
        c.AppendDetail();
    }
}

void DecodeSvInfo(Call& c) {
    const ByteReader& p = c.p;
    SatelliteChannelTable& table = c.decoded.satTables.m_satTable;
    // Cleared before anything is filled, so a satellite that has gone, or a channel that fails the
    // test below, leaves no old row behind.
    table.fill(SatelliteChannelTables::m_emptySatRow);

    const unsigned numCh = p.U8(4);
    // Only channels wholly inside the payload.
    const int channels = std::min<int>({static_cast<int>(numCh), kSatelliteChannelRows, (p.Size() - 8) / 12});
    unsigned visible = 0;
    unsigned used = 0;
    const bool wanted = c.detailWanted;
    if (wanted) {
        // "iTOW = %u, numCh = %u, globalFlags = %2.2x, res = %u, "
        c.detail.Empty();
        TextAppender d(c.detail);
        (d << u"iTOW = ").Decimal(p.U32(0));
        (d << u", numCh = ").Decimal(numCh);
        (d << u", globalFlags = ").Hex(p.U8(5), 2);
        (d << u", res = ").Decimal(p.U16(6)) << u", ";
    }
    for (int k = 0; k < channels; ++k) {
        const int at = 8 + 12 * k;
        const unsigned chn = p.U8(at), svid = p.U8(at + 1), flags = p.U8(at + 2), quality = p.U8(at + 3);
        const unsigned cno = p.U8(at + 4);
        const int elev = p.S8(at + 5);
        const unsigned azim = p.U16(at + 6);
        const int prRes = p.S32(at + 8);
        // Both counts are taken before the row filter below. A channel flagged as used but without
        // signal is counted and gets no row, so the counts can exceed the number of filled rows.
        if (flags & 0x01) {
            ++used;
        }
        if (elev > 0) {
            ++visible;
        }
        if (chn != 255 && cno > 0 && elev > 0) {
            // The row is the channel's position in the message, not its chn value, so filtered
            // channels leave empty rows between filled ones. The limit on channels keeps the index
            // inside the table.
            SatelliteChannelRow& row = table[static_cast<std::size_t>(k)];
            row.prn = static_cast<std::int32_t>(svid);
            row.elevation = std::min(elev, 90);
            row.azimuth = static_cast<std::int32_t>(std::min(azim, 359u));
            // Moves the signal to a scale of 0 to 39: a cno of 45 gives 28, 17 or less gives 0,
            // and 56 or more gives 39.
            row.signal = std::clamp(static_cast<int>(cno) - 17, 0, 39);
            row.used = static_cast<std::int32_t>(flags & 0x01);
            row.SetModeAndFlags(static_cast<int>(quality), static_cast<int>(flags));
            row.trend = 0;
        }
        if (wanted) {
            // The channel's part goes into the detail, and the same units onto the window's text.
            // "chn=%u, svid=%u, flags=%2.2x, quality=%2.2x, cno=%u, elev=%i, azim=%i, prRes=%i, ", without
            // the format engine: a frame holds up to 16 channels.
            const int start = c.detail.GetLength();
            {
                TextAppender d(c.detail);
                (d << u"chn=").Decimal(chn);
                (d << u", svid=").Decimal(svid);
                (d << u", flags=").Hex(flags, 2);
                (d << u", quality=").Hex(quality, 2);
                (d << u", cno=").Decimal(cno);
                (d << u", elev=").Decimal(elev);
                (d << u", azim=").Decimal(azim);
                (d << u", prRes=").Decimal(prRes) << u", ";
                if (k > 0) {
                    d << u", ";
                }
            }
            // Breaks the window's text before the ninth channel. The detail gets no break, so it
            // stays one line for the log.
            if (k == 8) {
                c.text += u'\n';
                c.text.Append(std::u16string_view(u"                              ")); // 30 blanks
            }
            // Copies only what this channel added since start. That is why this handler does not
            // call AppendDetail, which would add the channels a second time.
            c.text.Append(std::u16string_view(c.detail.str()).substr(static_cast<std::size_t>(start)));
        }
    }
    c.view.SetSatsGridCellText(18, 4, u"GPS");
    c.view.SetSatsGridCellText(18, 5, u"SATs");
    // Both counts are built in the same cellText, so each goes to its cell before the next one is
    // made. The grid is refreshed last, when the table, the cells and the tracked count are all
    // set.
    c.view.SetSatsGridCellText(18, 6, CountText(c.cellText, visible, u" Visible"));
    c.view.GpsNavSetTrackedCount(static_cast<int>(used));
    c.view.SetSatsGridCellText(18, 8, CountText(c.cellText, used, u" Tracked"));
    c.view.UpdateSatsGrid();
}

void DecodeCfgPrt(Call& c) {
    const ByteReader& p = c.p;
    if (c.detailWanted) {
        static constexpr const char16_t* kPorts[] = {u"DDC", u"UART #1", u"UART #2", u"USB", u"SBI"};
        const unsigned port = p.U8(0);
        // The port number is a byte from the receiver and is checked before it picks a name: 1
        // shows "UART #1", 5 or more shows "unknown".
        c.detail.Format(
            u"portID = %s, res0 = %u, res1 = %u, mode = %8.8X, baudRate = %u, inProtoMask = %4.4X, "
            u"outProtoMask = %4.4X, flags = %4.4X, pad = %u",
            port < std::size(kPorts) ? kPorts[port] : u"unknown", p.U8(1), p.U16(2), p.U32(4), p.U32(8),
            p.U16(12), p.U16(14), p.U16(16), p.U16(18));
        c.AppendDetail();
    }
}

void DecodeCfgTp(Call& c) {
    const ByteReader& p = c.p;
    if (c.detailWanted) {
        c.detail.Format(u"interval = %u us, length = %u us, status = %i, timeRef = %u, flags = %u, res = %u, "
                        u"antennaCableDelay = %i ns, rfGroupDelay = %i ns, userDelay = %i ns",
                        p.U32(0), p.U32(4), p.U8(8), p.U8(9), p.U8(10), p.U8(11), p.U16(12), p.U16(14),
                        p.S32(16));
        c.AppendDetail();
    }
}

// Two flag bits decide how the other fields read. Bit 3 makes the period fields Hz instead of
// microseconds, and bit 4 makes the pulse fields microseconds instead of a ratio. Flags of 0x18
// thus give Hz and us, and flags of 0 give us and a ratio.
void DecodeCfgTp5(Call& c) {
    const ByteReader& p = c.p;
    if (!c.detailWanted) {
        return;
    }
    const unsigned flags = p.U32(28);
    const bool frequency = (flags & 0x08) != 0;
    const bool length = (flags & 0x10) != 0;
    const char16_t* periodUnit = frequency ? u"Hz" : u"us";
    CString head;
    head.Format(u"TimePulse%u, res0 = %u, res1 = %i, antCableDelay = %i ns, rfGroupDelay = %i ns, freqPeriod "
                u"= %u %s, "
                u"freqPeriodLock = %u %s, ",
                p.U8(0), p.U8(1), p.S16(2), p.S16(4), p.S16(6), p.U32(8), periodUnit, p.U32(12), periodUnit);
    CString pulse;
    if (length) {
        pulse.Format(u"pulseLenRatio = %u us, pulseLenRatioLock = %u us, ", p.U32(16), p.U32(20));
    } else {
        pulse.Format(u"pulseLenRatio = %f ratio, pulseLenRatioLock = %f ratio, ", RatioFromBits(p.U32(16)),
                     RatioFromBits(p.U32(20)));
    }
    CString tail;
    // Only the low byte of the 32-bit flags is shown; bits 3 and 4, which chose the units above,
    // lie in it.
    tail.Format(u"userDelay = %i ns, ubx_flags = 0x%X", p.S32(24), flags & 0xFF);
    c.detail = head + pulse + tail;
    c.AppendDetail();
}

void DecodeCfgTmode(Call& c) {
    const ByteReader& p = c.p;
    if (c.detailWanted) {
        c.detail.Format(u"timeMode = %u, fixedPosX = %i, fixedPosY = %i, fixedPosZ = %i, fixedPosVar = %u, "
                        u"svinMinDur = %u, svinVarLimit = %u",
                        p.U32(0), p.S32(4), p.S32(8), p.S32(12), p.U32(16), p.U32(20), p.U32(24));
        c.AppendDetail();
    }
}

void DecodeCfgNav5(Call& c) {
    const ByteReader& p = c.p;
    if (c.detailWanted) {
        c.detail.Format(
            u"mask = %02.2X, dynModel = %u, fixMode = %u, fixedAlt = %i, fixedAltVar = %i, minElev = %i, "
            u"drLimit = %u, pDopMask = %u, tDopMask = %u, pAccMask = %u, tAccMask = %u, "
            u"staticHoldThresh = %u, res1 = %u, res2 = %u, res3 = %u, res4 = %u",
            p.U16(0), p.U8(2), p.U8(3), p.S32(4), p.S32(8), p.U8(12), p.U8(13), p.U16(14), p.U16(16),
            p.U16(18), p.U16(20), p.U8(22), p.U8(23), p.U32(24), p.U32(28), p.U32(32));
        c.AppendDetail();
    }
}

void DecodeMonVer(Call& c) {
    const ByteReader& p = c.p;
    const CString software = p.ZeroEndedText(0, 30);
    const CString hardware = p.ZeroEndedText(30, 10);
    // Each extension is a 30-byte field after the first 40 bytes, and a partial one at the end is
    // dropped: 115 bytes give 75 / 30 = 2. At most 29 are read, and the table's minimum of 40
    // bytes keeps the count from being negative.
    const int extensions = std::min(29, (p.Size() - 40) / 30);
    // Built even when nobody reads the text; DecodeUbxMessage empties it again in that case. The
    // identity below must be built regardless, since the receiver-ID window can be open while the
    // raw window is closed.
    c.text += CString(u" Software Version ") + software + u", Hardware Version " + hardware;
    CString& identity = c.rxIdText;
    identity = CString(u"u-blox Receiver/Software Version\n") + u"Software Version: " + software + u"\n" +
               u"Hardware Version: " + hardware + u"\n" + u"ROM and extensions:\n";
    for (int i = 0; i < extensions; ++i) {
        const CString extension = p.ZeroEndedText(40 + 30 * i, 30);
        c.text += CString(u", ") + extension;
        identity += extension + u"\n";
    }
    c.NamedOnly();
}

void DecodeMonHw(Call& c) {
    const ByteReader& p = c.p;
    const unsigned aStatus = p.U8(20);
    // Status codes 2, 3 and 4 become 0, 1 and 2, and other codes become -1, the value
    // ForgetReceiverReadings also uses for the antenna. This runs whether or not the detail is
    // wanted.
    c.view.SetAntennaStatus(aStatus == 2 ? 0 : aStatus == 3 ? 1 : aStatus == 4 ? 2 : -1);
    if (c.detailWanted) {
        // The older 68-byte layout has eight more bytes before jamInd.
        const int shift = p.Size() == 68 ? 8 : 0;
        // Fields up to byte 27 lie at the same place in both layouts, and the later ones move by
        // the shift: jamInd is read at 45, or at 53 in the 68-byte form. The last field then ends
        // exactly at byte 60 or 68.
        c.detail.Format(
            u"pinSel = %04.4X, pinBank = %04.4X, pinDir = %04.4X, pinVal = %04.4X, noisePerMS = %u, "
            u"agcCnt = %u, aStatus = %u, aPower = %u, flags = %u, res1 = %u, usedMask = %u, "
            u"jamInd = %u, pinIrq = %04.4X, pullH = %04.4X, pullL = %04.4X",
            p.U32(0), p.U32(4), p.U32(8), p.U32(12), p.U16(16), p.U16(18), aStatus, p.U8(21), p.U8(22),
            p.U8(23), p.U32(24), p.U8(45 + shift), p.U32(48 + shift), p.U32(52 + shift), p.U32(56 + shift));
        c.AppendDetail();
    }
}

// Works out the GPS-UTC offset now in force and any announced leap second. For example, with 17
// now, 18 to come and a change date of January 2017, a frame in December 2016 gives offset 17,
// pending 1 and indicator 1. From January on the same frame gives offset 18, pending -1 and
// indicator 0.
void DecodeAidHui(Call& c) {
    const ByteReader& p = c.p;
    DecoderView& view = c.view;
    const unsigned utcLs = p.U16(26), utcWnf = p.U16(28), utcDn = p.U16(30), utcLsf = p.U16(32);
    const unsigned flags = p.U8(68);

    BYTE second, minute, hour, day, month;
    WORD year;
    // The day number is 1..7; a wild one is held where its seconds still fit.
    GpsWeekToDate(static_cast<WORD>(utcWnf), static_cast<LONG>(std::min(utcDn, 24855u) * 86400u), &second,
                  &minute, &hour, &day, &month, &year);
    const int currentYear = view.GetGpsTimeYear();
    const int currentMonth = view.GetGpsTimeMonth();
    // Compares year and month only, so the new offset counts as in force from the start of the
    // month the date falls in.
    const bool later = year > currentYear || (year == currentYear && month > currentMonth);
    const bool valid = (flags & 0x07) == 0x07;

    LONG& offset = c.decoded.gpsUtcOffsetSec;
    int& pending = c.decoded.leapSecondPending;
    // Zero is what remains when the three validity bits are not all set, so an offset from an
    // earlier frame does not outlive its validity.
    offset = 0;
    unsigned a = 0, b = 0;
    if (!valid) {
        pending = -1;
    } else if (!later) {
        offset = static_cast<LONG>(utcLsf);
        pending = -1;
        a = b = utcLsf;
    } else {
        offset = static_cast<LONG>(utcLs);
        if (utcLsf > utcLs) {
            pending = 1;
        } else if (utcLsf < utcLs) {
            pending = 2;
        }
        a = utcLsf;
        b = utcLs;
    }
    // The change date is the day after the leap second, so a leap second at the end of this month
    // shows up as next month. In December that is January of the following year, hence the wrap of
    // both month and year.
    const int nextMonth = currentMonth == 12 ? 1 : currentMonth + 1;
    const int nextMonthYear = currentMonth == 12 ? currentYear + 1 : currentYear;
    int& indicator = c.decoded.ntpLeapIndicator;
    // The NTP warning is given only during the month that ends with the leap second, whereas
    // pending is set as soon as the change is announced. In NTP, 1 announces a last minute of 61
    // seconds and 2 one of 59.
    if (year == nextMonthYear && month == nextMonth) {
        indicator = a > b ? 1 : a < b ? 2 : 3;
    } else {
        indicator = 0;
    }

    if (c.detailWanted) {
        c.detail.Format(
            u" ... utcLS = %u, utcWNF = %u, utcDN = %u, utcLSF = %u ... valid = 0x%2.2x -->> LS Pending = "
            u"%u, NTP Leap Indicator = %u",
            utcLs, utcWnf, utcDn, utcLsf, flags, pending, indicator);
        c.AppendDetail();
    }
}

// Makes text only; qErr is shown and not applied to any time.
void DecodeTimTp(Call& c) {
    const ByteReader& p = c.p;
    if (c.detailWanted) {
        // "towMS = %u, towSubMS = %u, qErr = %i, week = %u, flags = %u, res = %u"
        c.detail.Empty();
        {
            TextAppender d(c.detail);
            (d << u"towMS = ").Decimal(p.U32(0));
            (d << u", towSubMS = ").Decimal(p.U32(4));
            (d << u", qErr = ").Decimal(p.S32(8));
            (d << u", week = ").Decimal(p.U16(12));
            (d << u", flags = ").Decimal(p.U8(14));
            (d << u", res = ").Decimal(p.U8(15));
        }
        c.AppendDetail();
    }
}

void DecodeTimDosc(Call& c) {
    const ByteReader& p = c.p;
    if (c.detailWanted) {
        c.detail.Format(u"ver = %u, D/A value = %u", p.U8(0), p.U32(4));
        c.AppendDetail();
    }
}

struct UbxClass {
    unsigned cls;
    const char16_t* name;
    // What follows the name for an id without an entry; without it the message is only named.
    const char16_t* unknownId;
};

constexpr UbxClass kClasses[] = {
    {0x01, u"UBX-NAV", nullptr},
    {0x02, u"UBX-RXM", nullptr},
    {0x04, u"UBX-INF", nullptr},
    {0x05, u"UBX-ACK", u" Unknown ID ???"},
    {0x06, u"UBX-CFG", nullptr},
    {0x09, u"", u""}, // the firmware-update messages name themselves; an unknown one gets no text
    {0x0A, u"UBX-MON", nullptr},
    {0x0B, u"UBX-AID", nullptr},
    {0x0D, u"UBX-TIM", nullptr},
};

// Every UBX message the decoder knows. A message whose payload does not fit its rule is only named; one
// without a handler gets its suffix and no detail.
struct UbxMessageKind {
    unsigned cls, id;
    const char16_t* suffix; // follows the class name
    LengthRule rule;
    // Handlers with fixed offsets rely on this: each field they read ends within the length given
    // in their row. A handler that reads further needs a larger length here first.
    int length;
    void (*handler)(Call&);
    bool replacesRxIdText = false; // its version summary replaces the receiver-ID window's text

    bool TakesLength(int payload) const { return FitsLengthRule(rule, length, payload); }
};

using R = LengthRule;

// A new row needs a class below 16 and an id below 64, and its class must also be in kClasses, or
// the lookup never gets this far. Each class and id pair may appear once, because a later row
// would replace the earlier one in the index.
constexpr UbxMessageKind kUbxMessages[] = {
    {0x01, 0x01, u"-POSECEF ", R::kExact, 20, DecodePosEcef},
    {0x01, 0x02, u"-POSLLH ", R::kExact, 28, DecodePosLlh},
    {0x01, 0x03, u"-STATUS ", R::kExact, 16, DecodeStatus},
    {0x01, 0x04, u"-DOP ", R::kExact, 18, DecodeDop},
    {0x01, 0x20, u"-TIMEGPS ", R::kExact, 16, DecodeTimeGps},
    {0x01, 0x21, u"-TIMEUTC ", R::kExact, 20, DecodeTimeUtc},
    {0x01, 0x30, u"-SVINFO ", R::kAtLeast, 20, DecodeSvInfo},
    {0x05, 0x00, u" NAK", R::kAny, 0, nullptr},
    {0x05, 0x01, u" ACK", R::kAny, 0, nullptr},
    {0x06, 0x00, u"-PRT ", R::kExact, 20, DecodeCfgPrt},
    {0x06, 0x07, u"-TP ", R::kExact, 20, DecodeCfgTp},
    {0x06, 0x1D, u"-TMODE ", R::kExact, 28, DecodeCfgTmode},
    {0x06, 0x24, u"-NAV5 ", R::kExact, 36, DecodeCfgNav5},
    {0x06, 0x31, u"-TP5 ", R::kExact, 32, DecodeCfgTp5},
    {0x09, 0x01, u"UBX-UPD-DOWNL", R::kAny, 0, nullptr},
    {0x09, 0x02, u"UBX-UPD-UPLOAD", R::kAny, 0, nullptr},
    {0x09, 0x06, u"UBX-UPD-IDEN", R::kAny, 0, nullptr},
    {0x09, 0x07, u"UBX-UPD-SAFE", R::kAny, 0, nullptr},
    {0x09, 0x08, u"UBX-UPD-FLDET", R::kAny, 0, nullptr},
    {0x09, 0x09, u"UBX-UPD-QSIZE", R::kAny, 0, nullptr},
    {0x09, 0x0B, u"UBX-UPD-ERASE", R::kAny, 0, nullptr},
    {0x09, 0x0C, u"UBX-UPD-FLWRI", R::kAny, 0, nullptr},
    {0x09, 0x0D, u"UBX-UPD-CRC", R::kAny, 0, nullptr},
    {0x09, 0x0E, u"UBX-UPD-RBOOT", R::kAny, 0, nullptr},
    {0x09, 0x0F, u"UBX-UPD-SETQ", R::kAny, 0, nullptr},
    {0x09, 0x14, u"UBX-UPD-SOS", R::kAny, 0, nullptr},
    {0x0A, 0x04, u"-VER ", R::kAtLeast, 40, DecodeMonVer, true},
    {0x0A, 0x09, u"-HW ", R::kAtLeast, 60, DecodeMonHw},
    // The flags lie in the last four of the 72 bytes.
    {0x0B, 0x02, u"-HUI ", R::kAtLeast, 72, DecodeAidHui},
    {0x0D, 0x01, u"-TP ", R::kExact, 16, DecodeTimTp},
    {0x0D, 0x11, u"-DOSC ", R::kExact, 8, DecodeTimDosc},
};

const UbxClass* FindClass(unsigned cls) {
    for (const UbxClass& c : kClasses) {
        if (c.cls == cls) {
            return &c;
        }
    }
    return nullptr;
}

// Row numbers by class and id, 0 for none (the row's index plus one): every frame looks its message up.
constexpr unsigned kIndexedClasses = 16, kIndexedIds = 64;
using MessageIndex = std::array<std::array<unsigned char, kIndexedIds>, kIndexedClasses>;

// Built by the compiler, so a lookup costs two array steps and no search. Storing the row plus one
// frees 0 for "no such message": the first row is stored as 1.
constexpr MessageIndex kMessageIndex = [] {
    MessageIndex index{};
    for (std::size_t row = 0; row < std::size(kUbxMessages); ++row) {
        const UbxMessageKind& kind = kUbxMessages[row];
        index[kind.cls][kind.id] = static_cast<unsigned char>(row + 1);
    }
    return index;
}();
// The stored number is an unsigned char, so the last row's number must still fit in it.
static_assert(std::size(kUbxMessages) < 255);

const UbxMessageKind* FindMessage(unsigned cls, unsigned id) {
    // Class and id are raw frame bytes up to 255, while the index has 16 by 64 places; without
    // this test an id such as 0x61 would read outside it.
    if (cls >= kIndexedClasses || id >= kIndexedIds) {
        return nullptr;
    }
    const unsigned row = kMessageIndex[cls][id];
    return row != 0 ? &kUbxMessages[row - 1] : nullptr;
}

} // namespace

CString UbxDecoder::DecodeUbxMessage(const CString& frame) {
    CString text;
    DecodeUbxMessage(frame, text);
    return text;
}

void UbxDecoder::DecodeUbxMessage(const CString& frame, CString& text) {
    text.Empty();
    // Eight is the size of an empty UBX frame: two sync bytes, class, id, two length bytes and two
    // checksum bytes. Anything shorter, or with another first byte, gives an empty text and is not
    // logged.
    if (frame.GetLength() < 8 || frame[0] != 0xB5) {
        return;
    }
    m_view.WriteBinaryLogMessage(frame);

    const unsigned cls = frame[2] & 0xFFu;
    const unsigned id = frame[3] & 0xFFu;
    // The length has its low byte first: 0x1C, 0x00 is 28. The masks keep one byte of each
    // character, as the frame is held in a CString.
    const int declared = static_cast<int>((frame[4] & 0xFFu) | ((frame[5] & 0xFFu) << 8));
    // A frame that does not hold its declared payload counts as one of the wrong length.
    const int length = std::min(declared, frame.GetLength() - 6);
    // Starts after the six header bytes, so the handlers' offset 0 is the first payload byte.
    const ByteReader payload(frame.GetString() + 6, length, ByteOrder::kLittleEndian);
    // A call made while another runs gets a detail of its own.
    CString nestedDetail;
    const CallDepth call(m_depth);
    CString& detail = call.Outermost() ? m_detail : nestedDetail;
    // The dots stand in for the detail of a message that has none, and NamedOnly and the PVT log
    // show them. The detail keeps its text between calls, so it is set back here, and only when it
    // differs.
    if (detail.str() != u"...") {
        detail.Assign(u"...");
    }
    Call c{m_view,    m_decoded, m_pairing,  payload,    m_view.IsRawWindowShown() || m_view.IsLogSecond(),
           m_fixText, m_dopText, m_dopShown, m_cellText, text,
           detail};

    // Whether the message has a text at all (an unknown firmware-update id has none), known even when
    // nobody reads the text and it is not built.
    bool hasText = true;
    if (const UbxClass* klass = FindClass(cls)) {
        c.Name(klass->name);
        const UbxMessageKind* kind = FindMessage(cls, id);
        if (kind == nullptr) {
            if (klass->unknownId != nullptr) {
                c.Name(klass->unknownId);
                hasText = *klass->name != 0 || *klass->unknownId != 0;
            } else {
                c.NamedOnly();
            }
        } else if (!kind->TakesLength(length)) {
            // The handler does not run, so a payload of the wrong length changes no state. A NAV
            // message then reads "UBX-NAV  ...", without its suffix.
            c.NamedOnly();
        } else {
            // The suffix goes in before the handler runs, because the handler appends its fields
            // straight after it, as in "UBX-NAV-STATUS iTOW = ...".
            c.Name(kind->suffix);
            if (kind->handler != nullptr) {
                kind->handler(c);
            }
            // Comes after the handler, which fills rxIdText, and does not depend on detailWanted.
            if (kind->replacesRxIdText && m_view.HasRxIdDialog()) {
                m_view.RxIdSetText(c.rxIdText);
            }
        }
    } else if (c.detailWanted) {
        c.text.Format(u"UBX-%X ?~Unknown Message Class-???", cls);
        c.NamedOnly();
    }

    // Runs for each frame that passed the first check, including those only named. When no detail
    // was wanted, the line handed over is just the dots.
    m_view.WritePvtLogLine(c.detail);
    if (!c.detailWanted) {
        // Nobody reads it: a short mark says the message was taken (short enough to need no allocation).
        text.Empty();
        if (hasText) {
            text.Append(u"UBX\n");
        }
        return;
    }
    // An unknown firmware-update id has no text and must stay empty rather than become a blank
    // line.
    if (!text.IsEmpty()) {
        text += u'\n';
    }
}
