#pragma once

#include <string>
#include <vector>

namespace Platform {

/// The problems found in a replay file, each tied to its line, given back in line order as
/// "name:line: what".
class ReplayErrors {
public:
    void Add(int line, std::string what) { errors_.push_back({line, std::move(what)}); }
    [[nodiscard]] bool Empty() const { return errors_.empty(); }
    [[nodiscard]] std::string Text(const std::string& name) const;

private:
    struct Entry {
        int line;
        std::string what;
    };
    std::vector<Entry> errors_;
};

} // namespace Platform
