// What every program of the project does with its command line before anything starts: -h or --help prints
// the usage on standard output and ends with 0; a switch the program does not take, or one that lacks its
// value, is named on standard error with the usage and ends with 2. Words that do not begin with '-' (and
// every word after "--") are the program's operands, left to it.
#pragma once

#include <string>
#include <vector>

struct ProgramSwitches {
    std::vector<std::string> plain;     // switches that stand alone
    std::vector<std::string> withValue; // switches that take the next word as their value
};

// The exit code to end with, or -1 when the program is to run.
int AnswerHelpOrRefuse(int argc, const char* const* argv, const char* program, const std::string& usage,
                       const ProgramSwitches& switches = {});
