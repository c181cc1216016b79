/*
 * Holds the commands offered for manual sending, one table per command language, and picks the
 * table that suits a receiver model and interface mode. ChooseManualCommandTable decides on the
 * table, and Offer records it in the choice together with its limits and the row numbers to be
 * listed. The tables are constant and a choice points into them, so nothing is copied but the row
 * numbers. In the binary table the number column is the length of the whole message: "@@Aa" has 4
 * characters, 3 parameter bytes ("FFFFFF"), a checksum and CR LF, which makes 10.
 */
#include "dialogs/ManualCommandTables.h"

#include "receiver/ReceiverIdentity.h"
#include "receiver/ReceiverProtocol.h"

#include <iterator>
#include <string_view>

// Each row's description is the message's title with the receiver families that know it in brackets (the
// receiver-specific rows say whose they are instead); a row of one parameter byte offers the value that
// polls the setting ("FF") or asks for one output ("00").
const ManualCommandEntry g_motorolaBinaryCommandTable[102] = {
    {u"@@Aa", u"@@Aa", u"Time of Day [VP. UT, GT]", 10, u"FFFFFF"},
    {u"@@Ab", u"@@Ab", u"GMT Correction [VP, UT, GT, M12]", 10, u""},
    {u"@@Ac", u"@@Ac", u"Date [VP, UT, GT, M12]", 11, u""},
    {u"@@Ad", u"@@Ad", u"Current Latitude [VP, UT, GT, M12]", 11, u""},
    {u"@@Ae", u"@@Ae", u"Current Longitude [VP, UT, GT, M12]", 11, u""},
    {u"@@Af", u"@@Af", u"Current Height [VP, UT, GT, M12]", 15, u""},
    {u"@@Ag", u"@@Ag", u"Elevation Limit [VP, UT, GT, M12]", 8, u"FF"},
    {u"@@Ah", u"@@Ah", u"Satellite Selection Mode [VP, UT, GT]", 8, u"FF"},
    {u"@@Ai", u"@@Ai", u"Satellite Assignment on Channel [VP, UT, GT]", 9, u""},
    {u"@@Aj", u"@@Aj", u"Satellite Selection xDOP [VP, UT, GT]", 8, u"FF"},
    {u"@@Ak", u"@@Ak", u"xDOP Hysteresis [VP, UT, GT]", 9, u""},
    {u"@@Al", u"@@Al", u"3-D to 2-D DOP Threshold [VP, UT, GT]", 9, u""},
    {u"@@Am", u"@@Am", u"Satellite Ignore List [VP, UT, GT]", 12, u""},
    {u"@@An", u"@@An", u"Almanac Update Mode [VP, UT, GT]", 8, u"FF"},
    {u"@@Ao", u"@@Ao", u"Datum Select [VP, UT, GT, M12]", 0, u""},
    {u"@@Ap", u"@@Ap", u"User Defined Datums [VP, UT, GT>1.6, M12]", 25,
     u"320000000000000000000000000000000000"},
    {u"@@Aq", u"@@Aq", u"Corrections [VP, UT, GT, M12]", 8, u"FF"},
    {u"@@Ar", u"@@Ar", u"Position Fix Mode [VP, UT, GT]", 8, u"FF"},
    {u"@@As", u"@@As", u"Hold Position Parameters [VP, UT>2.0, M12]", 20, u"7FFFFFFF7FFFFFFF7FFFFFFFFF"},
    {u"@@At", u"@@At", u"Position Hold Mode [VP, UT>2.0, M12]", 8, u"FF"},
    {u"@@Au", u"@@Au", u"Altitude-Hold Height Parameter [VP, GT>2.0, M12]", 12, u"7FFFFFFFFF"},
    {u"@@Av", u"@@Av", u"Altitude Hold Mode [VP, GT>2.0, M12]", 8, u"FF"},
    {u"@@Aw", u"@@Aw", u"Time Correction Mode [VP, UT, GT, M12]", 8, u"FF"},
    {u"@@Ax", u"@@Ax", u"Epoch Offset [VP, UT, M12]", 9, u""},
    {u"@@Ay", u"@@Ay", u"1PPS Offset [VP, UT, M12]", 11, u""},
    {u"@@Az", u"@@Az", u"1PPS Cable Delay [VP, UT, M12]", 11, u""},
    {u"@@AA", u"@@AA", u"Ephemeris Hold Mode [UT]", 8, u"FF"},
    {u"@@AB", u"@@AB", u"Application Type [UT, GT]", 8, u"FF"},
    {u"@@AC", u"@@AC", u"2-D to 0-D DOP Threshold [UT]", 9, u""},
    {u"@@AD", u"@@AD", u"Correction Timer Thresholds [UT]", 9, u""},
    {u"@@AE", u"@@AE", u"Output Align-to-Minute Mode [UT, M12]", 8, u"FF"},
    {u"@@AJ", u"@@AJ", u"Differential Time-out [UT]", 8, u"FF"},
    {u"@@AM", u"@@AM", u"Position Filter Parameters [UT]", 11, u""},
    {u"@@AN", u"@@AN", u"Velocity Filter [UT]", 8, u"FF"},
    {u"@@AO", u"@@AO", u"RTCM Port [UT]", 8, u"FF"},
    {u"@@AP", u"@@AP", u"Pulse Mode [UT, M12]", 8, u"FF"},
    {u"@@AQ", u"@@AQ", u"Position Filter Select [UT, M12]", 8, u"FF"},
    {u"@@AS", u"@@AS", u"Position Lock Select [UT, M12]", 8, u"FF"},
    {u"@@Ba", u"@@Ba", u"6-Channel Position/Status/Data [VP]", 68, u""},
    {u"@@Bb", u"@@Bb", u"Visible Satellite Status [VP, UT, GT]", 92, u""},
    {u"@@Bc", u"@@Bc", u"6-Channel Receiver Output (shown, not decoded) [VP]", 82, u""},
    {u"@@Bd", u"@@Bd", u"Almanac Status [VP, UT, GT]", 23, u""},
    {u"@@Be", u"@@Be", u"Almanac Data Request [VP, UT, GT]", 0, u""},
    {u"@@Bf", u"@@Bf", u"Input Ephemeris Data (@@Cc response) [VP, GT>1.6]", 80, u""},
    {u"@@Bg", u"@@Bg", u"6-Channel Satellite Range Data [VP]", 122, u""},
    {u"@@Bh", u"@@Bh", u"Pseudorange Correction Output [VP]", 0, u""},
    {u"@@Bi", u"@@Bi", u"Receiver Output (not decoded) [VP]", 0, u""},
    {u"@@Bj", u"@@Bj", u"Leap Second Pending [VP, UT, GT, M12]", 8, u"00"},
    {u"@@Bk", u"@@Bk", u"DOP and Correction Age [VP]", 69, u""},
    {u"@@Bl", u"@@Bl", u"Satellite Broadcast Data (shown, not decoded) [VP, UT, GT]", 41, u""},
    {u"@@Bn", u"@@Bn", u"6-Channel Time RAIM Setup and Status Message [VP]", 22,
     u"010100050100000000000000000000"},
    {u"@@Bo", u"@@Bo", u"UTC Offset [VP, UT, GT, M12]", 8, u"00"},
    {u"@@Bp", u"@@Bp", u"Request UTC/Ionospheric Data [VP, UT, GT]", 0, u""},
    {u"@@Ca", u"@@Ca", u"6-Channel Self-Test [VP]", 9, u""},
    {u"@@Cb", u"@@Cb", u"Input Almanac Data (@@Ch response) [VP, UT, GT, M12]", 33, u""},
    {u"@@Cd", u"@@Cd", u"6-Channel Alert-Planning [VP]", 27, u""},
    {u"@@Ce", u"@@Ce", u"Input Pseudorange Correction (@@Ck response) [VP, GT>1.6, M12]", 52, u""},
    {u"@@Cf", u"@@Cf", u"Set-to-Defaults [VP, UT, GT, M12]", 7, u""},
    {u"@@Cg", u"@@Cg", u"Position Fix/Idle Mode Option [VP]", 8, u"02"},
    {u"@@Ci", u"@@Ci", u"Switch I/O Format (no response) [VP, GT>2.0, M12]", 8, u"01"},
    {u"@@Cj", u"@@Cj", u"Receiver ID String [VP, UT, GT, M12]", 7, u""},
    {u"@@Ea", u"@@Ea", u"8-Channel Position/Status/Data [VP, UT, GT]", 76, u""},
    {u"@@Ec", u"@@Ec", u"8-Channel Receiver Output (shown, not decoded) [VP, UT, GT]", 100, u""},
    {u"@@Eg", u"@@Eg", u"8-Channel Satellite Range Data [VP, UT, GT]", 158, u""},
    {u"@@Ek", u"@@Ek", u"DOP and Correction Age [VP, UT, GT]", 71, u""},
    {u"@@En", u"@@En", u"8-Channel Time RAIM Setup and Status Message [VP, UT]", 22,
     u"010100050100000000000000000000"},
    {u"@@Eq", u"@@Eq", u"ASCII Position [VP, UT, GT]", 96, u""},
    {u"@@Fa", u"@@Fa", u"8-Channel Self-Test [UT, GT]", 9, u""},
    {u"@@Fd", u"@@Fd", u"Receiver Output (not decoded) [UT, GT]", 189, u""},
    {u"@@Ga", u"@@Ga", u"Position Estimate [M12]", 20, u""},
    {u"@@Gb", u"@@Gb", u"Time Estimate [M12]", 17, u""},
    {u"@@Gc", u"@@Gc", u"1PPS Signal Output [M12]", 8, u"FF"},
    {u"@@Gd", u"@@Gd", u"Position Control [M12]", 8, u"FF"},
    {u"@@Ge", u"@@Ge", u"TRAIM [M12]", 8, u"FF"},
    {u"@@Gf", u"@@Gf", u"TRAIM Alarm Limit [M12]", 9, u""},
    {u"@@Gj", u"@@Gj", u"Leap Second Pending [M12]", 21, u""},
    {u"@@Gk", u"@@Gk", u"Tag Message [M12]", 13, u"2A2A2A2A2A2A"},
    {u"@@Ha", u"@@Ha", u"12-Channel Position/Status/Data [M12]", 154, u""},
    {u"@@Hb", u"@@Hb", u"12-Channel Short Position [M12]", 54, u""},
    {u"@@Hn", u"@@Hn", u"12-Channel T-RAIM Status [M12]", 78, u""},
    {u"@@Hq", u"@@Hq", u"Receiver Output (not decoded) [M12]", 0, u""},
    {u"@@Hr", u"@@Hr", u"Inverse Differential with Pseudorange Output", 14, u"002A2A2A2A2A2A"},
    {u"@@Ia", u"@@Ia", u"12-Channel Self-Test [M12]", 10, u""},
    {u"@@Sa", u"@@Sa", u"M8F/T: Query Satellite Tracking Information", 8, u"00"},
    {u"@@Sc", u"@@Sc", u"M8F/T: Set Constellation Mode", 8, u"00"},
    {u"@@Sm", u"@@Sm", u"M8F/T: Save configuration to non-volatile memory", 8, u"01"},
    {u"@@So", u"@@So", u"M8F/T: Configure which Sat Info Reported By @@Ha, @@Hn, @@Bb", 8, u"00"},
    {u"@@Sp", u"@@Sp", u"M8F/T: Report Current Number of Leap Seconds", 7, u""},
    {u"@@St", u"@@St", u"M8F/T: Set Date/Time/PPS Alignment", 8, u"00"},
    {u"@@Sx", u"@@Sx", u"M8F/T: Query GNSS Receiver Type", 7, u""},
    {u"@@Ti", u"@@Ti", u"Receiver Output (not decoded) [M12]", 21, u""},
    {u"@@Tj", u"@@Tj", u"R/W Oscillator Data From/To FLASH [M12]", 27,
     u"FFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFF"},
    {u"@@Tk", u"@@Tk", u"R/W Manufacturing Data From/To FLASH [M12]", 65, u""},
    {u"@@Tm", u"@@Tm", u"R/W Temp Sensor Cal Data From/To FLASH [M12]", 19, u"FFFFFFFFFFFFFFFFFFFFFFFF"},
    {u"@@Tr", u"@@Tr", u"DSP Data [M12]", 597, u""},
    {u"@@Ts", u"@@Ts", u"Receiver Output (not decoded) [M12]", 17, u""},
    {u"@@Wb", u"@@Wb", u"Switch to uBlox binary mode (Halvorn proprietary)", 9, u"0134"},
    {u"@@Wc", u"@@Wc", u"Switch to boot loader (Halvorn proprietary)", 7, u""},
    {u"@@Wm", u"@@Wm", u"Change Model Number (Halvorn proprietary)", 22, u"202020202020202020202020202020"},
    {u"@@Wp", u"@@Wp", u"Change HW Part Number (Halvorn proprietary)", 22, u"202020202020202020202020202020"},
    {u"@@Wq", u"@@Wq", u"Change SW Part Number (Halvorn proprietary)", 22, u"202020202020202020202020202020"},
    {u"@@Ws", u"@@Ws", u"Change Serial Number (Halvorn proprietary)", 18, u"2020202020202020202020"},
};

// The first column is the sentence as it is known, the second the text that asks for it, ending in
// a comma so that the parameter can follow directly. The number grows with the parameter: the rows
// with the four characters "0000" have 19, the "FOR" row with its single "0" has 16. The array
// size is written out here and in the other tables: a row added without raising it does not
// compile, while a row removed without lowering it leaves a default entry at the end, which Offer
// would list like any other.
const ManualCommandEntry g_motorolaNmeaCommandTable[8] = {
    {u"$GPGGA", u"$PMOTG,GGA,", u"GPS Fix Data [VP, GT>2.0]", 19, u"0000"},
    {u"$GPRMC", u"$PMOTG,RMC,", u"Recommended Minimum Specific GPS/Transmit Data [VP, GT>2.0]", 19, u"0000"},
    {u"$GPGLL", u"$PMOTG,GLL,", u"Geographic Position - Latitude/Longitude [VP, GT>2.0]", 19, u"0000"},
    {u"$GPGSA", u"$PMOTG,GSA,", u"GPS DOP and Active Satellites [VP, GT>2.0]", 19, u"0000"},
    {u"$GPGSV", u"$PMOTG,GSV,", u"GPS Satellites in View [VP, GT>2.0]", 19, u"0000"},
    {u"$GPVTG", u"$PMOTG,VTG,", u"Track Made Good and Ground Speed [VP, GT>2.0]", 19, u"0000"},
    {u"$GPZDA", u"$PMOTG,ZDA,", u"Time and Date [VP, GT>2.0]", 19, u"0000"},
    {u"FOR", u"$PMOTG,FOR,", u"Switch I/O Format [VP, GT>2.0]", 16, u"0"},
};

// The second column is the start of a UBX frame in hex: the sync bytes B5 62, class, id and the
// payload length with its low byte first. The number column repeats that length for the parameter
// text, so the two have to be changed together: "1400" is 0x0014, hence 20 and forty hex digits,
// and "0300" goes with 3 and "012101". A poll has length 0 and no parameter. The two checksum
// bytes that close a UBX frame are in neither column.
const ManualCommandEntry g_ubxCommandTable[9] = {
    {u"AID-HUI", u"B5620B020000", u"Poll for GPS Health, UTC and ionosphere parameters", 0, u""},
    {u"CFG-PRTa", u"B56206000000", u"Poll the configuration of the used I/O Port", 0, u""},
    {u"CFG-PRTb", u"B56206001400", u"Set Port Configuration for UART", 20,
     u"01000000D0080000802500000100010000000000"},
    {u"CFG-MSG", u"B56206010300", u"Set Message Rate (CFG-MSG) for some message", 3, u"012101"},
    {u"CFG-TP", u"B56206070000", u"Poll TimePulse Parameters (CFG-TP)", 0, u""},
    {u"CFG-TMODE", u"B562061D0000", u"Poll Time Mode Settings (CFG-TMODE)", 0, u""},
    {u"CFG-NAV5", u"B56206240000", u"Poll Navigation Engine Settings (CFG-NAV5)", 0, u""},
    {u"CFG-TP5", u"B56206310000", u"Poll TimePulse Parameters (CFG-TP5)", 0, u""},
    {u"MON-VER", u"B5620A040000", u"Poll for Rx information (MON-VER)", 0, u""},
};

// These rows carry part of the payload in the second column. After "0300", a payload of three
// bytes, come the two bytes that name the sentence, such as F0 0A for "$GPDTM", so just one byte
// is left for the parameter and the number is 1 rather than 3. "$GPTXT" is built differently: its
// length is "0100" and its single payload byte is already there, which leaves 0 and an empty
// parameter. A new row must keep this sum: bytes after the length field plus the number equal the
// length.
const ManualCommandEntry g_ubxNmeaRateCommandTable[13] = {
    {u"$GPDTM", u"B56206010300F00A", u"Datum Reference", 1, u"01"},
    {u"$GPGBS", u"B56206010300F009", u"Satellite Fault Detection", 1, u"01"},
    {u"$GPGGA", u"B56206010300F000", u"GPS Fix Data", 1, u"01"},
    {u"$GPGLL", u"B56206010300F001", u"Lat/Long, time of position fix, status", 1, u"01"},
    {u"$EIGPQ", u"B56206010300F040", u"Poll a message", 1, u"01"},
    {u"$GPGRS", u"B56206010300F006", u"GNSS Range Residuals", 1, u"01"},
    {u"$GPGSA", u"B56206010300F002", u"GNSS DOP and Active Satellites", 1, u"01"},
    {u"$GPGST", u"B56206010300F007", u"GNSS Pseudo Range Error Statistics", 1, u"01"},
    {u"$GPGSV", u"B56206010300F003", u"GNSS Satellites in View", 1, u"01"},
    {u"$GPRMC", u"B56206010300F004", u"Recommended Minimum data", 1, u"01"},
    {u"$GPTXT", u"B5620602010001", u"Text Transmission", 0, u""},
    {u"$GPVTG", u"B56206010300F005", u"Course over ground and Ground speed", 1, u"01"},
    {u"$GPZDA", u"B56206010300F008", u"Time and Date", 1, u"01"},
};

// Text sentences again, but with -1 in each row where the other tables have a length or a byte
// count, so code that reads the number column must not take it for a size.
const ManualCommandEntry g_otherReceiverCommandTable[5] = {
    {u"$GPALM", u"$GPALM,", u"Almanac Information", -1, u"),,,,,,,,,,,,,,"},
    {u"$PGRMI", u"$PGRMI,", u"Initialization Information", -1, u"),,,,,,"},
    {u"$PGRMC", u"$PGRMC,", u"Configuration Information", -1, u"),,,,,,,,,,,"},
    {u"$PGRMO", u"$PGRMO,", u"Output Sentence Enable/Disable", -1, u"),"},
    {u"$PQVR", u"$PQVR,", u"Proprietary Functions", -1, u"SETUP"},
};

namespace {

// Fills a choice from one table. The array is taken by reference, so its row count N comes from
// the type and cannot disagree with the table. Row numbers are appended without clearing what is
// there, which makes a fresh choice a precondition; ChooseManualCommandTable calls this at most
// once for each choice it creates.
template <std::size_t N>
void Offer(ManualCommandChoice& choice, const ManualCommandEntry (&table)[N], int listLimit, int prefixLimit,
           bool withoutM8Rows = false) {
    choice.table = table;
    // The size of the whole table, also when rows are left out below: the binary table gives 102
    // here even if only 95 rows are offered. The number of offered rows is the size of
    // offeredRows.
    choice.tableRows = static_cast<int>(N);
    choice.listLimit = listLimit;
    choice.prefixLimit = prefixLimit;
    for (std::size_t i = 0; i < N; ++i) {
        // The comparison is case-sensitive and looks at the name alone, so "@@Sa" to "@@Sx" are
        // skipped while "@@As" stays, and a description that mentions other commands has no
        // influence.
        if (withoutM8Rows && std::u16string_view(table[i].name).find(u"@@S") != std::u16string_view::npos) {
            continue;
        }
        // Stores the row's place in the table, not its place in the list, and the two differ once
        // rows are skipped. Without the seven "@@S" rows (83 to 89) the list entry at position 83
        // is table row 90, "@@Ti". A list position therefore has to go through offeredRows before
        // it is used on the table.
        choice.offeredRows.push_back(static_cast<int>(i));
    }
}

} // namespace

// Chooses first by receiver, then by the command set of the interface mode. An Oncore model is
// tested before the u-blox model, and these two get a table only when the mode's set is one of
// their own; any other model gets the remaining table whatever the mode is. A new command set
// needs a branch here, or its mode ends up with no commands.
ManualCommandChoice ChooseManualCommandTable(int model, int interfaceMode) {
    ManualCommandChoice choice;
    const ReceiverModelInfo& receiver = ReceiverModel(model);
    const ManualCommandSet set = ProtocolOf(interfaceMode).manualCommands;
    if (receiver.IsOncore()) {
        if (set == ManualCommandSet::OncoreNmea) {
            // The limits match the text lengths in this table: "$GPGGA" has 6 characters and
            // "$PMOTG,GGA," has 11. In the binary table below, both columns hold four characters
            // such as "@@Aa", hence 4 and 4.
            Offer(choice, g_motorolaNmeaCommandTable, 6, 11);
        } else if (set == ManualCommandSet::OncoreBinary) {
            // Only the M8 receivers answer the "@@S" commands.
            Offer(choice, g_motorolaBinaryCommandTable, 4, 4, receiver.family != ReceiverFamily::kWqtM8);
        }
    } else if (model == kModelUblox) {
        // Both UBX tables are offered with the same limits, 3 and 2, so these do not tell the two
        // apart; the table pointer does.
        if (set == ManualCommandSet::Ubx) {
            Offer(choice, g_ubxCommandTable, 3, 2);
        } else if (set == ManualCommandSet::UbxNmeaRates) {
            Offer(choice, g_ubxNmeaRateCommandTable, 3, 2);
        }
    } else {
        // `set` is not consulted on this path, so changing the interface mode does not change what
        // such a receiver is offered.
        Offer(choice, g_otherReceiverCommandTable, 3, 4);
    }
    // When no branch matched, for instance a u-blox model in a mode with an Oncore set, the choice
    // goes back as it was constructed, with no row added. Callers have to cope with an empty list.
    return choice;
}
