// Where a write of a file lands when its path is a symbolic link: a file kept elsewhere behind a link (a
// folder of dotfiles, a shared folder) must be written where the link leads, keeping its mode, or a new file
// renamed over the link would cut it and leave the linked file behind, stale.
#pragma once

#include <string>

// The path that every link of `path` leads to, followed to the end, which need not exist (a link to a file
// that is gone is written where it points, so that it stays a link); `path` itself when it is no link. Empty
// when the links go round in a loop.
std::string LinkedFilePath(const std::string& path);

// Why `path` may not be read by this process: a link on the way that belongs to neither root nor the
// process's user (what it leads to is theirs to choose, such as a file of root's); empty when there is none.
std::string ForeignLinkProblem(const std::string& path);

// Where a write of `path` by this process may land: LinkedFilePath's end, provided every link on the way is
// root's or the process's own (one another user made could point anywhere, such as at a file of root's) and
// nobody else can write the folder the file lands in or a folder above it (who could would put such a link
// there next). Empty, with the reason in `why`, otherwise.
std::string SafeWriteTarget(const std::string& path, std::string* why);
