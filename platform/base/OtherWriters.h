// Who besides root and the process itself could change a file or folder: a program run with rights its users
// lack (a service), or a file of root's written where another user could swap it for a link, would hand
// those rights to whoever could. Modes, owners and POSIX access control lists are all read.
#pragma once

#include <string>

#include <sys/stat.h>
#include <sys/types.h>

// The account name of `uid`, empty when no account has it.
std::string AccountName(uid_t uid);
// "user alice" for the user `uid` ("user 1234" when it has no name).
std::string OtherWriterUser(uid_t uid);

// Who besides its owner, root and `self` (with `selfGroup`, when `self` is not root) may write the one file
// or folder that `st` describes, whose access control list is read through `aclPath` (a /proc/self/fd path
// reads an open one's): "every user (mode 0777)", "the group staff (mode 0775)", "user alice (its access
// control list)"; empty when nobody.
std::string WritersBesidesOwner(const struct stat& st, const std::string& aclPath, uid_t self,
                                gid_t selfGroup);

// Why the file or folder `path` (links followed) and the folders above it could be changed by someone other
// than root or `self` (with `selfGroup`, when `self` is not root): an owner, a group, every user, or a user
// or group an access control list names. `what` names `path` in the words ("the program ", "the folder "). A
// folder above `path` that every user may write but whose sticky bit is set (as /tmp) is no problem: the
// entry below it belongs to root or `self` (else that is the problem), and the sticky bit keeps the others
// from renaming or removing it. `path` itself is judged without that allowance. Empty when nobody else can.
std::string OtherWritersProblem(const std::string& path, const std::string& what, uid_t self,
                                gid_t selfGroup);

// The same for this process's effective user and group.
std::string OtherWritersProblem(const std::string& path, const std::string& what);
