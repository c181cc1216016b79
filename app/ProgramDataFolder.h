// Where the program keeps its own files: the document file, and the GPS logs until the user picks a folder.
// An installed program writes nothing beside itself (its folder is the system's, /usr/local/bin as root): its
// files go to the user's data directory. Run from a build tree, it keeps them beside itself, out of the
// user's way, as a developer expects.
#pragma once

#include <filesystem>
#include <string>

struct ProgramPlaces {
    std::filesystem::path configDir;  // DOLIVA_CONFIG_DIR: settings and files together (portable use, tests)
    std::filesystem::path programDir; // the folder of the running executable
    std::filesystem::path dataHome;   // XDG_DATA_HOME
    std::filesystem::path home;       // HOME
    std::filesystem::path stateDir;   // STATE_DIRECTORY: the folder systemd keeps for the service
};

// The places of this process: its environment and its executable.
ProgramPlaces CurrentProgramPlaces();

// A folder of a build tree: the tree's CMakeCache.txt lies in it or in the folder above (<tree>/app/doliva).
bool IsBuildTreeFolder(const std::filesystem::path& programDir);

// $XDG_DATA_HOME/doliva, by default ~/.local/share/doliva; with neither (a service started without a home),
// the service's state folder; empty when there is none either.
std::filesystem::path UserDataFolder(const ProgramPlaces& places);

// The folder for the program's files: the settings directory when one is given; beside the program when it
// runs from a build tree whose folder it may write; otherwise the user's data folder (maybe empty).
std::filesystem::path ProgramDataFolder(const ProgramPlaces& places);

// The environment variable that named `folder` (DOLIVA_CONFIG_DIR, XDG_DATA_HOME, STATE_DIRECTORY, HOME), for
// a refusal to name; "" for the program's own folder.
std::string FolderNamedBy(const ProgramPlaces& places, const std::filesystem::path& folder);

// The document file `name`: an existing file beside the program is used where it lies (one that an earlier
// version wrote beside an installed program too), then one in the user's data folder; a new one goes to
// ProgramDataFolder, whose folder is made (0700, each part judged first: TrustedFolder) when missing. Empty
// when the program has no folder of its own.
std::filesystem::path DocumentFileIn(const ProgramPlaces& places, const std::string& name);
