// doliva-service-unit PROGRAM: prints the service unit `doliva -install` writes for the program installed at
// PROGRAM. An install (cmake --install) puts it where systemd finds a package's units, so that the unit a
// package carries and the one -install writes are one and the same, confinement and state folder included.
#include "app/ServiceModule.h"

#include "platform/base/CodePage.h"
#include "platform/system/Services.h"

#include <cstdio>
#include <string>

int main(int argc, char** argv) {
    if (argc != 2 || argv[1][0] != '/') {
        std::fprintf(stderr, "usage: doliva-service-unit /absolute/path/of/doliva\n");
        return 2;
    }
    // Quoted when it has blanks, as -install gives it, so that the manager reads it as one word.
    std::string program = argv[1];
    if (program.find(' ') != std::string::npos) {
        program = "\"" + program + "\"";
    }
    const std::string unit =
        ServiceUnitText(DOLIVA_SERVICE_NAME, DOLIVA_SERVICE_DISPLAY_NAME, Utf8ToUtf16(program).c_str());
    return std::fwrite(unit.data(), 1, unit.size(), stdout) == unit.size() && std::fflush(stdout) == 0 ? 0
                                                                                                       : 1;
}
