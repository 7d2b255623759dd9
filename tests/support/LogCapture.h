#pragma once

#include "platform/services/Log.h"

#include <string>
#include <string_view>
#include <vector>

namespace IlvoTest {

/// Records every log line written while it lives.
class LogCapture {
public:
    struct Line {
        std::string message;
        Platform::LogType type;
    };

    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    [[nodiscard]] const std::vector<Line>& Lines() const { return lines_; }
    /// Messages only, in order.
    [[nodiscard]] std::vector<std::string> Messages() const;
    /// Messages of one level only, in order.
    [[nodiscard]] std::vector<std::string> Messages(Platform::LogType type) const;
    /// True when some line of the given level contains the text.
    [[nodiscard]] bool Contains(std::string_view text, Platform::LogType type) const;
    /// True when some line of any level contains the text.
    [[nodiscard]] bool Contains(std::string_view text) const;
    [[nodiscard]] int Count(Platform::LogType type) const;
    void Clear() { lines_.clear(); }

private:
    std::vector<Line> lines_;
    std::uint64_t id_;
};

} // namespace IlvoTest
