// doliva-grid-layout <file>: writes the satellite-enable grid's layout resource, for the program's
// resource script to embed.
#include "platform/base/ProgramOptions.h"
#include "platform/resources/Resources.h"
#include "tools/gridlayout/SatsEnableLayout.h"

#include <cstdio>
#include <vector>

// Builds the whole layout in memory before opening the output, so a failure while building leaves
// an existing file untouched. The exit code is 2 for a wrong argument count and 1 when the output
// cannot be opened or fully written.
int main(int argc, char** argv) {
    const char* usage = "usage: doliva-grid-layout <output file>\n"
                        "Writes the satellite-enable grid's layout resource, for the program's resource script.\n";
    if (const int answered = AnswerHelpOrRefuse(argc, argv, "doliva-grid-layout", usage); answered >= 0) {
        return answered;
    }
    if (argc != 2) {
        std::fputs(usage, stderr);
        return 2;
    }
    DolivaInstallResourceHooks();
    const std::vector<BYTE> bytes = gridlayout::WriteSatsEnableLayout();
    std::FILE* out = std::fopen(argv[1], "wb");
    if (!out) {
        std::perror(argv[1]);
        return 1;
    }
    const bool written = std::fwrite(bytes.data(), 1, bytes.size(), out) == bytes.size();
    // fclose flushes what is still buffered, so its result counts too; it runs first, closing the
    // file even after a short write.
    if (std::fclose(out) != 0 || !written) {
        std::perror(argv[1]);
        return 1;
    }
    return 0;
}
