/*
 * Reads the layer rules and answers which folder may include which. Parse collects the direct
 * rules, checks the names they use once all lines are read, adds each exception's folder to its
 * targets, and lets Close expand the result into full sets. Lookups afterwards use only those
 * sets, the "*" folders and the exception list. Folders and exception files share one map as keys,
 * told apart by NamesFile.
 */
#include "tools/include-layers/LayerRules.h"

#include <algorithm>
#include <fstream>
#include <functional>
#include <istream>
#include <map>
#include <sstream>

namespace include_layers {

namespace {

// Stripping \r as well lets a rules file with CRLF line ends parse the same way.
std::string Trim(std::string_view text) {
    const auto first = text.find_first_not_of(" \t\r");
    if (first == std::string_view::npos) {
        return {};
    }
    const auto last = text.find_last_not_of(" \t\r");
    return std::string(text.substr(first, last - first + 1));
}

std::vector<std::string> Words(const std::string& text) {
    std::istringstream in(text);
    std::vector<std::string> words;
    for (std::string word; in >> word;) {
        words.push_back(word);
    }
    return words;
}

// The slash test keeps grid_features/a.h out of the folder grid. The strict size test keeps the
// index in range and means a folder does not lie in itself.
bool LiesIn(std::string_view path, std::string_view folder) {
    return path.size() > folder.size() && path.substr(0, folder.size()) == folder && path[folder.size()] == '/';
}

bool NamesFile(std::string_view name) {
    return name.ends_with(".h") || name.ends_with(".cpp");
}

} // namespace

LayerRules LayerRules::Parse(std::istream& in, const std::string& sourceName) {
    LayerRules rules;
    Graph direct;
    std::map<std::string, int> ruleLine;
    std::vector<std::pair<int, std::string>> named; // every folder a rule names, with its line
    int lineNumber = 0;
    for (std::string line; std::getline(in, line);) {
        ++lineNumber;
        // Without a # the search gives npos, and substr then takes the whole line.
        const std::string text = Trim(std::string_view(line).substr(0, line.find('#')));
        if (text.empty()) {
            continue;
        }
        const auto colon = text.find(':');
        const std::string where = sourceName + ":" + std::to_string(lineNumber) + ": ";
        // A missing colon yields an empty name, so it meets the same error as a line that starts
        // with the colon.
        const std::string folder = colon == std::string::npos ? std::string() : Trim(text.substr(0, colon));
        if (folder.empty() || folder.find_first_of(" \t") != std::string::npos) {
            throw RulesError(where + "expected \"folder: folders it may include\"");
        }
        // A failed emplace leaves the first entry in place, so the message gives the line of the
        // earlier rule.
        if (!ruleLine.emplace(folder, lineNumber).second) {
            throw RulesError(where + folder + " already has a rule (line " + std::to_string(ruleLine[folder]) + ")");
        }
        std::vector<std::string> targets = Words(text.substr(colon + 1));
        // The star counts only when it stands alone; beside other targets it is treated as a
        // folder name and needs a rule like them.
        if (targets.size() == 1 && targets.front() == "*") {
            rules.m_anything.insert(folder);
            targets.clear();
        }
        for (const std::string& target : targets) {
            named.emplace_back(lineNumber, target);
        }
        direct[folder] = std::move(targets);
    }
    // Checked after the whole file is read, so that a rule may name a folder whose own rule comes
    // further down.
    for (const auto& [lineNumber, target] : named) {
        const std::string where = sourceName + ":" + std::to_string(lineNumber) + ": ";
        if (NamesFile(target)) {
            throw RulesError(where + target + " is a file: a rule names only folders");
        }
        if (!direct.contains(target)) {
            throw RulesError(where + target + " has no rule of its own");
        }
        if (rules.m_anything.contains(target)) {
            throw RulesError(where + target + " may include anything, so no other folder may include it");
        }
    }
    // An exception keeps what its folder may include.
    for (auto& [file, targets] : direct) {
        if (!NamesFile(file)) {
            continue;
        }
        // m_reachable is still empty here, so the search runs over the direct rules.
        const std::string folder = rules.FolderOf(file, direct);
        if (folder.empty()) {
            throw RulesError(sourceName + ":" + std::to_string(ruleLine[file]) + ": " + file +
                             " lies in no folder that has a rule");
        }
        // Added as a target, the folder brings its closure along: "a: b", "b: c" and "a/x.cpp: d"
        // let a/x.cpp include a, b, c and d. This has to happen before Close, and after the target
        // checks, which would refuse a "*" folder.
        targets.push_back(folder);
        rules.m_exceptions.push_back({file, folder, sourceName, ruleLine[file]});
    }
    // The map yields files by name; sorting by line restores the order of the rules file.
    std::sort(rules.m_exceptions.begin(), rules.m_exceptions.end(),
              [](const Exception& a, const Exception& b) { return a.line < b.line; });
    rules.m_reachable = Close(direct, sourceName);
    return rules;
}

LayerRules LayerRules::Load(const std::filesystem::path& file) {
    std::ifstream in(file);
    if (!in) {
        throw RulesError(file.string() + ": cannot be read");
    }
    return Parse(in, file.string());
}

std::map<std::string, std::set<std::string>> LayerRules::Close(const Graph& direct, const std::string& sourceName) {
    std::map<std::string, std::set<std::string>> reachable;
    std::vector<std::string> path; // the folders being closed, for the cycle's message
    // Depth-first and memoised: each folder is expanded once and its set reused. The returned
    // references stay valid while further sets are added, because std::map does not move its
    // elements.
    std::function<const std::set<std::string>&(const std::string&)> close = [&](const std::string& folder)
        -> const std::set<std::string>& {
        if (const auto done = reachable.find(folder); done != reachable.end()) {
            return done->second;
        }
        // A folder met again while still open closes a cycle. The message starts at its first
        // occurrence: with x, a, b open, meeting a gives "a -> b -> a".
        if (const auto open = std::find(path.begin(), path.end(), folder); open != path.end()) {
            std::string cycle;
            for (auto it = open; it != path.end(); ++it) {
                cycle += *it + " -> ";
            }
            throw RulesError(sourceName + ": the rules make a cycle: " + cycle + folder);
        }
        path.push_back(folder);
        // Starting with the folder itself is what lets it include its own files without a rule
        // saying so.
        std::set<std::string> closure{folder};
        // at() finds every target, since Parse has refused those without a rule.
        for (const std::string& target : direct.at(folder)) {
            const std::set<std::string>& below = close(target);
            closure.insert(below.begin(), below.end());
        }
        path.pop_back();
        return reachable.emplace(folder, std::move(closure)).first->second;
    };
    for (const auto& [folder, targets] : direct) {
        close(folder);
    }
    return reachable;
}

std::string LayerRules::FolderOf(std::string_view relativePath) const {
    return FolderOf(relativePath, m_reachable);
}

// Either result is a key of m_reachable, so it can be passed to MayInclude as the including side;
// an empty one means no rule applies.
std::string LayerRules::RuleOf(std::string_view relativePath) const {
    const bool own = std::any_of(m_exceptions.begin(), m_exceptions.end(),
                                 [relativePath](const Exception& e) { return e.file == relativePath; });
    return own ? std::string(relativePath) : FolderOf(relativePath);
}

// Works on the direct rules during parsing and on the closed ones later. For a/b/x.h with rules
// for a and a/b, the longer a/b wins.
template <typename Rules>
std::string LayerRules::FolderOf(std::string_view relativePath, const Rules& rules) {
    std::string best;
    for (const auto& [folder, unused] : rules) {
        if (!NamesFile(folder) && LiesIn(relativePath, folder) && folder.size() > best.size()) {
            best = folder;
        }
    }
    return best;
}

bool LayerRules::MayInclude(const std::string& from, const std::string& to) const {
    // Must come first: a "*" folder has no targets, so its closure holds only itself.
    if (m_anything.contains(from)) {
        return true;
    }
    const auto closure = m_reachable.find(from);
    return closure != m_reachable.end() && closure->second.contains(to);
}

} // namespace include_layers
