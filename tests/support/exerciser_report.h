#pragma once

#include <sstream>
#include <string>
#include <vector>

namespace tavelin::testing {

// One line of the documented-flags exerciser's report: a test's name and whether it passed.
struct ExerciserResult {
    std::string name;
    bool ok;
};

// The results in a report, in order: each line with a test's name, dots, then OK or ERROR.
inline std::vector<ExerciserResult> exerciserResults(const std::string& output) {
    std::vector<ExerciserResult> found;
    std::istringstream lines(output);
    std::string line;
    while (std::getline(lines, line)) {
        line.erase(0, line.find_first_not_of("\r"));
        size_t dots = line.find("..");
        if (dots == std::string::npos) continue;
        bool ok = line.size() >= 2 && line.compare(line.size() - 2, 2, "OK") == 0;
        if (ok || line.find("ERROR") != std::string::npos)
            found.push_back({line.substr(0, dots), ok});
    }
    return found;
}

} // namespace tavelin::testing
