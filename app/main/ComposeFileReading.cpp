// Xlib reads the locale's compose file (half a megabyte for a UTF-8 locale) one byte at a time with getc
// while SDL opens the display. Once a process has a second thread, every getc takes the stream's lock, and
// the program opens the display beside its start: that made the opening some 13 ms slower than in a process
// of one thread, on the way to the first frame. The stream is Xlib's own, opened, read and closed by the one
// thread that opens the input method, so it is read without the lock. The program's fopen stands in front of
// the C library's for every library it loads (Xlib comes in later, through SDL), and changes nothing else.
#include <dlfcn.h>
#include <stdio_ext.h>

#include <cstdio>
#include <cstring>

namespace {

using FopenFunction = FILE* (*)(const char*, const char*);

FopenFunction LibraryFopen() {
    static const auto next = reinterpret_cast<FopenFunction>(dlsym(RTLD_NEXT, "fopen"));
    return next;
}

// A locale's compose file, opened for reading: "<X locale folder>/<locale>/Compose". A file of the user's own
// that happens to be named so is never taken for it.
bool IsLocaleComposeFile(const char* path, const char* mode) {
    const char* slash = std::strrchr(path, '/');
    return mode[0] == 'r' && std::strchr(mode, '+') == nullptr && slash &&
           std::strcmp(slash + 1, "Compose") == 0 && std::strstr(path, "/locale/") != nullptr;
}

} // namespace

extern "C" FILE* fopen(const char* path, const char* mode) {
    FILE* file = LibraryFopen()(path, mode);
    if (file && path && mode && IsLocaleComposeFile(path, mode)) {
        __fsetlocking(file, FSETLOCKING_BYCALLER);
    }
    return file;
}
