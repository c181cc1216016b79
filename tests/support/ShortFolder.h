// A folder at a short path, for a library that reaches a socket by a name of its own making under a folder it
// is given (the sound library's "<runtime>/pulse/native"): a socket's address holds 107 bytes, which a folder
// in a deep checkout's scratch folder soon passes, and such a library cannot be handed a held-open folder.
// Made by mkdtemp in /tmp: this user's alone (0700) under a name no one can foresee, so no other user can put
// anything in it; removed, with what is in it, with the object. A folder that cannot be made throws, failing
// the test that asked for it.
#pragma once

#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <string>
#include <system_error>

namespace testsupport {

class ShortFolder {
public:
    explicit ShortFolder(const std::string& prefix) {
        std::string pattern = "/tmp/doliva-" + prefix + ".XXXXXX";
        if (!mkdtemp(pattern.data())) {
            throw std::system_error(errno, std::generic_category(), "mkdtemp " + pattern);
        }
        m_path = pattern;
    }
    ~ShortFolder() {
        std::error_code ignored;
        if (getpid() == m_owner) {
            std::filesystem::remove_all(m_path, ignored);
        }
    }
    ShortFolder(const ShortFolder&) = delete;
    ShortFolder& operator=(const ShortFolder&) = delete;

    const std::filesystem::path& Path() const { return m_path; }

private:
    std::filesystem::path m_path;
    pid_t m_owner = getpid(); // a forked child that exits leaves it to the parent
};

} // namespace testsupport
