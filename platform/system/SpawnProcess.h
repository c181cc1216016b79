// Starting other programs (systemctl, xdg-open). The child starts with every signal at its default and
// none blocked, whatever this process has blocked for its service controls.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace system_detail {

// Runs argv (argv[0] searched in PATH) and waits for it: its exit status, 128 + the signal that ended it,
// or -1 when it could not be started.
int RunAndWait(const std::vector<std::string>& argv);

// Starts argv in a session of its own, in `directory` when not empty, and leaves it running (a detached
// thread collects it when it ends, and hands `ended` its exit status there when given). 0, or the errno
// value of the failure to start.
int SpawnDetached(const std::vector<std::string>& argv, const std::string& directory,
                  std::function<void(int exitStatus)> ended = {});

// Names a variable this process set in its environment for its own libraries only: the programs it starts
// get the environment without it, as it was given.
void KeepFromStartedPrograms(const std::string& name);

// Splits a command line into words at blanks and tabs; double quotes group blanks into a word and are
// dropped.
std::vector<std::string> SplitCommandWords(const std::string& text);

} // namespace system_detail
