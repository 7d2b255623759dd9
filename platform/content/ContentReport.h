#pragma once

#include <string>
#include <unordered_set>
#include <vector>

namespace Platform {

/// Errors found in content files, each as "file: /json/pointer: what is wrong". An error
/// already in the report is not added again: a file that several others refer to reports its
/// own mistakes once.
class ContentReport {
public:
    void Add(const std::string& file, const std::string& pointer, const std::string& message) {
        AddFormatted(file + ": " + (pointer.empty() ? "/" : pointer) + ": " + message);
    }
    /// Adds an error already formatted as "file: /pointer: message".
    void AddFormatted(std::string line) {
        ++reported_;
        if (seen_.insert(line).second) errors_.push_back(std::move(line));
    }
    /// How many errors were reported, repeats included: a step failed when it changed this.
    [[nodiscard]] std::size_t Reported() const { return reported_; }
    void Merge(const ContentReport& other) {
        for (const auto& e : other.errors_) AddFormatted(e);
    }
    [[nodiscard]] bool HasErrors() const { return !errors_.empty(); }
    [[nodiscard]] const std::vector<std::string>& Errors() const { return errors_; }
    /// All errors, one per line.
    [[nodiscard]] std::string Text() const {
        std::string out;
        for (const auto& e : errors_) out += (out.empty() ? "" : "\n") + e;
        return out;
    }
    void Clear() {
        errors_.clear();
        seen_.clear();
        reported_ = 0;
    }

    /// Whether a line has the form "file: /pointer: message" (the file a content path).
    [[nodiscard]] static bool IsFormatted(const std::string& line) {
        const std::size_t colon = line.find(": /");
        return colon != std::string::npos && colon > 0 && line.find(' ') > colon;
    }

private:
    std::vector<std::string> errors_;
    std::unordered_set<std::string> seen_;
    std::size_t reported_ = 0;
};

} // namespace Platform
