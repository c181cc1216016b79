// How the document file reaches the disk and leaves the way: a new file beside it, flushed and renamed over
// it, so that a full disk, a read-only folder or a crash mid-write leaves the old file whole; and a damaged
// file moved aside under a dated name, as the settings file is, rather than read as nothing and written over.
#pragma once

#include <cstddef>
#include <string>

// `namedBy` is the environment variable that named the file's folder (FolderNamedBy), for a refusal to name.

// Why the document file at `path` may be neither read nor written: a link of another user's on the way, a
// folder another user could write, or (with more rights than its user's) any folder on the path another
// user controls (TrustedFolder); empty when there is nothing against it, or its folder is not there yet.
std::string DocumentFileProblem(const std::string& path, const std::string& namedBy);

// Writes `size` bytes as the file at `path`, through its folder opened and judged once. Empty on success;
// otherwise why not (the old file is kept). A link is written through, to where it leads, and a file
// replaced keeps its mode (a new one is 0644); what DocumentFileProblem refuses is refused.
std::string WriteDocumentFileReplacing(const std::string& path, const std::string& namedBy, const void* data,
                                       std::size_t size);

// Renames the file to "<path>.damaged-<UTC time>" (with "-2", "-3"... when taken) through its judged folder.
// The new path, or empty with the reason in `why`.
std::string MoveDocumentFileAside(const std::string& path, const std::string& namedBy, std::string& why);
