/*
 * Maps COM port numbers to devices, opens them and lists them. ResolveComPort asks each source in
 * turn and takes the first that names a device, without checking that it exists. OpenComPort picks
 * the backend from the scheme of that device string, wraps it in a SerialPort and hands it out as
 * a kernel handle. ListComPorts gathers candidate numbers from the same sources and runs each
 * through ResolveComPort, so a listing follows the same precedence as an open. The only state kept
 * here is the device root, guarded by its mutex; the other sources are read afresh on every call.
 */
#include "platform/serial/PortMap.h"

#include "platform/base/CodePage.h"
#include "platform/base/LastErrorDetail.h"
#include "platform/registry/Registry.h"
#include "platform/serial/FakeSerialPort.h"
#include "platform/serial/Rfc2217Device.h"
#include "platform/serial/SerialPort.h"
#include "platform/serial/TtyDevice.h"

#include <algorithm>
#include <cstdlib>
#include <dirent.h>
#include <map>
#include <mutex>
#include <sys/stat.h>

extern char** environ;

namespace doliva::serial {

namespace {

constexpr char16_t kSerialCommKey[] = u"HARDWARE\\DEVICEMAP\\SERIALCOMM";
constexpr std::string_view kEnvironmentPrefix = "DOLIVA_COM";
// More ports than the program's dialog ever probes; also keeps the number parse far from overflow.
constexpr int kMaxPortNumber = 9999;

std::mutex g_rootMutex;
std::string g_deviceRoot;

// Answers a copy made under the lock, so callers hold no reference into a string that
// SetDeviceRootForTests may replace.
std::string DeviceRoot() {
    std::lock_guard lock(g_rootMutex);
    return g_deviceRoot.empty() ? std::string("/dev") : g_deviceRoot;
}

// ASCII letters only, so the result does not depend on the locale.
char16_t Upper(char16_t c) {
    return c >= u'a' && c <= u'z' ? static_cast<char16_t>(c - u'a' + u'A') : c;
}

// n for "COMn" exactly; 0 otherwise.
int ParseComName(std::u16string_view s) {
    // The length check comes first: it covers the three letters read here and the first digit read
    // below.
    if (s.size() < 4 || Upper(s[0]) != u'C' || Upper(s[1]) != u'O' || Upper(s[2]) != u'M') {
        return 0;
    }
    s.remove_prefix(3);
    // Refusing a leading zero gives each port one spelling: "COM01" and "COM0" both answer 0. Four
    // digits at most keep n within 9999, so the sum below cannot overflow.
    if (s.size() > 4 || s[0] == u'0') {
        return 0;
    }
    int n = 0;
    for (char16_t c : s) {
        if (c < u'0' || c > u'9') {
            return 0;
        }
        n = n * 10 + (c - u'0');
    }
    return n >= 1 && n <= kMaxPortNumber ? n : 0;
}

// Every value of the hive's SERIALCOMM key whose data is a port name: port number and device, in the
// hive's order.
std::vector<std::pair<int, std::string>> HiveEntries(HKEY hive) {
    // A key that cannot be opened gives an empty list, which callers treat like a hive without
    // ports.
    std::vector<std::pair<int, std::string>> entries;
    HKEY key = nullptr;
    if (RegOpenKeyExW(hive, kSerialCommKey, 0, KEY_READ, &key) != ERROR_SUCCESS) {
        return entries;
    }
    std::vector<WCHAR> name(REG_MAX_VALUE_NAME + 1);
    std::vector<BYTE> data(256);
    for (DWORD index = 0;; ++index) {
        // Both sizes go in as capacity and come back as length, so they are set again each round;
        // otherwise a short value would shrink the room for the next.
        DWORD nameUnits = static_cast<DWORD>(name.size());
        DWORD dataBytes = static_cast<DWORD>(data.size());
        DWORD type = 0;
        const LONG rc =
            RegEnumValueW(key, index, name.data(), &nameUnits, nullptr, &type, data.data(), &dataBytes);
        if (rc == ERROR_NO_MORE_ITEMS) {
            break;
        }
        if (rc != ERROR_SUCCESS || (type != REG_SZ && type != REG_EXPAND_SZ)) {
            continue; // a value too long to be a port name, or not text
        }
        std::u16string text;
        // Registry text is little-endian UTF-16: the bytes 43 00 make u'C'. An odd last byte is
        // dropped.
        for (DWORD i = 0; i + 1 < dataBytes; i += 2) {
            text.push_back(static_cast<char16_t>(data[i] | (data[i + 1] << 8)));
        }
        // Stored strings may carry terminating nulls, which ParseComName would refuse as
        // non-digits.
        while (!text.empty() && text.back() == u'\0') {
            text.pop_back();
        }
        // The data holds the port name and the value's name is the device, so an unnamed value has
        // no device to offer and is skipped.
        if (const int n = ParseComName(text); n != 0 && nameUnits > 0) {
            entries.emplace_back(n, Utf16ToUtf8(std::u16string_view(name.data(), nameUnits)));
        }
    }
    RegCloseKey(key);
    return entries;
}

// When several values name the same port, the first in the hive's order wins.
std::optional<std::string> HiveLookup(HKEY hive, int number) {
    for (auto& [n, device] : HiveEntries(hive)) {
        if (n == number) {
            return device;
        }
    }
    return std::nullopt;
}

std::vector<std::string> ById() {
    const std::string dir = DeviceRoot() + "/serial/by-id";
    std::vector<std::string> names;
    if (DIR* d = opendir(dir.c_str())) {
        while (dirent* e = readdir(d)) {
            const std::string n = e->d_name;
            if (n != "." && n != "..") {
                names.push_back(n);
            }
        }
        closedir(d);
    }
    // readdir promises no order, and positions in this list become port numbers from COM5 up.
    // Adding or removing an entry therefore shifts the numbers of those sorted after it.
    std::sort(names.begin(), names.end());
    for (std::string& n : names) {
        n = dir + "/" + n;
    }
    return names;
}

std::optional<std::string> EnvironmentLookup(int number) {
    const std::string name = std::string(kEnvironmentPrefix) + std::to_string(number);
    const char* value = std::getenv(name.c_str());
    // An empty variable counts as unset, so the lookup goes on to the hives.
    if (value == nullptr || *value == '\0') {
        return std::nullopt;
    }
    return std::string(value);
}

bool StartsWith(const std::string& s, std::string_view prefix) {
    return s.compare(0, prefix.size(), prefix) == 0;
}

} // namespace

int ComPortNumber(const char16_t* name, bool allowDevicePrefix) {
    if (name == nullptr) {
        return 0;
    }
    std::u16string_view s(name);
    if (allowDevicePrefix && s.starts_with(u"\\\\.\\")) {
        s.remove_prefix(4);
    }
    return ParseComName(s);
}

std::optional<PortTarget> ResolveComPort(int number) {
    if (number < 1) {
        return std::nullopt;
    }
    if (auto device = EnvironmentLookup(number)) {
        return PortTarget{*device, PortSource::Environment};
    }
    if (auto device = HiveLookup(HKEY_CURRENT_USER, number)) {
        return PortTarget{*device, PortSource::UserHive};
    }
    if (auto device = HiveLookup(HKEY_LOCAL_MACHINE, number)) {
        return PortTarget{*device, PortSource::MachineHive};
    }
    // These four get a path whether or not the device exists; DevicePresent or the open finds that
    // out.
    if (number <= 4) {
        return PortTarget{DeviceRoot() + "/ttyS" + std::to_string(number - 1), PortSource::Default};
    }
    const std::vector<std::string> byId = ById();
    // The number is at least 5 here, so the subtraction cannot go negative: COM5 takes index 0,
    // COM7 index 2.
    if (static_cast<std::size_t>(number - 5) < byId.size()) {
        return PortTarget{byId[static_cast<std::size_t>(number - 5)], PortSource::Default};
    }
    return std::nullopt;
}

bool DevicePresent(const std::string& device) {
    if (StartsWith(device, "rfc2217://")) {
        Rfc2217Address address;
        // Only the form of the address is checked; no connection is tried.
        return ParseRfc2217Address(device, &address);
    }
    if (StartsWith(device, "fake://")) {
        return FakeSerialWire::Find(device.substr(7)) != nullptr;
    }
    struct stat st {};
    // stat follows symbolic links, so a by-id link is judged by the device it points to, and a
    // dangling one counts as absent.
    return stat(device.c_str(), &st) == 0 && S_ISCHR(st.st_mode);
}

HANDLE OpenComPort(int number, DWORD, DWORD flagsAndAttributes, HANDLE cancel) {
    const std::optional<PortTarget> target = ResolveComPort(number);
    if (!target) {
        // The error's words name the port and what was looked for, as no device was found to name.
        const std::string name = "COM" + std::to_string(number);
        // The by-id position is told counting from 1: for COM6 the words say entry 2, which is
        // index 1 in ResolveComPort.
        SetLastErrorDetail(ERROR_FILE_NOT_FOUND,
                           name + ": no device (no DOLIVA_" + name + ", no entry in the SERIALCOMM key" +
                               (number > 4 ? ", no entry " + std::to_string(number - 4) + " in " + DeviceRoot() +
                                                 "/serial/by-id)"
                                           : ")"));
        return nullptr;
    }
    DWORD error = ERROR_FILE_NOT_FOUND;
    std::string why;
    std::unique_ptr<SerialDevice> device;
    if (StartsWith(target->device, "rfc2217://")) {
        // The one device whose open waits (for the network): it watches `cancel` while it does.
        device = OpenRfc2217Device(target->device, &error, &why, cancel);
    } else if (StartsWith(target->device, "fake://")) {
        device = OpenFakeDevice(target->device, &error, &why);
    } else {
        device = OpenTtyDevice(target->device, &error, &why);
    }
    // The words name the device that was really opened, which the port's name alone does not tell.
    if (!device) {
        SetLastErrorDetail(error, target->device + (why.empty() ? "" : ": " + why));
        return nullptr;
    }
    auto port =
        std::make_shared<SerialPort>(std::move(device), (flagsAndAttributes & FILE_FLAG_OVERLAPPED) != 0);
    // The port becomes a handle only after it has started; on failure the caller gets null and the
    // error from Start.
    if (const DWORD startError = port->Start(); startError != 0) {
        SetLastErrorDetail(startError, target->device);
        return nullptr;
    }
    return RegisterKernelObject(std::move(port));
}

void SetDeviceRootForTests(const std::string& root) {
    std::lock_guard lock(g_rootMutex);
    g_deviceRoot = root;
}

std::vector<ComPortEntry> ListComPorts() {
    // Used as a sorted set: a number found in several sources is listed once, in ascending order.
    std::map<int, bool> numbers;
    for (char** env = environ; env != nullptr && *env != nullptr; ++env) {
        const std::string_view entry(*env);
        if (!entry.starts_with(kEnvironmentPrefix)) {
            continue;
        }
        const std::size_t eq = entry.find('=');
        if (eq == std::string_view::npos) {
            continue;
        }
        const std::string name(entry.substr(0, eq));
        // Rebuilding "COM" plus the suffix lets ParseComName apply its rules here too, so
        // DOLIVA_COM07 or a suffix with letters adds no port.
        const std::u16string wide = u"COM" + Utf8ToUtf16(name.substr(kEnvironmentPrefix.size()));
        if (const int n = ParseComName(wide); n != 0) {
            numbers[n] = true;
        }
    }
    for (HKEY hive : {HKEY_CURRENT_USER, HKEY_LOCAL_MACHINE}) {
        for (auto& [n, device] : HiveEntries(hive)) {
            numbers[n] = true;
        }
    }
    for (int n = 1; n <= 4; ++n) {
        numbers[n] = true;
    }
    const std::size_t byId = ById().size();
    for (std::size_t i = 0; i < byId && i + 5 <= static_cast<std::size_t>(kMaxPortNumber); ++i) {
        numbers[static_cast<int>(i + 5)] = true;
    }
    std::vector<ComPortEntry> ports;
    for (const auto& [n, unused] : numbers) {
        const std::optional<PortTarget> target = ResolveComPort(n);
        // A candidate can still resolve to nothing, such as COM20 known only from an empty
        // DOLIVA_COM20.
        if (!target) {
            continue;
        }
        ComPortEntry entry;
        entry.number = n;
        entry.name = u"COM" + Utf8ToUtf16(std::to_string(n));
        entry.device = target->device;
        entry.source = target->source;
        // Absent devices stay in the list, marked as such.
        entry.present = DevicePresent(target->device);
        ports.push_back(std::move(entry));
    }
    return ports;
}

} // namespace doliva::serial
