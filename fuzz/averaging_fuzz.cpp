// The averaging engine's stored figures (a settings file edited by hand or damaged): the reference location,
// the limits and DOP weights and the continued averages, one text per line of the input, in the order of
// kAveragingKeys. The engine loads them, averages a few fixes, writes its texts and saves; a second engine
// loads what the first saved and saves it again unchanged.
//
// The first byte picks the flags: bit 0 DOP weighting, bit 1 the averages continued, bit 2 restart on
// unlock, bit 3 a Motorola Binary receiver, bit 4 the dialog open; the top three bits the HDOP.
#include "app/CGpsNav.h"
#include "app/GpsTime.h"
#include "receiver/AppProfileAccess.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

struct StoredKey {
    const char16_t* section;
    const char16_t* key;
};

constexpr StoredKey kAveragingKeys[] = {
    {u"RefLocation", u"Latitude"},
    {u"RefLocation", u"Longitude"},
    {u"RefLocation", u"GPS Altitude"},
    {u"RefLocation", u"MSL Altitude"},
    {u"Averaging Data", u"Position Weight Limit"},
    {u"Averaging Data", u"RMS Weight Limit"},
    {u"Averaging Data", u"Timing Weight Limit"},
    {u"Averaging Data", u"HDOP Weight"},
    {u"Averaging Data", u"VDOP Weight"},
    {u"Averaging Data", u"TDOP Weight"},
    {u"Averaging Data", u"Averages - Position"},
    {u"Averaging Data", u"Averages - Weights"},
    {u"Averaging Data", u"Averages - RMS Lat"},
    {u"Averaging Data", u"Averages - RMS Lng"},
    {u"Averaging Data", u"Averages - RMS 2D"},
    {u"Averaging Data", u"Averages - RMS Msl"},
    {u"Averaging Data", u"Averages - RMS Alt"},
};
constexpr std::size_t kFirstAverageKey = 10;

class FuzzAveragerHost : public IPositionAveragerHost {
public:
    int GetInterfaceMode() const override { return mode; }
    int GetReceiverModel() const override { return 0; }
    int GetActiveChannelCount() const override { return 12; }
    void SendGpsCommand(const CString&) override {}
    bool IsDialogOpen() const override { return dialogOpen; }
    void ShowControlText(UINT, const CString& text) override { shown += text.GetLength(); }

    int mode = 0;
    bool dialogOpen = false;
    std::size_t shown = 0;
};

std::vector<CString> StoredAverages() {
    std::vector<CString> texts;
    for (std::size_t i = kFirstAverageKey; i < std::size(kAveragingKeys); ++i) {
        texts.push_back(AppGetProfileString(kAveragingKeys[i].section, kAveragingKeys[i].key, u""));
    }
    return texts;
}

// The settings stay in memory, as the program keeps them when it cannot write them: a folder under /dev/null
// can never be made. So nothing is written anywhere, the user's settings least of all, and each run is quick.
void UseSettingsInMemory() {
    setenv("DOLIVA_CONFIG_DIR", "/dev/null/doliva-averaging-fuzz", 1);
}

void RunEngine(CGpsNav& nav, const CGpsTime& tick, double hdop) {
    nav.SetDops(2.1, 1.8, hdop, 1.5, 0.9);
    nav.SetTrackedCount(8);
    nav.SetFixType(3);
    nav.SetTimingErrorTerms(10, 100);
    for (int second = 0; second < 3; ++second) {
        nav.CheckLock(0, tick);
        nav.UpdatePosition(47.3769 + second * 1e-5, 8.5417, 456.0, 408.0, 0);
    }
    (void)nav.FormatAveragesReport();
    for (int format = 0; format < 3; ++format) {
        (void)nav.FormatAveragePosition(format);
        (void)nav.FormatReferencePosition(format);
    }
    (void)nav.FormatGridLocator();
    (void)nav.FormatDops();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool isolated = [] {
        UseSettingsInMemory();
        return true;
    }();
    (void)isolated;
    if (size == 0) {
        return 0;
    }
    const uint8_t flags = data[0];
    // Latin-1 lines: the figures are ASCII, and any other byte is as foreign as a damaged file's.
    std::vector<std::u16string> lines(1);
    for (size_t i = 1; i < size; ++i) {
        if (data[i] == '\n') {
            lines.emplace_back();
        } else {
            lines.back().push_back(static_cast<char16_t>(data[i]));
        }
    }
    for (std::size_t i = 0; i < std::size(kAveragingKeys); ++i) {
        const StoredKey& stored = kAveragingKeys[i];
        if (i < lines.size()) {
            AppWriteProfileString(stored.section, stored.key, lines[i].c_str());
        } else {
            AppWriteProfileString(stored.section, stored.key, nullptr);
        }
    }
    AppWriteProfileInt(u"Averaging Data", u"Use DOP Weighting", flags & 1);
    AppWriteProfileInt(u"Averaging Data", u"Restart Averages On Startup", (flags >> 1) & 1);
    AppWriteProfileInt(u"Averaging Data", u"Restart Averages On Unlock", (flags >> 2) & 1);

    FuzzAveragerHost host;
    host.mode = flags & 8 ? 2 : 0;
    host.dialogOpen = (flags & 16) != 0;
    CGpsTime tick;
    tick.SetTime(CTime(1710072000)); // 2024-03-10 12:00:00 UTC
    {
        CGpsNav nav(host);
        RunEngine(nav, tick, (flags >> 5) * 0.5);
    }
    const std::vector<CString> saved = StoredAverages();
    AppWriteProfileInt(u"Averaging Data", u"Restart Averages On Startup", 1);
    { CGpsNav again(host); }
    if (StoredAverages() != saved) {
        std::fprintf(stderr, "stored averages changed on a load and save\n");
        std::abort();
    }
    return 0;
}
