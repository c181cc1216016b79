// A folder at a short path, for a library that reaches a socket by a name of its own making under a folder it
// is given (the sound library's "<runtime>/pulse/native"): a socket's address holds 107 bytes, which a folder
// in a deep checkout's scratch folder soon passes, and such a library cannot be handed a held-open folder.
// Made by mkdtemp in /tmp: this user's alone (0700) under a name no one can foresee, so no other user can put
// anything in it; removed, with what is in it, with the object.
#pragma once

#include <unistd.h>

#include <filesystem>
#include <string>
#include <system_error>

namespace testsupport {

class ShortFolder {
public:
    explicit ShortFolder(const std::string& prefix) {
        std::string pattern = "/tmp/doliva-" + prefix + ".XXXXXX";
        if (mkdtemp(pattern.data())) {
            m_path = pattern;
        }
    }
    ~ShortFolder() {
        std::error_code ignored;
        if (!m_path.empty() && getpid() == m_owner) {
            std::filesystem::remove_all(m_path, ignored);
        }
    }
    ShortFolder(const ShortFolder&) = delete;
    ShortFolder& operator=(const ShortFolder&) = delete;

    // Empty when it could not be made.
    const std::filesystem::path& Path() const { return m_path; }

private:
    std::filesystem::path m_path;
    pid_t m_owner = getpid(); // a forked child that exits leaves it to the parent
};

} // namespace testsupport
