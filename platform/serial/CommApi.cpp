/*
 * Gives C-style serial calls on a handle and turns text definitions into DCBs. The handle calls
 * look the port object up, check the out pointer where they need one, and pass the work to that
 * object, which holds the port's state; this code keeps none between calls. BuildCommDCBW needs no
 * handle: it lowers the text, picks one of two parsers and edits a copy of the caller's DCB, which
 * SetCommState can then apply. GetDefaultCommConfigW works from a port name and does not open the
 * port.
 */
#include "platform/serial/CommApi.h"

#include "platform/base/CodePage.h"
#include "platform/serial/PortMap.h"
#include "platform/serial/SerialPort.h"

#include <cctype>
#include <sstream>

using doliva::serial::SerialPort;

// The value initialization leaves the fields not set here at zero, so software and hardware flow
// control, parity checking and error replacement start off. The XON and XOFF characters differ, so
// turning XON/XOFF on later does not run into the refusal of equal characters.
// GetDefaultCommConfigW answers this DCB, and a fake wire starts with it.
DCB doliva::serial::DefaultDcb() {
    DCB dcb{};
    dcb.DCBlength = sizeof(DCB);
    dcb.BaudRate = CBR_9600;
    dcb.fBinary = 1;
    dcb.fDtrControl = DTR_CONTROL_ENABLE;
    dcb.fRtsControl = RTS_CONTROL_ENABLE;
    dcb.fTXContinueOnXoff = 1;
    dcb.ByteSize = 8;
    dcb.Parity = NOPARITY;
    dcb.StopBits = ONESTOPBIT;
    dcb.XonChar = 0x11;
    dcb.XoffChar = 0x13;
    dcb.XonLim = 2048;
    dcb.XoffLim = 512;
    return dcb;
}

namespace {

// Gives null when the handle is not that of a serial port, which callers must test. The shared_ptr
// they hold keeps the port object alive until their call returns, even if another thread closes
// the handle meanwhile.
std::shared_ptr<SerialPort> Port(HANDLE handle) {
    return LookupKernelObjectAs<SerialPort>(handle);
}

// Callers test the port first, so with both a bad handle and a null pointer this error is not set.
bool NeedPointer(const void* p) {
    if (p == nullptr) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return false;
    }
    return true;
}

std::string Lower(std::string s) {
    for (char& c : s) {
        // The inner cast matters: tolower is undefined for negative values other than EOF, and a
        // UTF-8 byte above 0x7F is negative where char is signed.
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    return s;
}

// Takes plain digits only, with no sign or spaces. The limit of nine digits keeps the value at
// 999999999 or less, so it fits a DWORD and stoul cannot throw. A zero passes here; it is
// SetCommState that refuses a zero rate. On failure *out is left alone.
bool ParseNumber(const std::string& s, DWORD* out) {
    if (s.empty() || s.size() > 9 || s.find_first_not_of("0123456789") != std::string::npos) {
        return false;
    }
    *out = static_cast<DWORD>(std::stoul(s));
    return true;
}

bool ParseParity(const std::string& s, DCB& dcb) {
    // The position of a letter is the parity constant itself: n is 0 (NOPARITY), o 1, e 2, m 3 and
    // s 4 (SPACEPARITY). The order must follow those constants.
    static constexpr std::string_view kLetters = "noems";
    if (s.size() != 1 || kLetters.find(s[0]) == std::string_view::npos) {
        return false;
    }
    dcb.Parity = static_cast<BYTE>(kLetters.find(s[0]));
    // Parity checking goes with the letter: "n" turns it off, the other four turn it on.
    dcb.fParity = dcb.Parity != NOPARITY;
    return true;
}

// The constants are not the counts: "1" stores 0, "1.5" stores 1 and "2" stores 2.
bool ParseStop(const std::string& s, DCB& dcb) {
    if (s == "1") {
        dcb.StopBits = ONESTOPBIT;
    } else if (s == "1.5") {
        dcb.StopBits = ONE5STOPBITS;
    } else if (s == "2") {
        dcb.StopBits = TWOSTOPBITS;
    } else {
        return false;
    }
    return true;
}

// Leaves *on alone for other words, which lets the dtr and rts keys try their special words first
// and this last.
bool ParseOnOff(const std::string& s, bool* on) {
    if (s == "on") {
        *on = true;
    } else if (s == "off") {
        *on = false;
    } else {
        return false;
    }
    return true;
}

bool ParseData(const std::string& s, DCB& dcb) {
    DWORD bits = 0;
    // The same range that SetCommState accepts for ByteSize.
    if (!ParseNumber(s, &bits) || bits < 5 || bits > 8) {
        return false;
    }
    dcb.ByteSize = static_cast<BYTE>(bits);
    return true;
}

// "9600,n,8,1[,x|,p]"
bool ParseOldForm(const std::string& text, DCB& dcb) {
    std::vector<std::string> parts;
    std::stringstream in(text);
    for (std::string part; std::getline(in, part, ',');) {
        // Blanks around a field are dropped, so " 8 " is read as "8"; a field of blanks alone
        // becomes empty and fails its parser if it is one that is checked.
        const std::size_t first = part.find_first_not_of(' ');
        const std::size_t last = part.find_last_not_of(' ');
        parts.push_back(first == std::string::npos ? std::string() : part.substr(first, last - first + 1));
    }
    // Only the rate is required. Later fields may be left off at the end, and then keep what the
    // DCB already held: "9600,e" changes rate and parity but not data or stop bits. An empty field
    // in the middle, as in "9600,,8", is refused.
    if (parts.empty() || parts.size() > 5 || !ParseNumber(parts[0], &dcb.BaudRate)) {
        return false;
    }
    if (parts.size() > 1 && !ParseParity(parts[1], dcb)) {
        return false;
    }
    if (parts.size() > 2 && !ParseData(parts[2], dcb)) {
        return false;
    }
    if (parts.size() > 3 && !ParseStop(parts[3], dcb)) {
        return false;
    }
    // The older form settles flow control as a whole: without a suffix all handshaking goes off
    // and DTR and RTS are on, whatever the DCB held before. The suffix then turns on XON/XOFF
    // ("x") or the hardware lines ("p").
    dcb.fOutX = dcb.fInX = 0;
    dcb.fOutxCtsFlow = dcb.fOutxDsrFlow = 0;
    dcb.fDtrControl = DTR_CONTROL_ENABLE;
    dcb.fRtsControl = RTS_CONTROL_ENABLE;
    if (parts.size() > 4) {
        if (parts[4] == "x") {
            dcb.fOutX = dcb.fInX = 1;
        } else if (parts[4] == "p") {
            dcb.fOutxCtsFlow = dcb.fOutxDsrFlow = 1;
            dcb.fDtrControl = DTR_CONTROL_HANDSHAKE;
            dcb.fRtsControl = RTS_CONTROL_HANDSHAKE;
        } else {
            return false;
        }
    }
    return true;
}

// Reads blank-separated key=value items in any order; a repeated key takes the later value. Keys
// not given leave their fields as they were, unlike the older form, which resets flow control. No
// blanks may stand around the equals sign: "baud= 9600" yields an empty value and fails.
bool ParseNewForm(const std::string& text, DCB& dcb) {
    std::stringstream in(text);
    for (std::string item; in >> item;) {
        const std::size_t eq = item.find('=');
        if (eq == std::string::npos) {
            return false;
        }
        const std::string key = item.substr(0, eq);
        const std::string value = item.substr(eq + 1);
        bool on = false;
        if (key == "baud") {
            if (!ParseNumber(value, &dcb.BaudRate)) {
                return false;
            }
        } else if (key == "parity") {
            if (!ParseParity(value, dcb)) {
                return false;
            }
        } else if (key == "data") {
            if (!ParseData(value, dcb)) {
                return false;
            }
        } else if (key == "stop") {
            if (!ParseStop(value, dcb)) {
                return false;
            }
        } else if (key == "xon") {
            if (!ParseOnOff(value, &on)) {
                return false;
            }
            // One key drives both directions, output held by XOFF and input held by sending it.
            dcb.fOutX = dcb.fInX = on;
        } else if (key == "odsr") {
            if (!ParseOnOff(value, &on)) {
                return false;
            }
            dcb.fOutxDsrFlow = on;
        } else if (key == "octs") {
            if (!ParseOnOff(value, &on)) {
                return false;
            }
            dcb.fOutxCtsFlow = on;
        } else if (key == "idsr") {
            if (!ParseOnOff(value, &on)) {
                return false;
            }
            dcb.fDsrSensitivity = on;
        } else if (key == "to") {
            if (!ParseOnOff(value, &on)) {
                return false;
            }
        } else if (key == "dtr") {
            // The handshake word is tried before on and off because ParseOnOff refuses it.
            if (value == "hs") {
                dcb.fDtrControl = DTR_CONTROL_HANDSHAKE;
            } else if (ParseOnOff(value, &on)) {
                dcb.fDtrControl = on ? DTR_CONTROL_ENABLE : DTR_CONTROL_DISABLE;
            } else {
                return false;
            }
        } else if (key == "rts") {
            if (value == "hs") {
                dcb.fRtsControl = RTS_CONTROL_HANDSHAKE;
            } else if (value == "tg") {
                dcb.fRtsControl = RTS_CONTROL_TOGGLE;
            } else if (ParseOnOff(value, &on)) {
                dcb.fRtsControl = on ? RTS_CONTROL_ENABLE : RTS_CONTROL_DISABLE;
            } else {
                return false;
            }
        } else {
            return false;
        }
    }
    return true;
}

} // namespace

BOOL GetCommTimeouts(HANDLE file, LPCOMMTIMEOUTS timeouts) {
    auto port = Port(file);
    if (!port || !NeedPointer(timeouts)) {
        return FALSE;
    }
    return port->GetTimeouts(timeouts);
}

BOOL SetCommTimeouts(HANDLE file, LPCOMMTIMEOUTS timeouts) {
    auto port = Port(file);
    if (!port || !NeedPointer(timeouts)) {
        return FALSE;
    }
    return port->SetTimeouts(*timeouts);
}

BOOL GetCommState(HANDLE file, LPDCB dcb) {
    auto port = Port(file);
    if (!port || !NeedPointer(dcb)) {
        return FALSE;
    }
    return port->GetState(dcb);
}

BOOL SetCommState(HANDLE file, LPDCB dcb) {
    auto port = Port(file);
    if (!port || !NeedPointer(dcb)) {
        return FALSE;
    }
    return port->SetState(*dcb);
}

// Only translates text; no port is touched until the result is given to SetCommState. The DCB is
// read as well as written, since fields the text does not name keep the caller's values, so it
// must be initialized beforehand.
BOOL BuildCommDCBW(LPCWSTR definition, LPDCB dcb) {
    if (definition == nullptr || dcb == nullptr) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    std::string text = Lower(Utf16ToUtf8(definition));
    // A leading "COMn:" names the port; it changes nothing.
    if (const std::size_t colon = text.find(':'); colon != std::string::npos && text.starts_with("com")) {
        // "COM3: baud=9600" becomes " baud=9600" here; both parsers skip the blank left in front.
        text = text.substr(colon + 1);
    }
    // The parsers write fields as they go and may fail halfway, so they work on a copy and the
    // caller's DCB changes only on success.
    DCB result = *dcb;
    result.DCBlength = sizeof(DCB);
    const bool ok =
        text.find('=') != std::string::npos ? ParseNewForm(text, result) : ParseOldForm(text, result);
    if (!ok) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    *dcb = result;
    return TRUE;
}

BOOL SetupComm(HANDLE file, DWORD inQueue, DWORD outQueue) {
    auto port = Port(file);
    return port ? port->Setup(inQueue, outQueue) : FALSE;
}

BOOL PurgeComm(HANDLE file, DWORD flags) {
    auto port = Port(file);
    return port ? port->Purge(flags) : FALSE;
}

// Both pointers go to the port as they came, without the null check made elsewhere.
BOOL ClearCommError(HANDLE file, LPDWORD errors, LPCOMSTAT status) {
    auto port = Port(file);
    return port ? port->ClearError(errors, status) : FALSE;
}

BOOL EscapeCommFunction(HANDLE file, DWORD function) {
    auto port = Port(file);
    return port ? port->Escape(function) : FALSE;
}

// A break lasts until ClearCommBreak or the matching escape code ends it.
BOOL SetCommBreak(HANDLE file) {
    return EscapeCommFunction(file, SETBREAK);
}

BOOL ClearCommBreak(HANDLE file) {
    return EscapeCommFunction(file, CLRBREAK);
}

BOOL GetCommModemStatus(HANDLE file, LPDWORD modemStatus) {
    auto port = Port(file);
    if (!port || !NeedPointer(modemStatus)) {
        return FALSE;
    }
    return port->ModemStatus(modemStatus);
}

BOOL SetCommMask(HANDLE file, DWORD eventMask) {
    auto port = Port(file);
    return port ? port->SetMask(eventMask) : FALSE;
}

BOOL GetCommMask(HANDLE file, LPDWORD eventMask) {
    auto port = Port(file);
    if (!port || !NeedPointer(eventMask)) {
        return FALSE;
    }
    return port->GetMask(eventMask);
}

BOOL WaitCommEvent(HANDLE file, LPDWORD eventMask, LPOVERLAPPED overlapped) {
    auto port = Port(file);
    return port ? port->WaitEvent(eventMask, overlapped) : FALSE;
}

// The name is settled before the buffer is looked at, so an unknown or absent port fails with
// ERROR_FILE_NOT_FOUND even when the caller is only asking for the size.
BOOL GetDefaultCommConfigW(LPCWSTR name, LPCOMMCONFIG config, LPDWORD size) {
    if (size == nullptr) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    const int number = doliva::serial::ComPortNumber(name, true);
    // Zero stands for a name that is not a COM port and is not looked up.
    const auto target = number != 0 ? doliva::serial::ResolveComPort(number) : std::nullopt;
    if (!target || !doliva::serial::DevicePresent(target->device)) {
        SetLastError(ERROR_FILE_NOT_FOUND);
        return FALSE;
    }
    // A null buffer serves as a size query: the caller reads the need from *size, allocates and
    // calls again.
    if (config == nullptr || *size < sizeof(COMMCONFIG)) {
        *size = sizeof(COMMCONFIG);
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return FALSE;
    }
    *config = COMMCONFIG{};
    config->dwSize = sizeof(COMMCONFIG);
    config->wVersion = 1;
    config->dcb = doliva::serial::DefaultDcb();
    config->dwProviderSubType = PST_RS232;
    *size = sizeof(COMMCONFIG);
    return TRUE;
}

BOOL GetCommEventStamp(HANDLE file, ModemEdgeStamp* stamp) {
    auto port = Port(file);
    if (!port || !NeedPointer(stamp)) {
        return FALSE;
    }
    return port->EventStamp(stamp);
}

BOOL PortSupportsModemLines(HANDLE file) {
    auto port = Port(file);
    return port ? port->SupportsModemLines() : FALSE;
}

// An empty answer also comes back for a handle that is no port, so it does not prove that the port
// is well.
std::string PortLossReason(HANDLE file) {
    auto port = Port(file);
    return port ? port->LossReason() : std::string();
}

ULONGLONG PortDeviceReads(HANDLE file) {
    auto port = Port(file);
    return port ? port->DeviceReads() : 0;
}
