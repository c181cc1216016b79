/*
 * Checks the command line in two passes, help first, so that a request for help wins over a bad
 * switch standing before it. Switches must match a listed word exactly.
 */
#include "platform/base/ProgramOptions.h"

#include <algorithm>
#include <cstdio>

namespace {

bool Listed(const std::vector<std::string>& list, const std::string& word) {
    return std::find(list.begin(), list.end(), word) != list.end();
}

int Refuse(const char* program, const std::string& reason, const std::string& usage) {
    std::fprintf(stderr, "%s: %s\n%s", program, reason.c_str(), usage.c_str());
    return 2;
}

} // namespace

int AnswerHelpOrRefuse(int argc, const char* const* argv, const char* program, const std::string& usage,
                       const ProgramSwitches& switches) {
    for (int i = 1; i < argc; ++i) {
        const std::string word = argv[i] ? argv[i] : "";
        if (word == "-h" || word == "--help") {
            std::fputs(usage.c_str(), stdout);
            return 0;
        }
    }
    for (int i = 1; i < argc; ++i) {
        const std::string word = argv[i] ? argv[i] : "";
        if (word == "--") {
            break;
        }
        // A lone "-" is an operand, as is an empty or null word.
        if (word.size() < 2 || word[0] != '-' || Listed(switches.plain, word)) {
            continue;
        }
        if (!Listed(switches.withValue, word)) {
            return Refuse(program, "unknown option " + word, usage);
        }
        if (i + 1 >= argc) {
            return Refuse(program, word + " needs a value", usage);
        }
        // Steps over the value so that it is not judged as a switch: with "-o" in withValue, "-o
        // -5" is accepted.
        ++i;
    }
    return -1;
}
