// The program's command line as a Linux user meets it: --help and --version answer and end, and a switch the
// program does not know is refused before anything starts (no settings read, no clock, no port), where it
// would otherwise start a full run with the user's settings and clock.
#pragma once

#include <string>
#include <vector>

enum class CommandLineAction {
    Run,     // the words are the program's own (its service switches, a file name) or there are none
    Help,    // -h, --help, -?: the usage on standard output, exit 0
    Version, // --version: the version on standard output, exit 0
    Refuse,  // an unknown switch: each named on standard error with the usage, exit 2
};

struct CommandLineCheck {
    CommandLineAction action = CommandLineAction::Run;
    std::vector<std::string> unknown; // the switches refused
};

// Looks at the words after the program's name, in order, up to "-install" or "-remove" (the words after those
// are never read). The program's switches compare without regard to case and may stand in quotes.
CommandLineCheck CheckProgramCommandLine(const std::vector<std::string>& words);

std::string ProgramUsageText();

// Answers the command line before the program starts: prints what it asks and gives the exit code, or -1
// when the program is to run.
int AnswerProgramCommandLine(int argc, char** argv, const std::string& versionText);
