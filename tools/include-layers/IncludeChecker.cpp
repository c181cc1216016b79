/*
 * Walks a source tree and turns each quoted include that the rules refuse into a finding.
 * CheckTree gathers and sorts the paths first, then hands them one by one to CheckFile, which asks
 * LayerRules for the file's rule and for the included name's folder. A set passed through those
 * calls records the exceptions that were needed, so unneeded ones can be reported only after the
 * last file.
 */
#include "tools/include-layers/IncludeChecker.h"

#include <algorithm>
#include <fstream>
#include <optional>
#include <set>
#include <string_view>

namespace include_layers {

namespace {

bool IsSource(const std::filesystem::path& file) {
    const std::string extension = file.extension().string();
    return extension == ".h" || extension == ".cpp";
}

// Hidden folders, build trees and other checkouts (a clone made inside the build folder) are not the tree's.
bool IsSkippedFolder(const std::filesystem::path& dir) {
    // With an error code, exists returns false instead of throwing, so a folder that cannot be
    // examined does not end the scan here.
    std::error_code ec;
    return dir.filename().string().starts_with(".") || std::filesystem::exists(dir / "CMakeCache.txt", ec) ||
           std::filesystem::exists(dir / ".git", ec);
}

// The name in a line `#include "name"` (spaces allowed around the #), if the line is one.
std::optional<std::string_view> QuotedInclude(std::string_view line) {
    // On a blank rest the search gives npos; min turns that into the full length, as removing more
    // than the view holds is undefined.
    auto skipBlanks = [&line] { line.remove_prefix(std::min(line.find_first_not_of(" \t"), line.size())); };
    skipBlanks();
    if (!line.starts_with('#')) {
        return std::nullopt;
    }
    line.remove_prefix(1);
    skipBlanks();
    if (!line.starts_with("include")) {
        return std::nullopt;
    }
    line.remove_prefix(7);
    skipBlanks();
    // Searching from 1 passes over the opening quote: in "a/b.h" the closing one is at 6, and
    // substr(1, 5) gives a/b.h.
    const auto close = line.find('"', 1);
    if (!line.starts_with('"') || close == std::string_view::npos) {
        return std::nullopt;
    }
    return line.substr(1, close - 1);
}

// `used` collects the exceptions an include needed: one its folder's rule alone would refuse.
void CheckFile(const std::filesystem::path& root, const std::filesystem::path& relative, const LayerRules& rules,
               std::vector<Finding>& findings, std::set<std::string>& used) {
    const std::filesystem::path file = root / relative;
    const std::string from = rules.RuleOf(relative.generic_string());
    if (from.empty()) {
        findings.push_back({file, 1, "no rule names the folder " + relative.begin()->string()});
        return;
    }
    const auto& exceptions = rules.Exceptions();
    // RuleOf returns the file's own path only when it has an exception, so for other files nothing
    // matches and the pointer stays null.
    const auto own = std::find_if(exceptions.begin(), exceptions.end(),
                                  [&from](const LayerRules::Exception& e) { return e.file == from; });
    const LayerRules::Exception* exception = own == exceptions.end() ? nullptr : &*own;
    std::ifstream in(file);
    int lineNumber = 0;
    for (std::string line; std::getline(in, line);) {
        ++lineNumber;
        const std::optional<std::string_view> name = QuotedInclude(line);
        if (!name) {
            continue;
        }
        // Includes of no rule folder are the folder's own ("Local.h") or the tests' support headers.
        const std::string to = rules.FolderOf(*name);
        if (to.empty()) {
            continue;
        }
        if (!rules.MayInclude(from, to)) {
            findings.push_back({file, lineNumber, from + " may not include " + to});
        } else if (exception && !rules.MayInclude(exception->folder, to)) {
            used.insert(exception->file);
        }
    }
}

} // namespace

std::string Describe(const Finding& finding) {
    return finding.file.string() + ":" + std::to_string(finding.line) + ": " + finding.what;
}

std::vector<Finding> CheckTree(const std::filesystem::path& root, const LayerRules& rules) {
    std::vector<std::filesystem::path> sources;
    for (auto it = std::filesystem::recursive_directory_iterator(root); it != std::filesystem::recursive_directory_iterator();
         ++it) {
        if (it->is_directory() && IsSkippedFolder(it->path())) {
            // Keeps the next increment from entering this folder. The root itself is never tested,
            // since the iterator yields only what lies below it.
            it.disable_recursion_pending();
        } else if (it->is_regular_file() && IsSource(it->path())) {
            sources.push_back(std::filesystem::relative(it->path(), root));
        }
    }
    std::sort(sources.begin(), sources.end());
    std::vector<Finding> findings;
    std::set<std::string> used;
    for (const std::filesystem::path& relative : sources) {
        CheckFile(root, relative, rules, findings, used);
    }
    // An exception lasts only as long as its file needs it.
    for (const LayerRules::Exception& e : rules.Exceptions()) {
        std::error_code ec;
        // Tested before the set, because a missing file is never in it and would otherwise be
        // reported as needing no exception.
        if (!std::filesystem::is_regular_file(root / e.file, ec)) {
            findings.push_back({e.rulesFile, e.line, "the exception for " + e.file + " names no file in the tree"});
        } else if (!used.contains(e.file)) {
            findings.push_back({e.rulesFile, e.line,
                                e.file + " needs no exception: " + e.folder + " may include all it includes"});
        }
    }
    return findings;
}

} // namespace include_layers
