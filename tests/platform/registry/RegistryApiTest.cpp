/*
 * Drives the Windows-style registry calls against hive files in a scratch directory and checks
 * return codes, handles and the text on disk. A change passes through three places: the handle it
 * is made with, the hive cached in memory, and the file, which the tests read directly after a
 * write without flushing. DropCachedHives discards the middle one, so whatever is read next has to
 * come from the file. Handles carry their own access rights and can outlive the key they were
 * opened on.
 */
#include "platform/registry/Registry.h"

#include "RegistryTestSupport.h"

#include <gtest/gtest.h>

#include <cstring>
#include <thread>

using namespace regtest;
using doliva::registry::DropCachedHives;

namespace {

// Holds the raw bytes as stored, including a terminator if there was one, so a text saved without
// its terminator counts as different from one saved with it.
struct StoredValue {
    std::u16string name;
    DWORD type;
    std::vector<BYTE> data;
};

// Lists the values in the order the enumeration gives them. Each is asked for twice: first without
// a buffer to learn the data size, then with a buffer of exactly that size. The name length is set
// back to 256 in between, because the first call replaced it with the length of the name. Names of
// more than 255 characters do not fit.
std::vector<StoredValue> AllValues(HKEY key) {
    std::vector<StoredValue> out;
    for (DWORD i = 0;; ++i) {
        WCHAR name[256];
        DWORD n = 256;
        DWORD type = 0;
        DWORD size = 0;
        LONG rc = RegEnumValueW(key, i, name, &n, nullptr, &type, nullptr, &size);
        if (rc == ERROR_NO_MORE_ITEMS) {
            break;
        }
        EXPECT_EQ(rc, ERROR_SUCCESS);
        std::vector<BYTE> data(size);
        n = 256;
        EXPECT_EQ(RegEnumValueW(key, i, name, &n, nullptr, &type, data.data(), &size), ERROR_SUCCESS);
        out.push_back({std::u16string(name, n), type, data});
    }
    return out;
}

} // namespace

TEST_F(RegistryTest, EveryValueTypeSurvivesTheFile) {
    std::vector<BYTE> blob(300);
    for (size_t i = 0; i < blob.size(); ++i) {
        // The first 256 entries run from 255 down to 0, so every byte value occurs.
        blob[i] = static_cast<BYTE>(255 - i);
    }
    // The order of this list matters: the values are created in it and later compared by index.
    const std::vector<StoredValue> values = {
        {u"Text", REG_SZ, SzBytes(u"C:\\Program Files\\\"Doliva\" \u00B0C \u2713 \U0001F600")},
        {u"", REG_SZ, SzBytes(u"default")},
        {u"Empty", REG_SZ, SzBytes(u"")},
        {u"NoTerminator", REG_SZ, SzBytes(u"abc", false)},
        {u"TwoLines", REG_SZ, SzBytes(u"a\r\nb")},
        {u"Expand", REG_EXPAND_SZ, SzBytes(u"%TEMP%\\x\u00E9")},
        {u"Multi", REG_MULTI_SZ, SzBytes(std::u16string(u"one\0two\0", 8))},
        {u"Dword", REG_DWORD, {0x0a, 0, 0, 0}},
        {u"ShortDword", REG_DWORD, {1, 2}},
        {u"Qword", REG_QWORD, {1, 2, 3, 4, 5, 6, 7, 0x80}},
        {u"Binary", REG_BINARY, blob},
        {u"EmptyBinary", REG_BINARY, {}},
        {u"None", REG_NONE, {1, 2}},
        {u"Custom type", 0x12345, {9}},
        {u"Quote \" and \\ in a name", REG_SZ, SzBytes(u"x")},
    };
    {
        Key key;
        ASSERT_EQ(Create(u"Software\\Halvorn\\Doliva\\Types", key.Out()), ERROR_SUCCESS);
        for (const auto& v : values) {
            ASSERT_EQ(RegSetValueExW(key, v.name.c_str(), 0, v.type, v.data.data(),
                                     static_cast<DWORD>(v.data.size())),
                      ERROR_SUCCESS);
        }
    }
    std::string text = ReadBytes(m_userHive);
    EXPECT_EQ(text.rfind("REGEDIT4\n", 0), 0u);
    // One literal is split after \xB0 because the letter C that follows is a hex digit and would
    // be read as part of the escape. The Expand line shows UTF-8 bytes: 5c,78 is "\x" and c3,a9 is
    // U+00E9.
    for (const char* line : {"[HKEY_CURRENT_USER\\Software\\Halvorn\\Doliva\\Types]\n",
                             "\"Text\"=\"C:\\\\Program Files\\\\\\\"Doliva\\\" \xC2\xB0"
                             "C \xE2\x9C\x93 \xF0\x9F\x98\x80\"\n",
                             "@=\"default\"\n", "\"Dword\"=dword:0000000a\n",
                             "\"Expand\"=hex(2):25,54,45,4d,50,25,5c,78,c3,a9,00\n",
                             "\"Qword\"=hex(b):01,02,03,04,05,06,07,80\n", "\"None\"=hex(0):01,02\n"}) {
        EXPECT_NE(text.find(line), std::string::npos) << line << " in\n" << text;
    }

    // Drops the cache first, so the comparison covers writing and parsing the file. An ASSERT in a
    // lambda only leaves the lambda, so the test itself continues after a failure here.
    auto check = [&] {
        DropCachedHives();
        Key key;
        ASSERT_EQ(
            RegOpenKeyExW(HKEY_CURRENT_USER, u"Software\\Halvorn\\Doliva\\Types", 0, KEY_READ, key.Out()),
            ERROR_SUCCESS);
        std::vector<StoredValue> read = AllValues(key);
        ASSERT_EQ(read.size(), values.size());
        for (size_t i = 0; i < values.size(); ++i) {
            EXPECT_EQ(read[i].name, values[i].name);
            EXPECT_EQ(read[i].type, values[i].type) << i;
            EXPECT_EQ(read[i].data, values[i].data) << i;
        }
    };
    check();

    // Data the narrow form cannot carry switches the file to the 5.00 form, still exact.
    {
        Key key;
        ASSERT_EQ(Create(u"Software\\Halvorn\\Doliva\\Types", key.Out()), ERROR_SUCCESS);
        // One lone surrogate and the terminator make two units, hence the size of 4 below.
        std::vector<BYTE> lone = SzBytes(u"\xD800");
        ASSERT_EQ(RegSetValueExW(key, u"Lone", 0, REG_EXPAND_SZ, lone.data(), 4), ERROR_SUCCESS);
        // Three bytes stored as text are half a unit too many; they must come back with the same
        // length.
        const BYTE odd[] = {0x41, 0, 0x42};
        ASSERT_EQ(RegSetValueExW(key, u"OddSize", 0, REG_SZ, odd, 3), ERROR_SUCCESS);
        EXPECT_EQ(ReadBytes(m_userHive).rfind("Windows Registry Editor Version 5.00\n", 0), 0u);
        DropCachedHives();
        Key reread;
        ASSERT_EQ(Create(u"Software\\Halvorn\\Doliva\\Types", reread.Out()), ERROR_SUCCESS);
        // The size goes in as the room available, 8, and comes back as the bytes used, so the
        // buffer is cut to it before comparing.
        std::vector<BYTE> back(8);
        DWORD type = 0, size = 8;
        ASSERT_EQ(RegQueryValueExW(reread, u"Lone", nullptr, &type, back.data(), &size), ERROR_SUCCESS);
        back.resize(size);
        EXPECT_EQ(back, lone);
        EXPECT_EQ(type, REG_EXPAND_SZ);
        BYTE oddBack[8];
        size = sizeof oddBack;
        ASSERT_EQ(RegQueryValueExW(reread, u"OddSize", nullptr, &type, oddBack, &size), ERROR_SUCCESS);
        EXPECT_EQ(std::vector<BYTE>(oddBack, oddBack + size), std::vector<BYTE>(odd, odd + 3));
        // The form of the file is chosen from its present content. Once these two values are gone
        // it must return to REGEDIT4 and match the earlier text byte for byte.
        ASSERT_EQ(RegDeleteValueW(reread, u"Lone"), ERROR_SUCCESS);
        ASSERT_EQ(RegDeleteValueW(reread, u"OddSize"), ERROR_SUCCESS);
    }
    // Back to the same content, back to the same file.
    EXPECT_EQ(ReadBytes(m_userHive), text);
}

TEST_F(RegistryTest, ValuesKeepCreationOrderAndSubkeysSortWithoutCase) {
    Key key;
    ASSERT_EQ(Create(u"Software\\Order", key.Out()), ERROR_SUCCESS);
    for (auto name : {u"zeta", u"Alpha", u"mid", u"beta"}) {
        ASSERT_EQ(SetDword(key, name, 1), ERROR_SUCCESS);
    }
    ASSERT_EQ(SetDword(key, u"ALPHA", 2), ERROR_SUCCESS); // a rewrite keeps its place and its name
    ASSERT_EQ(RegDeleteValueW(key, u"mid"), ERROR_SUCCESS);
    ASSERT_EQ(SetDword(key, u"mid", 3), ERROR_SUCCESS); // a new value goes last
    // "_" is 0x5F, above the capitals and below the small letters. Sorting after "D" therefore
    // shows that names are compared in upper case; in lower case "_x" would come first.
    for (auto name : {u"b", u"C", u"a", u"_x", u"\u00E9t\u00E9", u"D"}) {
        Key sub;
        ASSERT_EQ(RegCreateKeyW(key, name, sub.Out()), ERROR_SUCCESS);
    }
    const std::vector<std::u16string> values = {u"zeta", u"Alpha", u"beta", u"mid"};
    // Compared upper-cased, as the registry orders keys: "_" sorts after the letters.
    const std::vector<std::u16string> subkeys = {u"a", u"b", u"C", u"D", u"_x", u"\u00E9t\u00E9"};
    EXPECT_EQ(ValueNames(key), values);
    EXPECT_EQ(SubkeyNames(key), subkeys);
    DWORD v = 0, size = sizeof v;
    EXPECT_EQ(RegQueryValueExW(key, u"alpha", nullptr, nullptr, reinterpret_cast<LPBYTE>(&v), &size),
              ERROR_SUCCESS);
    EXPECT_EQ(v, 2u);

    // Both orders must hold again when the key is rebuilt from the file.
    DropCachedHives();
    Key again;
    ASSERT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, u"SOFTWARE\\order", 0, KEY_READ, again.Out()), ERROR_SUCCESS);
    EXPECT_EQ(ValueNames(again), values);
    EXPECT_EQ(SubkeyNames(again), subkeys);
    Key sub;
    // Case folding goes beyond ASCII: the capital form opens the key created with U+00E9.
    EXPECT_EQ(RegOpenKeyExW(again, u"\u00C9T\u00C9", 0, KEY_READ, sub.Out()), ERROR_SUCCESS);
}

TEST_F(RegistryTest, QueryValueFollowsTheSizeProtocol) {
    Key key;
    ASSERT_EQ(Create(u"Software\\Size", key.Out()), ERROR_SUCCESS);
    ASSERT_EQ(SetString(key, u"s", u"hello"), ERROR_SUCCESS);

    DWORD type = 0, size = 0;
    // Without a buffer the call only reports type and size. "hello" and its terminator are six
    // units, 12 bytes.
    EXPECT_EQ(RegQueryValueExW(key, u"s", nullptr, &type, nullptr, &size), ERROR_SUCCESS);
    EXPECT_EQ(type, REG_SZ);
    EXPECT_EQ(size, 12u);

    WCHAR buf[8] = {u'#', u'#', u'#', u'#', u'#', u'#', u'#', u'#'};
    // Four bytes are too few. The call still reports the type and the 12 bytes needed, so the
    // caller can allocate and ask again.
    size = 4;
    type = 0;
    EXPECT_EQ(RegQueryValueExW(key, u"s", nullptr, &type, reinterpret_cast<LPBYTE>(buf), &size),
              ERROR_MORE_DATA);
    EXPECT_EQ(size, 12u);
    EXPECT_EQ(type, REG_SZ);
    EXPECT_EQ(buf[0], u'#'); // nothing partial is written

    size = sizeof buf;
    EXPECT_EQ(RegQueryValueExW(key, u"s", nullptr, nullptr, reinterpret_cast<LPBYTE>(buf), &size),
              ERROR_SUCCESS);
    EXPECT_EQ(size, 12u);
    EXPECT_EQ(std::u16string(buf), u"hello");

    EXPECT_EQ(RegQueryValueExW(key, u"missing", nullptr, &type, nullptr, &size), ERROR_FILE_NOT_FOUND);
    // A buffer without a size is refused, as nothing would say how much may be written to it.
    EXPECT_EQ(RegQueryValueExW(key, u"s", nullptr, nullptr, reinterpret_cast<LPBYTE>(buf), nullptr),
              ERROR_INVALID_PARAMETER);
    // A null name means the default value, which this key does not have.
    EXPECT_EQ(RegQueryValueExW(key, nullptr, nullptr, nullptr, nullptr, &size), ERROR_FILE_NOT_FOUND);

    // Enumeration: names that do not fit and data that does not fit.
    WCHAR name[1];
    // Even the one-letter name "s" needs a second unit for its terminator.
    DWORD n = 1;
    EXPECT_EQ(RegEnumValueW(key, 0, name, &n, nullptr, nullptr, nullptr, nullptr), ERROR_MORE_DATA);
    WCHAR name8[8];
    // The name length is both input and output, so it is set again before each call. Here the name
    // fits and the data does not, and the needed size is still reported.
    n = 8;
    size = 2;
    EXPECT_EQ(RegEnumValueW(key, 0, name8, &n, nullptr, &type, reinterpret_cast<LPBYTE>(buf), &size),
              ERROR_MORE_DATA);
    EXPECT_EQ(size, 12u);
    n = 8;
    EXPECT_EQ(RegEnumValueW(key, 1, name8, &n, nullptr, nullptr, nullptr, nullptr), ERROR_NO_MORE_ITEMS);

    Key sub;
    ASSERT_EQ(RegCreateKeyW(key, u"LongerSubkeyName", sub.Out()), ERROR_SUCCESS);
    WCHAR small[4];
    // Unlike the value calls, this one takes its room by value and cannot report the length
    // needed; RegQueryInfoKeyW below gives the longest name.
    EXPECT_EQ(RegEnumKeyW(key, 0, small, 4), ERROR_MORE_DATA);
    EXPECT_EQ(RegEnumKeyW(key, 1, small, 4), ERROR_NO_MORE_ITEMS);

    DWORD subkeys = 0, maxSub = 0, count = 0, maxName = 0, maxData = 0;
    EXPECT_EQ(RegQueryInfoKeyW(key, nullptr, nullptr, nullptr, &subkeys, &maxSub, nullptr, &count, &maxName,
                               &maxData, nullptr, nullptr),
              ERROR_SUCCESS);
    EXPECT_EQ(subkeys, 1u);
    // Name lengths are counted in characters without the terminator: 16 for the subkey and 1 for
    // "s". The data length is in bytes and includes the stored terminator.
    EXPECT_EQ(maxSub, 16u);
    EXPECT_EQ(count, 1u);
    EXPECT_EQ(maxName, 1u);
    EXPECT_EQ(maxData, 12u);

    // Null data is an error only when a size claims there is some; with size 0 it stores an empty
    // value.
    EXPECT_EQ(RegSetValueExW(key, u"x", 0, REG_BINARY, nullptr, 4), ERROR_NOACCESS);
    EXPECT_EQ(RegSetValueExW(key, u"x", 0, REG_BINARY, nullptr, 0), ERROR_SUCCESS);
}

TEST_F(RegistryTest, DeletesValuesKeysAndTrees) {
    Key root;
    ASSERT_EQ(Create(u"Software\\Del", root.Out()), ERROR_SUCCESS);
    {
        Key deep;
        // Creating the deepest key also creates "a" and "a\b" on the way.
        ASSERT_EQ(RegCreateKeyW(root, u"a\\b\\c", deep.Out()), ERROR_SUCCESS);
        ASSERT_EQ(SetDword(deep, u"v", 1), ERROR_SUCCESS);
        ASSERT_EQ(SetDword(root, u"v", 1), ERROR_SUCCESS);
    }
    EXPECT_EQ(RegDeleteValueW(root, u"V"), ERROR_SUCCESS);
    EXPECT_EQ(RegDeleteValueW(root, u"v"), ERROR_FILE_NOT_FOUND);

    EXPECT_EQ(RegDeleteKeyW(root, u"a"), ERROR_ACCESS_DENIED); // has subkeys
    // The plain delete takes one key without subkeys, so the branch has to go from the bottom up.
    // Only the last part of the path is removed, which is why "a" is still there afterwards.
    EXPECT_EQ(RegDeleteKeyW(root, u"a\\b\\c"), ERROR_SUCCESS);
    EXPECT_EQ(RegDeleteKeyW(root, u"a\\b\\c"), ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(RegDeleteKeyW(root, u"A\\B"), ERROR_SUCCESS);
    EXPECT_EQ(SubkeyNames(root), std::vector<std::u16string>{u"a"});

    Key deep;
    // This handle stays open on the deepest key while the tree above it is deleted.
    ASSERT_EQ(RegCreateKeyW(root, u"a\\x\\y\\z", deep.Out()), ERROR_SUCCESS);
    EXPECT_EQ(RegDeleteTreeW(root, u"missing"), ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(RegDeleteTreeW(root, u"a"), ERROR_SUCCESS);
    EXPECT_TRUE(SubkeyNames(root).empty());
    // Handles to keys below a deleted key see it gone, even once a key of that name exists again.
    EXPECT_EQ(SetDword(deep, u"v", 1), ERROR_KEY_DELETED);
    Key recreated;
    ASSERT_EQ(RegCreateKeyW(root, u"a\\x\\y\\z", recreated.Out()), ERROR_SUCCESS);
    // The old handle belongs to the deleted key, not to its path. If it were matched by name, this
    // write would end up in the new key.
    EXPECT_EQ(SetDword(deep, u"v", 1), ERROR_KEY_DELETED);
    EXPECT_EQ(SubkeyNames(deep).size(), 0u);
    EXPECT_EQ(RegQueryInfoKeyW(deep, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                               nullptr, nullptr, nullptr),
              ERROR_KEY_DELETED);

    // A null subkey clears the key itself.
    ASSERT_EQ(SetDword(root, u"w", 1), ERROR_SUCCESS);
    // The key itself stays and its handle keeps working, as the two listings and the later
    // reopening show.
    EXPECT_EQ(RegDeleteTreeW(root, nullptr), ERROR_SUCCESS);
    EXPECT_TRUE(ValueNames(root).empty());
    EXPECT_TRUE(SubkeyNames(root).empty());

    DropCachedHives();
    Key again;
    ASSERT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, u"Software\\Del", 0, KEY_READ, again.Out()), ERROR_SUCCESS);
    EXPECT_TRUE(SubkeyNames(again).empty());
    EXPECT_TRUE(ValueNames(again).empty());
}

TEST_F(RegistryTest, CreateOpenAndHandleRules) {
    Key key;
    DWORD disposition = 0;
    // One backslash at the end of the path is tolerated; an empty part in the middle is refused
    // further down.
    ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, u"Software\\Rules\\", 0, nullptr, REG_OPTION_NON_VOLATILE,
                              KEY_READ | KEY_WRITE, nullptr, key.Out(), &disposition),
              ERROR_SUCCESS);
    EXPECT_EQ(disposition, REG_CREATED_NEW_KEY);
    Key same;
    // Another letter case finds the same key, and the disposition says that it was opened, not
    // created. This handle asks for KEY_READ alone.
    ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, u"software\\RULES", 0, nullptr, 0, KEY_READ, nullptr,
                              same.Out(), &disposition),
              ERROR_SUCCESS);
    EXPECT_EQ(disposition, REG_OPENED_EXISTING_KEY);

    // A read-only handle refuses every change.
    EXPECT_EQ(SetDword(same, u"v", 1), ERROR_ACCESS_DENIED);
    EXPECT_EQ(RegDeleteValueW(same, u"v"), ERROR_ACCESS_DENIED);
    EXPECT_EQ(RegDeleteTreeW(same, nullptr), ERROR_ACCESS_DENIED);
    Key child;
    EXPECT_EQ(RegCreateKeyExW(same, u"child", 0, nullptr, 0, KEY_READ, nullptr, child.Out(), nullptr),
              ERROR_ACCESS_DENIED);
    // A write-only one refuses reads.
    Key writeOnly;
    ASSERT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, u"Software\\Rules", 0, KEY_SET_VALUE, writeOnly.Out()),
              ERROR_SUCCESS);
    // The right belongs to the handle, not the key: this handle may write the very key that the
    // read-only one could not.
    EXPECT_EQ(SetDword(writeOnly, u"v", 1), ERROR_SUCCESS);
    DWORD size = 0;
    EXPECT_EQ(RegQueryValueExW(writeOnly, u"v", nullptr, nullptr, nullptr, &size), ERROR_ACCESS_DENIED);

    Key missing;
    EXPECT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, u"Software\\Nope", 0, KEY_READ, missing.Out()),
              ERROR_FILE_NOT_FOUND);
    // A failed open leaves a null handle in the output.
    EXPECT_EQ(static_cast<HKEY>(missing), nullptr);
    EXPECT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, u"Software\\\\Rules", 0, KEY_READ, missing.Out()),
              ERROR_INVALID_PARAMETER);
    // A key name may have at most 255 characters, so this one is too long by one.
    std::u16string longName(256, u'x');
    EXPECT_EQ(RegCreateKeyW(HKEY_CURRENT_USER, longName.c_str(), missing.Out()), ERROR_INVALID_PARAMETER);
    // Hive text is made of lines, so a line break in a key or value name would split its entry.
    // Both are refused when given.
    EXPECT_EQ(RegCreateKeyW(HKEY_CURRENT_USER, u"line\nbreak", missing.Out()), ERROR_INVALID_PARAMETER);
    EXPECT_EQ(RegSetValueExW(key, u"line\nbreak", 0, REG_NONE, nullptr, 0), ERROR_INVALID_PARAMETER);

    // An empty or null subkey opens the key itself through a new handle.
    Key self;
    ASSERT_EQ(RegOpenKeyW(key, nullptr, self.Out()), ERROR_SUCCESS);
    EXPECT_NE(static_cast<HKEY>(self), static_cast<HKEY>(key));
    size = 0;
    EXPECT_EQ(RegQueryValueExW(self, u"v", nullptr, nullptr, nullptr, &size), ERROR_SUCCESS);

    // Closing a predefined root succeeds and does nothing to it: HKEY_CURRENT_USER is used again
    // right after.
    EXPECT_EQ(RegCloseKey(HKEY_CURRENT_USER), ERROR_SUCCESS);
    HKEY raw = nullptr;
    ASSERT_EQ(RegOpenKeyW(HKEY_CURRENT_USER, u"Software", &raw), ERROR_SUCCESS);
    EXPECT_EQ(RegCloseKey(raw), ERROR_SUCCESS);
    // A closed handle is recognised as invalid, both for a second close and for a write.
    EXPECT_EQ(RegCloseKey(raw), ERROR_INVALID_HANDLE);
    EXPECT_EQ(SetDword(raw, u"v", 1), ERROR_INVALID_HANDLE);
    EXPECT_EQ(RegFlushKey(key), ERROR_SUCCESS);
    // These two roots deny access whether a key is opened or created.
    EXPECT_EQ(RegOpenKeyExW(HKEY_CLASSES_ROOT, u".txt", 0, KEY_READ, missing.Out()), ERROR_ACCESS_DENIED);
    EXPECT_EQ(RegCreateKeyW(HKEY_USERS, u"x", missing.Out()), ERROR_ACCESS_DENIED);
}

TEST_F(RegistryTest, MachineHiveIsSeparateFromTheUserHive) {
    Key port;
    ASSERT_EQ(RegCreateKeyExW(HKEY_LOCAL_MACHINE, u"HARDWARE\\DEVICEMAP\\SERIALCOMM", 0, nullptr, 0,
                              KEY_ALL_ACCESS, nullptr, port.Out(), nullptr),
              ERROR_SUCCESS);
    ASSERT_EQ(SetString(port, u"/dev/ttyUSB0", u"COM5"), ERROR_SUCCESS);
    // The machine root has its own file, system.reg, next to the user's. A slash in a value name
    // is an ordinary character and is not escaped.
    std::string machine = ReadBytes(m_dir + "/system.reg");
    EXPECT_NE(
        machine.find("[HKEY_LOCAL_MACHINE\\HARDWARE\\DEVICEMAP\\SERIALCOMM]\n\"/dev/ttyUSB0\"=\"COM5\"\n"),
        std::string::npos)
        << machine;
    Key none;
    EXPECT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, u"HARDWARE", 0, KEY_READ, none.Out()), ERROR_FILE_NOT_FOUND);
}

TEST_F(RegistryTest, HivePathsFollowTheEnvironment) {
    const std::string scratch = m_dir;
    EXPECT_EQ(doliva::registry::UserHivePath(), scratch + "/user.reg");
    EXPECT_EQ(doliva::registry::MachineHivePath(), scratch + "/system.reg");

    // DOLIVA_CONFIG_DIR places both hives and has to go before the other variables matter. Without
    // it the user hive follows XDG_CONFIG_HOME and the machine hive moves to /etc, so from here on
    // the test creates keys in the user hive only.
    unsetenv("DOLIVA_CONFIG_DIR");
    setenv("XDG_CONFIG_HOME", (scratch + "/xdg").c_str(), 1);
    // Hives cached from the earlier directory must not answer for the new one.
    DropCachedHives();
    EXPECT_EQ(doliva::registry::UserHivePath(), scratch + "/xdg/doliva/user.reg");
    EXPECT_EQ(doliva::registry::MachineHivePath(), "/etc/doliva/system.reg");
    {
        Key key;
        // The xdg directory is not set up by the test, so writing the key has to create the
        // missing directories.
        ASSERT_EQ(Create(u"Software\\Xdg", key.Out()), ERROR_SUCCESS);
    }
    EXPECT_NE(ReadBytes(scratch + "/xdg/doliva/user.reg").find("[HKEY_CURRENT_USER\\Software\\Xdg]"),
              std::string::npos);

    unsetenv("XDG_CONFIG_HOME");
    const char* oldHome = std::getenv("HOME");
    // The text is copied because a later setenv may invalidate the pointer that getenv returned.
    std::string savedHome = oldHome ? oldHome : "";
    setenv("HOME", (scratch + "/home").c_str(), 1);
    EXPECT_EQ(doliva::registry::UserHivePath(), scratch + "/home/.config/doliva/user.reg");
    // The XDG rules allow absolute paths only, so a relative one is passed over and HOME decides.
    setenv("XDG_CONFIG_HOME", "relative/ignored", 1);
    EXPECT_EQ(doliva::registry::UserHivePath(), scratch + "/home/.config/doliva/user.reg");

    if (oldHome) {
        setenv("HOME", savedHome.c_str(), 1);
    }
    // Environment variables belong to the whole process. Pointing them at the scratch directory
    // again keeps whatever runs next in this process away from real settings.
    setenv("DOLIVA_CONFIG_DIR", scratch.c_str(), 1);
    setenv("XDG_CONFIG_HOME", scratch.c_str(), 1);
    DropCachedHives();
}

TEST_F(RegistryTest, ThreadsWritingTogetherLoseNothing) {
    {
        Key key;
        ASSERT_EQ(Create(u"Software\\Threads", key.Out()), ERROR_SUCCESS);
    }
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        // The thread number is captured by value, since the loop changes it while threads are
        // starting. Each thread opens its own handle and writes names of its own, t0-a to t3-o, so
        // no write replaces another.
        threads.emplace_back([t] {
            Key key;
            ASSERT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, u"Software\\Threads", 0, KEY_ALL_ACCESS, key.Out()),
                      ERROR_SUCCESS);
            for (int i = 0; i < 15; ++i) {
                std::u16string name = u"t" + std::u16string(1, static_cast<char16_t>(u'0' + t)) + u"-" +
                                      std::u16string(1, static_cast<char16_t>(u'a' + i));
                ASSERT_EQ(SetDword(key, name.c_str(), static_cast<DWORD>(i)), ERROR_SUCCESS);
            }
        });
    }
    for (auto& th : threads) {
        // All threads must be finished before the cache is dropped and the values are counted.
        th.join();
    }
    DropCachedHives();
    Key key;
    ASSERT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, u"Software\\Threads", 0, KEY_READ, key.Out()), ERROR_SUCCESS);
    // Four threads with 15 values each give 60. If two writers saved the hive from stale copies,
    // some names would be missing from the file.
    EXPECT_EQ(ValueNames(key).size(), 60u);
}
