// The environment of a process with more rights than its user's (ProcessHasMoreRights): the libraries it
// loads (SDL, the sound libraries, Xlib, the C library) read their own variables, and some make them load code
// (SDL_DYNAMIC_API, the sound libraries' configuration), run programs (a bus address, PATH) or open and write
// files (a cookie, a disk sound driver's file). So such a process starts from an environment it judged,
// before any library reads it: only what the program needs, and its folders those it judged.
#pragma once

#include <string>
#include <vector>

// The fixed search path a process with more rights uses: the caller's could name programs of hers.
inline constexpr const char* kTrustedSearchPath = "/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin";

// Reduces `entries` ("NAME=value") to what a process with more rights keeps: the display (XAUTHORITY only as
// a regular file, held open and named through /proc/self/fd), the locale's names and a time zone that are no
// paths, the program's own variables (judged where they are used), the XDG folders, TMPDIR and HOME judged
// (TrustedFolder; one refused is left out, a refused HOME replaced by the account's own), the service's NOTIFY_SOCKET
// and STATE_DIRECTORY only when the socket is one only root (or the process's own user) could have made,
// and PATH fixed. Each refusal of something the program uses is said in one sentence in `said`.
std::vector<std::string> TrustedEnvironmentEntries(const std::vector<std::string>& entries,
                                                   std::vector<std::string>* said);

// With more rights than its user's, replaces the process's environment with TrustedEnvironmentEntries of it
// and prints what it said on standard error, and hands the sound server's client library a configuration of
// the program's own (PULSE_CLIENTCONFIG, held in memory: no program started when no server answers) in
// place of the user's; without, leaves it alone. Called first in main, before any library reads the
// environment and before a second thread exists.
void KeepOnlyTrustedEnvironment();
