/*
 * Listens to the platform log and keeps each line with its level, in order of arrival. The queries
 * scan that list afresh, so after Clear they see only newer lines.
 */
#include "support/LogCapture.h"

namespace IlvoTest {

LogCapture::LogCapture()
    : id_(Platform::Log::AddListener([this](const std::string& message, const std::string&, Platform::LogType type) {
          lines_.push_back({message, type});
      })) {}

// The listener holds a pointer to this object; left registered, the next log line would write into
// a destroyed vector.
LogCapture::~LogCapture() { Platform::Log::RemoveListener(id_); }

std::vector<std::string> LogCapture::Messages() const {
    std::vector<std::string> out;
    for (const auto& l : lines_) out.push_back(l.message);
    return out;
}

std::vector<std::string> LogCapture::Messages(Platform::LogType type) const {
    std::vector<std::string> out;
    for (const auto& l : lines_) {
        if (l.type == type) out.push_back(l.message);
    }
    return out;
}

bool LogCapture::Contains(std::string_view text, Platform::LogType type) const {
    for (const auto& l : lines_) {
        // An empty text is found in every message, so it asks only whether the level occurred.
        if (l.type == type && l.message.find(text) != std::string::npos) return true;
    }
    return false;
}

bool LogCapture::Contains(std::string_view text) const {
    for (const auto& l : lines_) {
        if (l.message.find(text) != std::string::npos) return true;
    }
    return false;
}

int LogCapture::Count(Platform::LogType type) const {
    int n = 0;
    for (const auto& l : lines_) n += l.type == type ? 1 : 0;
    return n;
}

} // namespace IlvoTest
