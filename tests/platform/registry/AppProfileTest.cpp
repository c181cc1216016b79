/*
 * Writes application settings through CAppProfile and checks them from two sides: read back
 * through the profile, and as registry keys and text in the user hive file. A setting lives under
 * HKEY_CURRENT_USER\Software, then the registry key name, the application name and the section.
 * Number and text reads fall back to the caller's default, while binary reads report failure by
 * their return value. Dropping the cached hives between writing and reading makes the answers come
 * from the file.
 */
#include "platform/registry/AppProfile.h"

#include "RegistryTestSupport.h"

#include <gtest/gtest.h>

using namespace regtest;

TEST_F(RegistryTest, ProfileReadsDefaultsUntilSomethingIsWritten) {
    CAppProfile profile(u"Halvorn", u"Doliva");
    EXPECT_EQ(profile.GetProfileInt(u"GPS Interface", u"Baud", 9600), 9600u);
    // The default is a signed number but the result is a UINT, so -5 comes back as the same bits
    // and a caller expecting negative values has to cast.
    EXPECT_EQ(profile.GetProfileInt(u"GPS Interface", u"Offset", -5), static_cast<UINT>(-5));
    EXPECT_EQ(profile.GetProfileString(u"GPS Interface", u"Port", u"COM1"), u"COM1");
    EXPECT_EQ(profile.GetProfileString(u"GPS Interface", u"Port"), u"");
    // A bogus pointer and a size of 7 show that a failed read resets both outputs, so the caller
    // is not left with a pointer it might free.
    BYTE* data = reinterpret_cast<BYTE*>(1);
    UINT bytes = 7;
    EXPECT_FALSE(profile.GetProfileBinary(u"GPS Interface", u"Mask", &data, &bytes));
    EXPECT_EQ(data, nullptr);
    EXPECT_EQ(bytes, 0u);
    // Reading creates nothing.
    EXPECT_TRUE(DirEntries(m_dir).empty());

    ASSERT_TRUE(profile.WriteProfileInt(u"GPS Interface", u"Baud", 4800));
    ASSERT_TRUE(profile.WriteProfileInt(u"GPS Interface", u"Offset", -2));
    ASSERT_TRUE(profile.WriteProfileString(u"GPS Interface", u"Port", u"COM3"));
    const BYTE mask[] = {1, 2, 3};
    ASSERT_TRUE(profile.WriteProfileBinary(u"GPS Interface", u"Mask", mask, 3));
    // No data with length 0 stores an empty value and deletes nothing. It reads back as success
    // with 0 bytes, which tells it apart from a missing entry. For text, a null value deletes the
    // entry.
    ASSERT_TRUE(profile.WriteProfileBinary(u"GPS Interface", u"Nothing", nullptr, 0));

    // Without this the reads below could be answered from memory and would say nothing about the
    // file.
    doliva::registry::DropCachedHives();
    EXPECT_EQ(profile.GetProfileInt(u"gps interface", u"BAUD", 9600), 4800u);
    EXPECT_EQ(static_cast<int>(profile.GetProfileInt(u"GPS Interface", u"Offset", 0)), -2);
    EXPECT_EQ(profile.GetProfileString(u"GPS Interface", u"Port", u"COM1"), u"COM3");
    ASSERT_TRUE(profile.GetProfileBinary(u"GPS Interface", u"Mask", &data, &bytes));
    EXPECT_EQ(std::vector<BYTE>(data, data + bytes), std::vector<BYTE>(mask, mask + 3));
    // The profile allocates the buffer and the caller releases it with delete[], after a read of 0
    // bytes as well.
    delete[] data;
    ASSERT_TRUE(profile.GetProfileBinary(u"GPS Interface", u"Nothing", &data, &bytes));
    EXPECT_EQ(bytes, 0u);
    delete[] data;

    // A value of another type answers the default.
    EXPECT_EQ(profile.GetProfileInt(u"GPS Interface", u"Port", 17), 17u);
    EXPECT_EQ(profile.GetProfileString(u"GPS Interface", u"Baud", u"dflt"), u"dflt");
    EXPECT_FALSE(profile.GetProfileBinary(u"GPS Interface", u"Port", &data, &bytes));

    std::string text = ReadBytes(m_userHive);
    // Entries stand in the order they were first written. 4800 is 0x12c0, and -2 is stored as its
    // 32-bit pattern fffffffe.
    EXPECT_NE(text.find("[HKEY_CURRENT_USER\\Software\\Halvorn\\Doliva\\GPS Interface]\n"
                        "\"Baud\"=dword:000012c0\n"
                        "\"Offset\"=dword:fffffffe\n"
                        "\"Port\"=\"COM3\"\n"
                        "\"Mask\"=hex:01,02,03\n"
                        "\"Nothing\"=hex:\n"),
              std::string::npos)
        << text;
}

// A value of another type than the one read (text where a number belongs, edited by hand) answers the
// default, and that is said once per setting, as an out-of-range setting is: silently, a "Time Sync Mode" of
// "2" as text would turn clock setting off.
TEST_F(RegistryTest, AValueOfTheWrongTypeIsSaidOnceWithTheDefaultUsed) {
    CAppProfile profile(u"Halvorn", u"Doliva");
    ASSERT_TRUE(profile.WriteProfileString(u"Typed Section", u"Sync Mode As Text", u"2"));
    ASSERT_TRUE(profile.WriteProfileInt(u"Typed Section", u"Port As Number", 3));
    const BYTE bytes[] = {1, 2};
    ASSERT_TRUE(profile.WriteProfileBinary(u"Typed Section", u"Binary", bytes, 2));
    // Capturing starts after the writes, so the expected text is made by the reads alone.
    testing::internal::CaptureStderr();
    EXPECT_EQ(profile.GetProfileInt(u"Typed Section", u"Sync Mode As Text", 0), 0u);
    // The repeated read gives the default again but adds no second message.
    EXPECT_EQ(profile.GetProfileInt(u"Typed Section", u"Sync Mode As Text", 0), 0u);
    EXPECT_EQ(profile.GetProfileString(u"Typed Section", u"Port As Number", u"COM1"), u"COM1");
    EXPECT_EQ(profile.GetProfileInt(u"Typed Section", u"Binary", 7), 7u);
    // A missing entry is an ordinary case: it gives the default and says nothing.
    EXPECT_EQ(profile.GetProfileInt(u"Typed Section", u"Missing", 5), 5u);
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "doliva: the setting Typed Section\\Sync Mode As Text = \"2\" is not a number; 0 is used instead\n"
              "doliva: the setting Typed Section\\Port As Number = 3 is not text; \"COM1\" is used instead\n"
              "doliva: the setting Typed Section\\Binary = a value of type 3 (2 bytes) is not a number; 7 is used "
              "instead\n");
    EXPECT_EQ(profile.GetProfileValueType(u"Typed Section", u"Sync Mode As Text"), REG_SZ);
    EXPECT_EQ(profile.GetProfileValueType(u"Typed Section", u"Port As Number"), REG_DWORD);
    EXPECT_EQ(profile.GetProfileValueType(u"Typed Section", u"Missing"), REG_NONE);
}

TEST_F(RegistryTest, ProfileNullEntryDeletesTheSectionAndNullValueTheEntry) {
    CAppProfile profile(u"Halvorn", u"Doliva");
    ASSERT_TRUE(profile.WriteProfileString(u"Section", u"a", u"1"));
    ASSERT_TRUE(profile.WriteProfileString(u"Section", u"b", u"2"));
    {
        // The nested keys make the section a tree. RegDeleteKeyW refuses a key with subkeys, so
        // deleting the section has to remove everything below it first.
        HKEY section = profile.GetSectionKey(u"Section");
        ASSERT_NE(section, nullptr);
        HKEY nested = nullptr;
        ASSERT_EQ(RegCreateKeyW(section, u"Nested\\Deeper", &nested), ERROR_SUCCESS);
        RegCloseKey(nested);
        RegCloseKey(section);
    }
    ASSERT_TRUE(profile.WriteProfileString(u"Other", u"keep", u"yes"));

    EXPECT_TRUE(profile.WriteProfileString(u"Section", u"a", nullptr));
    EXPECT_EQ(profile.GetProfileString(u"Section", u"a", u"gone"), u"gone");
    EXPECT_EQ(profile.GetProfileString(u"Section", u"b"), u"2");
    EXPECT_FALSE(profile.WriteProfileString(u"Section", u"a", nullptr)); // nothing left to delete
    // The profile call returns just true or false; the reason is left in the thread's last error.
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));

    EXPECT_TRUE(profile.WriteProfileString(u"Section", nullptr, nullptr));
    EXPECT_EQ(profile.GetProfileString(u"Section", u"b", u"gone"), u"gone");
    HKEY app = profile.GetAppRegistryKey();
    ASSERT_NE(app, nullptr);
    HKEY probe = nullptr;
    // Reading a default would not tell an emptied section from a deleted one, so the key itself is
    // probed.
    EXPECT_EQ(RegOpenKeyExW(app, u"Section", 0, KEY_READ, &probe), ERROR_FILE_NOT_FOUND);
    RegCloseKey(app);
    EXPECT_EQ(profile.GetProfileString(u"Other", u"keep"), u"yes");
}

TEST_F(RegistryTest, ProfileWithoutARegistryKeyLivesUnderTheApplicationName) {
    // With an empty registry key name that level is left out, giving Software\Doliva\Settings
    // without a doubled backslash. The text in the file and the registry call must agree on this
    // path.
    CAppProfile profile(u"", u"Doliva");
    ASSERT_TRUE(profile.WriteProfileInt(u"Settings", u"x", 1));
    EXPECT_NE(
        ReadBytes(m_userHive).find("[HKEY_CURRENT_USER\\Software\\Doliva\\Settings]\n\"x\"=dword:00000001\n"),
        std::string::npos);
    HKEY key = nullptr;
    ASSERT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, u"Software\\Doliva\\Settings", 0, KEY_READ, &key),
              ERROR_SUCCESS);
    RegCloseKey(key);
}
