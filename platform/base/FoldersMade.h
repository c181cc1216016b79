// The folders of a path that a step about to run may make, those missing before it: should the step fail,
// the folders it made and left empty are taken away again, so that a failure leaves no folder behind (an
// install refused on a full disk, its settings folder made).
#pragma once

#include <string>
#include <vector>

class FoldersMade {
public:
    // Notes which folders of `path` (the folder itself and those above it) are missing now.
    explicit FoldersMade(const std::string& path);

    // Removes each folder noted that is there now and empty, the innermost first, each through the folder
    // above it opened as TrustedFolder judges it; stops at the first that holds something.
    void RemoveThoseLeftEmpty() const;

private:
    std::vector<std::string> m_missing; // outermost first
};
