/*
 * Sorts the words after the program's name into run, help, version or refuse, and answers the last
 * three before the program starts. AnswerProgramCommandLine copies argv into strings,
 * CheckProgramCommandLine classifies them without printing anything, and the answer is then
 * printed and turned into an exit code. Nothing is kept between calls, so the check can be used
 * alone on a list of words.
 */
#include "app/ProgramCommandLine.h"

#include <algorithm>
#include <cctype>
#include <cstdio>

namespace {

std::string Lower(std::string text) {
    // std::tolower is undefined for negative values, which a signed char gives for bytes above
    // 127; hence the unsigned char parameter.
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

// The quotes a Windows-style command line would have taken away.
std::string Unquoted(const std::string& word) {
    // The minimum of 2 keeps a lone quote from matching itself as both ends. One matching pair is
    // taken off, no more.
    if (word.size() >= 2 && (word.front() == '"' || word.front() == '\'') && word.back() == word.front()) {
        return word.substr(1, word.size() - 2);
    }
    return word;
}

} // namespace

CommandLineCheck CheckProgramCommandLine(const std::vector<std::string>& words) {
    CommandLineCheck check;
    for (const std::string& word : words) {
        const std::string plain = Unquoted(word);
        // For comparing only: a refused word is reported as it was typed, with its case and
        // quotes.
        const std::string lower = Lower(plain);
        const bool help = lower == "--help" || lower == "-h" || lower == "-?";
        if (help || lower == "--version") {
            // The first of them is answered.
            if (check.action == CommandLineAction::Run) {
                check.action = help ? CommandLineAction::Help : CommandLineAction::Version;
            }
        } else if (lower == "-install" || lower == "-remove") {
            // Ends the reading but keeps what was found so far: "-x -install" is still refused,
            // while "-install -x" runs.
            break;
        } else if (lower == "-service" || lower == "-noservice") {
            continue;
        } else if (plain.size() > 1 && plain[0] == '-') {
            // A lone "-" fails the size test above and passes as a file name, as an empty word
            // does.
            check.unknown.push_back(word);
        }
        // Anything else is a file name, which the program takes and leaves: it has one document file.
    }
    // Comes after the loop so that a refusal outranks help and version, whatever the order:
    // "--help --bad" is refused.
    if (!check.unknown.empty()) {
        check.action = CommandLineAction::Refuse;
    }
    return check;
}

std::string ProgramUsageText() {
    return "Usage: doliva [-noservice | -service] [-install | -remove]\n"
           "Keeps the PC clock on GPS time from a timing receiver's 1PPS edge, on a serial port or an\n"
           "RFC 2217 server; the receiver, its port and the clock setting are chosen in the program's menus.\n"
           "\n"
           "  -noservice   run without the service thread\n"
           "  -service     run with it (the default): systemd's stop, pause and continue reach the program\n"
           "  -install     write the systemd unit DolivaService.service and end\n"
           "  -remove      delete that unit and end\n"
           "  -h, --help   this text\n"
           "  --version    the program's version\n"
           "\n"
           "Environment: DOLIVA_COMn=DEVICE|rfc2217://HOST:PORT points port COMn at a device for one run;\n"
           "DOLIVA_CLOCK=simulated leaves the machine's clock alone; DOLIVA_DISPLAY=headless shows no window;\n"
           "DOLIVA_CONFIG_DIR=DIR keeps the settings in DIR. SIGTERM or Ctrl-C closes the program.\n";
}

int AnswerProgramCommandLine(int argc, char** argv, const std::string& versionText) {
    std::vector<std::string> words;
    for (int i = 1; i < argc; ++i) {
        // A std::string must not be built from a null pointer; the empty word put in its place is
        // ignored by the check.
        words.emplace_back(argv[i] ? argv[i] : "");
    }
    const CommandLineCheck check = CheckProgramCommandLine(words);
    switch (check.action) {
    case CommandLineAction::Run:
        // Negative, so that it cannot be taken for one of the exit codes 0 and 2.
        return -1;
    case CommandLineAction::Help:
        std::fputs(ProgramUsageText().c_str(), stdout);
        return 0;
    case CommandLineAction::Version:
        std::printf("doliva %s\n", versionText.c_str());
        return 0;
    case CommandLineAction::Refuse:
        for (const std::string& word : check.unknown) {
            std::fprintf(stderr, "doliva: unknown option %s\n", word.c_str());
        }
        std::fputs(ProgramUsageText().c_str(), stderr);
        return 2;
    }
    return -1;
}
