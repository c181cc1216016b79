// Helpers shared by the file tests.
#pragma once

#include "platform/base/CFile.h"
#include "platform/base/CodePage.h"
#include "platform/base/CString.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace file_test {

inline CString Name(const std::filesystem::path& path) {
    return CString(Utf8ToUtf16(path.string()));
}

inline void WriteBytes(const std::filesystem::path& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

inline std::string ReadBytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// The cause of the file exception `f` throws, -1 when it throws none.
template <class F>
int FileCause(F&& f) {
    try {
        f();
    } catch (CFileException* e) {
        int cause = e->m_cause;
        e->Delete();
        return cause;
    }
    return -1;
}

} // namespace file_test
