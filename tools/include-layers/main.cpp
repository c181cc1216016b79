// doliva-include-check <rules file> <source root>: prints every include that breaks the layer rules as
// "path:line: folder may not include folder" (and every exception that is stale) and exits 1 when there is
// one; 2 for unusable rules.
#include "tools/include-layers/IncludeChecker.h"
#include "tools/include-layers/LayerRules.h"

#include <iostream>
#include <string_view>

int main(int argc, char** argv) {
    const char* usage = "usage: doliva-include-check <rules file> <source root>\n"
                        "Prints every include of the tree that breaks the layer rules; exits 1 when there is one.\n";
    if (argc == 2 && (std::string_view(argv[1]) == "--help" || std::string_view(argv[1]) == "-h")) {
        std::cout << usage;
        return 0;
    }
    if (argc != 3) {
        std::cerr << usage;
        return 2;
    }
    try {
        const include_layers::LayerRules rules = include_layers::LayerRules::Load(argv[1]);
        const std::vector<include_layers::Finding> findings = include_layers::CheckTree(argv[2], rules);
        for (const include_layers::Finding& finding : findings) {
            std::cout << include_layers::Describe(finding) << '\n';
        }
        if (!findings.empty()) {
            std::cout << findings.size() << " finding(s) against the layer rules in " << argv[1] << '\n';
        }
        return findings.empty() ? 0 : 1;
    } catch (const include_layers::RulesError& error) {
        std::cerr << error.what() << '\n';
        return 2;
    } catch (const std::filesystem::filesystem_error& error) {
        std::cerr << error.what() << '\n';
        return 2;
    }
}
