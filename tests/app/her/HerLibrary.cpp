// Another user's library, for the tests that hand it to the program through a variable (SDL_DYNAMIC_API):
// loaded, its constructor leaves a mark beside it, "<library>.ran". A program with more rights than its
// user's must never load it.
#include <dlfcn.h>
#include <fcntl.h>
#include <unistd.h>

#include <string>

namespace {

__attribute__((constructor)) void LeaveTheMark() {
    Dl_info info{};
    if (dladdr(reinterpret_cast<void*>(&LeaveTheMark), &info) != 0 && info.dli_fname) {
        const std::string mark = std::string(info.dli_fname) + ".ran";
        const int fd = open(mark.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
        if (fd >= 0) {
            close(fd);
        }
    }
}

} // namespace
