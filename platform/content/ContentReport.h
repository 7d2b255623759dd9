#pragma once

#include <string>
#include <vector>

namespace Platform {

/// Errors found in content files, each as "file: /json/pointer: what is wrong".
class ContentReport {
public:
    void Add(const std::string& file, const std::string& pointer, const std::string& message) {
        errors_.push_back(file + ": " + (pointer.empty() ? "/" : pointer) + ": " + message);
    }
    /// Adds an error already formatted as "file: /pointer: message".
    void AddFormatted(std::string line) { errors_.push_back(std::move(line)); }
    void Merge(const ContentReport& other) {
        errors_.insert(errors_.end(), other.errors_.begin(), other.errors_.end());
    }
    [[nodiscard]] bool HasErrors() const { return !errors_.empty(); }
    [[nodiscard]] const std::vector<std::string>& Errors() const { return errors_; }
    /// All errors, one per line.
    [[nodiscard]] std::string Text() const {
        std::string out;
        for (const auto& e : errors_) out += (out.empty() ? "" : "\n") + e;
        return out;
    }
    void Clear() { errors_.clear(); }

private:
    std::vector<std::string> errors_;
};

} // namespace Platform
