// The per-user runtime directory where the program's processes meet: FindWindow across processes, and the
// single running copy of a program.
//
// The directory is "$XDG_RUNTIME_DIR/doliva", or, without XDG_RUNTIME_DIR or when it names no directory,
// "<folder>/doliva-runtime-<uid>/doliva" in $TMPDIR when set, else in the user's cache folder
// ($XDG_CACHE_HOME, or ~/.cache); never /tmp unless chosen so. "doliva-<hash>" in place of "doliva" when
// DOLIVA_CONFIG_DIR is set, so that each settings directory has its own. The directories this layer makes
// (doliva-runtime-<uid> and the last) are created with mode 0700 and refused unless each is a directory, not
// a symbolic link, that belongs to this user and that others cannot reach: in a shared temporary folder
// anyone could have made it first, with a window list and a socket of their own in it. A refused directory
// is never used, and one accepted is used through the folder opened when it was judged (RuntimeFolder.h).
#pragma once

#include "platform/kernel/FileLock.h"

#include <string>

enum class InstanceClaim {
    kClaimed, // this process is the one running copy while `lock` holds
    kRunning, // another process is
    kRefused, // no claim can be made: see the problem
};
// Claims being the one running copy of the program `name` for this runtime directory: `lock` takes
// "<name>.instance" there without waiting, and holds it until released or the process ends. Taking the lock
// before looking for the other copy's window closes the race of two copies started together.
InstanceClaim DisplayClaimInstance(const std::u16string& name, ExclusiveFileLock& lock, std::string* problem);
