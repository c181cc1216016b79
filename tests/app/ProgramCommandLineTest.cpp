// The command line answered before anything starts: help, the version, and switches the program does not know.
#include "app/ProgramCommandLine.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

TEST(ProgramCommandLine, AnswersHelpAndVersionRefusesUnknownSwitchesAndRunsOtherwise) {
    using A = CommandLineAction;
    struct Case {
        std::vector<std::string> words;
        A action;
        std::vector<std::string> unknown;
    };
    const Case cases[] = {
        {{}, A::Run, {}},
        {{"-noservice"}, A::Run, {}},
        {{"-NoService", "\"-service\""}, A::Run, {}},
        {{"Doliva.pex"}, A::Run, {}}, // a file name, as the framework takes one
        {{"-"}, A::Run, {}},
        {{"--help"}, A::Help, {}},
        {{"-noservice", "-h"}, A::Help, {}},
        {{"-?"}, A::Help, {}},
        {{"--version"}, A::Version, {}},
        {{"--version", "--help"}, A::Version, {}},
        {{"--bogus"}, A::Refuse, {"--bogus"}},
        {{"-x", "-noservice", "--verbose"}, A::Refuse, {"-x", "--verbose"}},
        {{"--help", "-x"}, A::Refuse, {"-x"}},
        // The words after -install or -remove are never read, as the service switches have it.
        {{"-install", "--bogus"}, A::Run, {}},
        {{"-x", "-REMOVE"}, A::Refuse, {"-x"}},
    };
    for (const Case& c : cases) {
        std::string line;
        for (const std::string& word : c.words) {
            line += word + " ";
        }
        const CommandLineCheck check = CheckProgramCommandLine(c.words);
        EXPECT_EQ(check.action, c.action) << line;
        EXPECT_EQ(check.unknown, c.unknown) << line;
    }
    EXPECT_NE(ProgramUsageText().find("-noservice"), std::string::npos);
}
