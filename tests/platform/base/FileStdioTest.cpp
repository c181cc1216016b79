/*
 * Checks how CStdioFile translates between UTF-16 strings, raw bytes and line ends on disk. Text
 * mode writes a newline as CR LF, joins the pair again on reading and keeps one byte per unit,
 * while binary mode stores the units as they are. Expected contents are compared as raw bytes read
 * outside the class, so the writing file is closed first, by its scope or by Close.
 */
#include "platform/base/CStdioFile.h"
#include "platform/base/CodePage.h"
#include "tests/support/TestSupport.h"

#include "tests/platform/base/FileTestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace fs = std::filesystem;

namespace {
using file_test::Name;
using file_test::WriteBytes;
using file_test::ReadBytes;
// Removes a leftover of an earlier run. The folder is shared by these tests, so each needs its own
// file name.
fs::path FreshFile(const char* name) {
    fs::path dir = testsupport::ScratchDir() / "stdio-test";
    fs::create_directories(dir);
    fs::remove(dir / name);
    return dir / name;
}

} // namespace

TEST(StdioFile, TextModeWritesCrLfAndNarrowsEachUnit) {
    // Opening with no type flag must act the same as typeText.
    for (UINT type : {static_cast<UINT>(CFile::typeText), 0u}) {
        fs::path path = FreshFile("out.txt");
        {
            CStdioFile file(Name(path), CFile::modeCreate | CFile::modeWrite | type);
            // Narrowing keeps the low byte of each unit and consults no code page: U+20AC becomes
            // AC, U+00E9 becomes E9 and U+0141 becomes 41, the letter A.
            file.WriteString(u"one\ntwo\u20AC\u00E9\u0141\n");
            file.Write("x\ny", 3);
        }
        EXPECT_EQ(ReadBytes(path), "one\r\ntwo\xAC\xE9\x41\r\nx\r\ny") << "type flags " << type;
    }
}

TEST(StdioFile, TextModeReadsLinesWithoutTheirEnds) {
    fs::path path = FreshFile("in.txt");
    // Covers a CR LF end, a bare LF, an empty line and a last line with no end. Byte E9 widens to
    // U+00E9.
    WriteBytes(path, "a\r\nb\n\r\n\xE9last");
    CStdioFile file(Name(path), CFile::modeRead | CFile::typeText);
    CString line;
    const char16_t* expected[] = {u"a", u"b", u"", u"\u00E9last"};
    for (const char16_t* want : expected) {
        ASSERT_TRUE(file.ReadString(line));
        EXPECT_EQ(line, want);
    }
    // The return value marks the end of the file; the empty third line also gave an empty string,
    // but with TRUE.
    EXPECT_FALSE(file.ReadString(line));
    EXPECT_TRUE(line.IsEmpty());
}

TEST(StdioFile, ReadingIntoABufferKeepsTheNewline) {
    fs::path path = FreshFile("buf.txt");
    WriteBytes(path, "abc\r\ndefgh\n");
    CStdioFile file(Name(path), CFile::modeRead);
    TCHAR buffer[10];
    ASSERT_EQ(file.ReadString(buffer, 10), buffer);
    EXPECT_EQ(std::u16string(buffer), u"abc\n");
    // The count includes the terminator, so 4 takes three units and the rest of the line waits for
    // the next call.
    ASSERT_EQ(file.ReadString(buffer, 4), buffer);
    EXPECT_EQ(std::u16string(buffer), u"def");
    ASSERT_EQ(file.ReadString(buffer, 10), buffer);
    EXPECT_EQ(std::u16string(buffer), u"gh\n");
    EXPECT_EQ(file.ReadString(buffer, 10), nullptr);
}

TEST(StdioFile, TextReadsJoinCrLfButKeepLoneCr) {
    fs::path path = FreshFile("raw.txt");
    WriteBytes(path, "a\r\nb\rc");
    CStdioFile file(Name(path), CFile::modeRead | CFile::typeText);
    char buf[16] = {};
    // Six bytes on disk yield five, since CR LF becomes one newline. The position still counts
    // bytes on disk, hence 6 below.
    EXPECT_EQ(file.Read(buf, sizeof buf), 5u);
    EXPECT_EQ(std::string(buf, 5), "a\nb\rc");
    EXPECT_EQ(file.GetPosition(), 6u);
    EXPECT_EQ(file.GetLength(), 6u);
    // 6 - 2 = 4 is the lone CR, so the next read returns it and the c.
    EXPECT_EQ(file.Seek(-2, CFile::end), 4u);
    EXPECT_EQ(file.Read(buf, sizeof buf), 2u);
}

TEST(StdioFile, BinaryModeWritesUnitsUntranslated) {
    fs::path path = FreshFile("bin.dat");
    {
        CStdioFile file(Name(path), CFile::modeCreate | CFile::modeWrite | CFile::typeBinary);
        file.WriteString(u"A\n\u20AC");
        file.Write("x\n", 2);
    }
    // Three units of two bytes, low byte first, then the two bytes of Write with the newline left
    // alone: 8 in all.
    EXPECT_EQ(ReadBytes(path), std::string("A\0\n\0\xAC\x20x\n", 8));
    CStdioFile file(Name(path), CFile::modeRead | CFile::typeBinary);
    CString line;
    ASSERT_TRUE(file.ReadString(line));
    EXPECT_EQ(line, u"A");
    char raw[2];
    // ReadString consumed the newline unit too, so raw reading resumes at offset 4, on the bytes
    // of U+20AC.
    EXPECT_EQ(file.Read(raw, 2), 2u);
    EXPECT_EQ(std::string(raw, 2), "\xAC\x20");
}

TEST(StdioFile, OpenSeekAndLength) {
    fs::path path = FreshFile("seek.txt");
    CStdioFile file;
    CFileException error;
    EXPECT_FALSE(file.Open(Name(path), CFile::modeRead, &error));
    EXPECT_EQ(error.m_cause, CFileException::fileNotFound);

    // The failed Open leaves the object closed and fit for another try; modeCreate now makes the
    // missing file.
    ASSERT_TRUE(file.Open(Name(path), CFile::modeCreate | CFile::modeReadWrite));
    file.WriteString(u"line\n");
    // Five units were written, but the newline takes two bytes.
    EXPECT_EQ(file.GetLength(), 6u);
    EXPECT_EQ(file.GetPosition(), 6u);
    file.SetLength(2);
    EXPECT_EQ(file.GetLength(), 2u);
    file.SeekToBegin();
    CString line;
    EXPECT_TRUE(file.ReadString(line));
    EXPECT_EQ(line, u"li");
    EXPECT_THROW(file.Duplicate(), CNotSupportedException*);
    file.Close();
    EXPECT_EQ(file.m_pStream, nullptr);
    EXPECT_EQ(ReadBytes(path), "li");
}
