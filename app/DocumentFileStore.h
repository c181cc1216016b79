// How the document file reaches the disk and leaves the way: a new file beside it, flushed and renamed over
// it, so that a full disk, a read-only folder or a crash mid-write leaves the old file whole; and a damaged
// file moved aside under a dated name, as the settings file is, rather than read as nothing and written over.
#pragma once

#include <cstddef>
#include <string>

// Writes `size` bytes as the file at `path`. Empty on success; otherwise why not (the old file is kept). A
// link is written through, to where it leads, and a file replaced keeps its mode; a link of another user's,
// or a folder another user could write, is refused (SafeWriteTarget).
std::string WriteDocumentFileReplacing(const std::string& path, const void* data, std::size_t size);

// Renames the file to "<path>.damaged-<UTC time>" (with "-2", "-3"... when taken). The new path, or empty
// with the reason in `why`.
std::string MoveDocumentFileAside(const std::string& path, std::string& why);
