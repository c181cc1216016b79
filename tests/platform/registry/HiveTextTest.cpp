/*
 * Checks the reader and the writer of registry export text against trees of KeyNode. ParseHiveText
 * turns bytes into a forest whose top subkeys are the root keys, or into an error with a line
 * number; FormatHiveText goes the other way. Two helpers close the circle by formatting, parsing
 * and formatting again, comparing both the content and the text. The inputs cover UTF-8,
 * Windows-1252 and UTF-16, and the two header forms, which differ in how the text inside hex data
 * is encoded.
 */
#include "platform/registry/HiveText.h"
#include "platform/registry/Registry.h"

#include "RegistryTestSupport.h"

#include <gtest/gtest.h>

using namespace doliva::registry;
using regtest::SzBytes;

namespace {

// Walks down from the forest one name at a time and gives null as soon as a part is missing, so
// callers check the result before using it. The lookup ignores letter case, as callers rely on
// with paths such as "software" and "HALVORN".
std::shared_ptr<KeyNode> KeyAt(const HiveParseResult& r, std::initializer_list<std::u16string_view> path) {
    std::shared_ptr<KeyNode> node = r.forest;
    for (auto part : path) {
        if (!node) {
            break;
        }
        node = node->FindSubkey(part);
    }
    return node;
}

// Builds a little-endian UTF-16 file: the byte-order mark FF FE, then the low byte of each unit
// before the high one. Units are copied without pairing surrogates, which lets a test produce a
// broken one on purpose.
std::string Utf16File(std::u16string_view text) {
    std::string bytes = "\xFF\xFE";
    for (char16_t c : text) {
        bytes.push_back(static_cast<char>(c & 0xFF));
        bytes.push_back(static_cast<char>(c >> 8));
    }
    return bytes;
}

// The input may be written by hand in another style, so its own text is not compared. What must
// hold is that the content survives, and that text the writer made comes out identical the second
// time. A failed ASSERT leaves this helper only; the calling test goes on.
void ExpectRoundTrip(const HiveParseResult& r) {
    ASSERT_TRUE(r.Ok());
    std::string text = FormatHiveText(*r.forest);
    HiveParseResult again = ParseHiveText(text);
    ASSERT_TRUE(again.Ok()) << again.errorLine << ": " << again.error << "\n" << text;
    EXPECT_TRUE(again.forest->SameContent(*r.forest)) << text;
    EXPECT_EQ(FormatHiveText(*again.forest), text);
}

// Starts from a tree built in code instead of parsed text, so a value the writer cannot express
// shows up as a difference in content.
void ExpectStable(const KeyNode& forest) {
    std::string text = FormatHiveText(forest);
    HiveParseResult r = ParseHiveText(text);
    ASSERT_TRUE(r.Ok()) << r.errorLine << ": " << r.error << "\n" << text;
    EXPECT_TRUE(r.forest->SameContent(forest)) << text;
    EXPECT_EQ(FormatHiveText(*r.forest), text);
}

} // namespace

TEST(HiveText, ReadsAHandWrittenRegedit4File) {
    // In quoted text a backslash escapes only a backslash or a quote. In "C:\temp" it stands
    // before a "t" and is kept, while "C:\\Logs" yields a single one. The Mask data runs over a
    // line end marked by a backslash, and the spaces that start the next line are skipped.
    const char* text = "REGEDIT4\n"
                       "\n"
                       "; settings of the GPS interface\n"
                       "[HKEY_CURRENT_USER\\Software\\Halvorn\\Doliva\\GPS Interface]\n"
                       "\"Port\"=\"COM1\"\n"
                       "\"Path\"=\"C:\\\\Logs\\\\\\\"GPS\\\"\"\n"
                       "\"Lone\"=\"C:\\temp\"\n"
                       "@=\"default\"\n"
                       "\"Baud\"=dword:00002580\n"
                       "\"Mask\"=hex:01,02,\\\n"
                       "  03,0A\n"
                       "\"Expand\"=hex(2):25,54,45,4d,50,25,00\n"
                       "\"Multi\"=hex(7):61,00,62,00,00\n"
                       "\"Q\"=hex(b):01,00,00,00,00,00,00,80\n"
                       "   \"Spaced\" = \"x\"   \r\n"
                       "\"Gone\"=\"y\"\n"
                       "\"Gone\"=-\n"
                       "\"PORT\"=\"COM2\"\n"
                       "\n"
                       "[HKEY_CURRENT_USER\\Software\\Old]\n"
                       "\"x\"=\"y\"\n"
                       "[-HKEY_CURRENT_USER\\Software\\Old]\n"
                       "\"ignored\"=\"under a deleted key\"\n"
                       "[HKEY_CURRENT_USER\\Software\\Empty]\n";
    HiveParseResult r = ParseHiveText(text);
    ASSERT_TRUE(r.Ok()) << r.errorLine << ": " << r.error;
    auto gps = KeyAt(r, {u"HKEY_CURRENT_USER", u"software", u"HALVORN", u"Doliva", u"gps interface"});
    ASSERT_TRUE(gps);
    EXPECT_EQ(gps->Name(), u"GPS Interface");

    struct Expected {
        std::u16string name;
        DWORD type;
        std::vector<BYTE> data;
    };
    // In a REGEDIT4 file, hex(2) and hex(7) hold one byte per character and are widened to UTF-16:
    // the five bytes of Multi become five units, ten bytes. The hex(b) data is taken as it stands.
    // The dword 00002580 is stored low byte first, as 80 25 00 00. "Gone" is absent because its
    // later "-" line deletes it.
    const std::vector<Expected> expected = {
        {u"Port", REG_SZ, SzBytes(u"COM2")}, // rewritten later in the file: keeps its place and its case
        {u"Path", REG_SZ, SzBytes(u"C:\\Logs\\\"GPS\"")},
        {u"Lone", REG_SZ, SzBytes(u"C:\\temp")},
        {u"", REG_SZ, SzBytes(u"default")},
        {u"Baud", REG_DWORD, {0x80, 0x25, 0, 0}},
        {u"Mask", REG_BINARY, {1, 2, 3, 10}},
        {u"Expand", REG_EXPAND_SZ, SzBytes(u"%TEMP%")},
        {u"Multi", REG_MULTI_SZ, SzBytes(std::u16string(u"a\0b\0", 4))},
        {u"Q", REG_QWORD, {1, 0, 0, 0, 0, 0, 0, 0x80}},
        {u"Spaced", REG_SZ, SzBytes(u"x")},
    };
    // The sizes must match before the loop, which uses one index for both lists.
    ASSERT_EQ(gps->Values().size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        const RegValue& v = gps->Values()[i];
        EXPECT_EQ(v.name, expected[i].name) << i;
        EXPECT_EQ(v.type, expected[i].type) << i;
        EXPECT_EQ(v.data, expected[i].data) << i;
    }
    // The header with a minus removes the key, and the value line after it is dropped without
    // bringing the key back. A header with no values still creates its key.
    EXPECT_FALSE(KeyAt(r, {u"HKEY_CURRENT_USER", u"Software", u"Old"}));
    ASSERT_TRUE(KeyAt(r, {u"HKEY_CURRENT_USER", u"Software", u"Empty"}));
    ExpectRoundTrip(r);
}

TEST(HiveText, ReadsWindows1252WhenNothingInTheFileIsUtf8) {
    // Byte 80 is the telling one: it is the euro sign in Windows-1252 but a control character in
    // Latin-1. The same table applies to the hex(2) data, where e9 becomes U+00E9.
    HiveParseResult r = ParseHiveText("REGEDIT4\r\n\r\n[HKEY_CURRENT_USER\\Software\\Caf\xE9]\r\n"
                                      "\"Temp\"=\"25\xB0\x80\"\r\n\"E\"=hex(2):e9,00\r\n");
    ASSERT_TRUE(r.Ok()) << r.error;
    EXPECT_EQ(r.windows1252Line, 3u);
    auto key = KeyAt(r, {u"HKEY_CURRENT_USER", u"Software", u"CAF\u00C9"});
    ASSERT_TRUE(key);
    EXPECT_EQ(key->Name(), u"Caf\u00E9");
    EXPECT_EQ(key->FindValue(u"temp")->data, SzBytes(u"25\u00B0\u20AC"));
    EXPECT_EQ(key->FindValue(u"E")->data, SzBytes(u"\u00E9"));
    ExpectRoundTrip(r);
}

TEST(HiveText, ReadsAUtf16Version5Export) {
    // In the 5.00 form hex(2) data is already UTF-16, so 25,00,41,00,25,00,00,00 is "%A%" and its
    // terminator, with nothing to widen. Value names are unescaped like data, which turns each
    // doubled backslash in the first name into one.
    HiveParseResult r = ParseHiveText(Utf16File(u"Windows Registry Editor Version 5.00\r\n\r\n"
                                                u"[HKEY_LOCAL_MACHINE\\HARDWARE\\DEVICEMAP\\SERIALCOMM]\r\n"
                                                u"\"\\\\Device\\\\Serial0\"=\"COM1\"\r\n"
                                                u"\"\u03A9\"=hex(2):25,00,41,00,25,00,00,00\r\n"
                                                u"\"Odd\"=hex(7):41,00,42\r\n"));
    ASSERT_TRUE(r.Ok()) << r.error;
    auto key = KeyAt(r, {u"HKEY_LOCAL_MACHINE", u"HARDWARE", u"DEVICEMAP", u"SERIALCOMM"});
    ASSERT_TRUE(key);
    EXPECT_EQ(key->FindValue(u"\\Device\\Serial0")->data, SzBytes(u"COM1"));
    EXPECT_EQ(key->FindValue(u"\u03C9")->type, REG_EXPAND_SZ); // Greek folds too
    EXPECT_EQ(key->FindValue(u"\u03A9")->data, SzBytes(u"%A%"));
    // Three bytes are not a whole number of UTF-16 units; they are kept as they are, neither
    // padded nor cut.
    EXPECT_EQ(key->FindValue(u"Odd")->data, (std::vector<BYTE>{0x41, 0, 0x42}));
    ExpectRoundTrip(r);
    // Data the narrow form cannot carry keeps the file in the 5.00 form.
    EXPECT_EQ(FormatHiveText(*r.forest).rfind("Windows Registry Editor Version 5.00\n", 0), 0u);
}

TEST(HiveText, WritesReadableRegedit4) {
    // The unnamed top node only holds the roots and has no header of its own.
    KeyNode forest(u"");
    auto key = forest.AddSubkey(u"HKEY_CURRENT_USER")->AddSubkey(u"Software")->AddSubkey(u"Doliva");
    key->SetValue(u"Port", REG_SZ, SzBytes(u"C:\\a \"b\" \u00B0"));
    key->SetValue(u"", REG_SZ, SzBytes(u"d"));
    key->SetValue(u"Baud", REG_DWORD, {0x0a, 0, 0, 0});
    key->SetValue(u"Mask", REG_BINARY, {1, 2});
    key->SetValue(u"Expand", REG_EXPAND_SZ, SzBytes(u"%T%\u00E9"));
    key->SetValue(u"Q", REG_QWORD, {1, 2, 3, 4, 5, 6, 7, 8});
    key->AddSubkey(u"Empty");
    // The root key has no values and gets no section, while Software, equally empty, does. Text in
    // hex(2) is written as UTF-8 bytes in this form, so U+00E9 becomes c3,a9, and the terminator
    // is a single 00.
    EXPECT_EQ(FormatHiveText(forest), "REGEDIT4\n"
                                      "\n"
                                      "[HKEY_CURRENT_USER\\Software]\n"
                                      "\n"
                                      "[HKEY_CURRENT_USER\\Software\\Doliva]\n"
                                      "\"Port\"=\"C:\\\\a \\\"b\\\" \xC2\xB0\"\n"
                                      "@=\"d\"\n"
                                      "\"Baud\"=dword:0000000a\n"
                                      "\"Mask\"=hex:01,02\n"
                                      "\"Expand\"=hex(2):25,54,25,c3,a9,00\n"
                                      "\"Q\"=hex(b):01,02,03,04,05,06,07,08\n"
                                      "\n"
                                      "[HKEY_CURRENT_USER\\Software\\Doliva\\Empty]\n"
                                      "\n");
}

TEST(HiveText, LongHexDataIsContinuedOnShortLines) {
    KeyNode forest(u"");
    auto key = forest.AddSubkey(u"HKEY_CURRENT_USER")->AddSubkey(u"K");
    std::vector<BYTE> blob(300);
    for (size_t i = 0; i < blob.size(); ++i) {
        // Neighbouring bytes differ, so a byte lost or doubled at a line break changes the data
        // read back.
        blob[i] = static_cast<BYTE>(i * 7);
    }
    key->SetValue(u"Blob", REG_BINARY, blob);
    std::string text = FormatHiveText(forest);
    std::istringstream lines(text);
    std::string line;
    size_t continued = 0;
    while (std::getline(lines, line)) {
        EXPECT_LE(line.size(), 80u) << line;
        continued += !line.empty() && line.back() == '\\';
    }
    // Three hundred bytes at three characters each make about 900 characters, which cannot fit on
    // four lines of 80.
    EXPECT_GT(continued, 3u);
    HiveParseResult r = ParseHiveText(text);
    ASSERT_TRUE(r.Ok());
    EXPECT_EQ(KeyAt(r, {u"HKEY_CURRENT_USER", u"K"})->FindValue(u"Blob")->data, blob);
}

TEST(HiveText, EmptyAndBlankTextsAreEmptyHives) {
    // Text without any content needs no header line, and a UTF-8 byte-order mark may stand before
    // one.
    for (const char* text : {"", "\n\n", "REGEDIT4\n", "\xEF\xBB\xBFREGEDIT4\r\n\r\n"}) {
        HiveParseResult r = ParseHiveText(text);
        ASSERT_TRUE(r.Ok()) << text;
        EXPECT_TRUE(r.forest->Subkeys().empty());
    }
}

TEST(HiveText, DamageIsReportedWithItsLine) {
    struct Case {
        std::string text;
        size_t line;
        const char* what;
    };
    const std::string head = "REGEDIT4\n\n[HKEY_CURRENT_USER\\A]\n";
    const std::vector<Case> cases = {
        {"[HKEY_CURRENT_USER\\A]\n", 1, "REGEDIT4"},
        {"REGEDIT4\n\n[HKEY_CURRENT_USER\\A\n", 3, "header"},
        {"REGEDIT4\n\n[Software\\A]\n", 3, "root"},
        {"REGEDIT4\n\n[HKEY_CURRENT_USER\\\\A]\n", 3, "empty key name"},
        {"REGEDIT4\n\n\"x\"=\"y\"\n", 3, "outside a key"},
        {head + "\"x\"=hex:01,zz\n", 4, "hex"},
        {head + "\"x\"=hex:01,,02\n", 4, "hex"},
        {head + "\"x\"=hex:01,\\\n  0g\n", 4, "hex"},
        {head + "\"x\"=hex(q):01\n", 4, "hex type"},
        {head + "\"x\"=\"abc\n", 4, "unterminated"},
        {head + "\"x\"=\"a\\\"\n", 4, "unterminated"},
        {head + "\"x\"=\"a\" junk\n", 4, "after"},
        {head + "\"x=\"a\"\n", 4, ""},
        {head + "\"x\"=dword:123456789\n", 4, "dword"},
        {head + "\"x\"=dword:\n", 4, "dword"},
        {head + "\"x\"=\n", 4, "missing"},
        {head + "\"x\"=str:abc\n", 4, "unknown value data"},
        {head + "x=1\n", 4, "unrecognised"},
        {head + std::string("\"a\"=\"b\"\0\n", 9), 4, "NUL"},
        {std::string("\xFF\xFEW\0i\0\n\0x", 9), 2, "truncated UTF-16"},
        {Utf16File(u"REGEDIT4\n\n[HKEY_CURRENT_USER\\\xD800]\n"), 3, "surrogate"},
        // UTF-8 in one place and a byte that is not in another: either reading would change a value.
        {head + "\"Log\"=\"/root/journaux-\xC3\xA9t\xC3\xA9\"\n\"VDOP Weight\"=\"2\xE9\"\n", 5, "not UTF-8"},
        {head + "\"W\"=\"2\xE9\"\n\"Log\"=\"\xC3\xA9t\xC3\xA9\"\n", 4, "not UTF-8"},
        {"\xEF\xBB\xBF" + head + "\"W\"=\"2\xE9\"\n", 4, "not UTF-8"}, // a byte-order mark says UTF-8
    };
    for (const Case& c : cases) {
        HiveParseResult r = ParseHiveText(c.text);
        ASSERT_FALSE(r.Ok()) << c.text;
        EXPECT_EQ(r.errorLine, c.line) << c.text;
        // Only a fragment of the message is compared, so its wording may change as long as the
        // fragment stays.
        EXPECT_NE(r.error.find(c.what), std::string::npos) << c.text << " -> " << r.error;
    }
}

TEST(HiveText, EveryStoredFormReadsBackUnchanged) {
    KeyNode forest(u"");
    // The name contains quotes and a closing bracket, so the reader cannot end the header at the
    // first bracket it meets.
    auto key = forest.AddSubkey(u"HKEY_CURRENT_USER")->AddSubkey(u"Odd \"names\" ]");
    key->SetValue(u"NoTerminator", REG_SZ, SzBytes(u"abc", false));
    key->SetValue(u"Lines", REG_SZ, SzBytes(u"a\r\nb"));
    key->SetValue(u"Inner NUL", REG_SZ, SzBytes(std::u16string(u"a\0b", 3)));
    // No bytes at all is different from an empty string, which still has its terminator. Likewise
    // the two-byte REG_DWORD below must not grow to four bytes on the way through the file.
    key->SetValue(u"Empty", REG_SZ, {});
    key->SetValue(u"ShortDword", REG_DWORD, {1, 2});
    key->SetValue(u"BigEndian", REG_DWORD_BIG_ENDIAN, {0, 0, 0, 1});
    key->SetValue(u"None", REG_NONE, {});
    key->SetValue(u"Custom", 0x12345678, {9});
    // The emoji takes two UTF-16 units, so with the two zeros the length is 4. No further
    // terminator is added.
    key->SetValue(u"Emoji \U0001F600", REG_MULTI_SZ, SzBytes(std::u16string(u"\U0001F600\0\0", 4), false));
    forest.AddSubkey(u"HKEY_LOCAL_MACHINE")->SetValue(u"kept", REG_SZ, SzBytes(u"other roots are kept"));
    ExpectStable(forest);
    EXPECT_EQ(FormatHiveText(forest).rfind("REGEDIT4\n", 0), 0u);

    // A lone surrogate has no UTF-8 form, so this one value moves the whole file to the 5.00 form,
    // where the data is written as UTF-16 bytes.
    key->SetValue(u"Lone surrogate", REG_EXPAND_SZ, SzBytes(u"\xDC00"));
    ExpectStable(forest);
    EXPECT_EQ(FormatHiveText(forest).rfind("Windows Registry Editor Version 5.00\n", 0), 0u);
}

// A file's keys in any order and any letter case read as one tree: subkeys in name order, each named as the
// file first writes it, removals taking effect where the file has them; and many values under one key found
// by name, a rewrite keeping its place.
TEST(HiveText, KeysInAnyOrderAndManyValuesReadAsTheFileSays) {
    // Deep comes first and creates zeta on the way; the later upper-case header adds to that key
    // without renaming it. Gone is removed before it exists, which is no error, and then created,
    // so it stays. Mid is created and then removed, so it is missing.
    std::string text = "REGEDIT4\n\n"
                       "[HKEY_CURRENT_USER\\Top\\zeta\\Deep]\n\"v\"=dword:00000001\n\n"
                       "[HKEY_CURRENT_USER\\Top\\Alpha]\n\n"
                       "[HKEY_CURRENT_USER\\TOP\\ZETA]\n\"w\"=dword:00000002\n\n"
                       "[-HKEY_CURRENT_USER\\Top\\Gone]\n\n"
                       "[HKEY_CURRENT_USER\\Top\\Gone]\n\n"
                       "[HKEY_CURRENT_USER\\Top\\Mid]\n\n"
                       "[-HKEY_CURRENT_USER\\Top\\Mid]\n\n"
                       "[HKEY_CURRENT_USER\\Top\\Many]\n";
    // Counting down makes the file order differ from the name order: "Value n" stands at index 199
    // - n. Seven zeros and one digit give the eight digits of a dword.
    for (int n = 199; n >= 0; --n) {
        text += "\"Value " + std::to_string(n) + "\"=dword:0000000" + std::to_string(n % 10) + "\n";
    }
    text += "\"VALUE 7\"=\"rewritten\"\n";
    const HiveParseResult r = ParseHiveText(text);
    ASSERT_TRUE(r.Ok()) << r.errorLine << ": " << r.error;
    const auto top = KeyAt(r, {u"HKEY_CURRENT_USER", u"Top"});
    ASSERT_NE(top, nullptr);
    std::vector<std::u16string> names;
    for (const auto& sub : top->Subkeys()) {
        names.push_back(sub->Name());
    }
    EXPECT_EQ(names, (std::vector<std::u16string>{u"Alpha", u"Gone", u"Many", u"zeta"}));
    const auto zeta = KeyAt(r, {u"HKEY_CURRENT_USER", u"Top", u"Zeta"});
    ASSERT_NE(zeta, nullptr);
    // Only "w" belongs to zeta itself; "v" is in Deep.
    EXPECT_EQ(zeta->Values().size(), 1u);
    EXPECT_NE(KeyAt(r, {u"HKEY_CURRENT_USER", u"Top", u"zeta", u"deep"}), nullptr);
    const auto many = KeyAt(r, {u"HKEY_CURRENT_USER", u"Top", u"Many"});
    ASSERT_NE(many, nullptr);
    ASSERT_EQ(many->Values().size(), 200u);
    EXPECT_EQ(many->Values()[199 - 7].type, static_cast<DWORD>(REG_SZ)) << "rewritten in its place";
    // The rewrite under another letter case changes type and data at index 192, but the first
    // spelling of the name remains.
    EXPECT_EQ(many->Values()[199 - 7].name, u"Value 7");
    ASSERT_NE(many->FindValue(u"value 150"), nullptr);
    // 150 % 10 is 0, so the data is four zero bytes.
    EXPECT_EQ(many->FindValue(u"value 150")->data, (std::vector<BYTE>{0, 0, 0, 0}));
    ExpectRoundTrip(r);
}
