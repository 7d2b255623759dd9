#include "platform/services/Log.h"

#include <cstdio>
#include <fstream>
#include <memory>
#include <vector>

namespace Platform {
namespace {

struct LogState {
    std::vector<std::pair<std::uint64_t, Log::Listener>> listeners;
    std::uint64_t nextId = 1;
    std::unique_ptr<std::ofstream> file;
    bool stderrEnabled = true;
    LogType stderrLevel = LogType::Info;
    bool writing = false;
};

LogState& State() {
    static LogState state;
    return state;
}

} // namespace

const char* Log::TypeName(LogType type) {
    switch (type) {
    case LogType::Info: return "info";
    case LogType::Warning: return "warning";
    case LogType::Error: return "error";
    }
    return "info";
}

void Log::Info(std::string_view message) { Write(LogType::Info, message); }
void Log::Warning(std::string_view message) { Write(LogType::Warning, message); }
void Log::Error(std::string_view message) { Write(LogType::Error, message); }

void Log::Write(LogType type, std::string_view message) {
    LogState& s = State();
    std::string text(message);
    if (s.stderrEnabled && type >= s.stderrLevel) {
        std::fprintf(stderr, "[%s] %s\n", TypeName(type), text.c_str());
    }
    if (s.file && *s.file) {
        *s.file << '[' << TypeName(type) << "] " << text << '\n';
        s.file->flush();
    }
    // A listener that logs would recurse forever; its lines still reach stderr and the file.
    if (s.writing) return;
    s.writing = true;
    auto listeners = s.listeners; // a listener may remove itself while we iterate
    for (auto& [id, listener] : listeners) listener(text, std::string(), type);
    s.writing = false;
}

std::uint64_t Log::AddListener(Listener listener) {
    LogState& s = State();
    std::uint64_t id = s.nextId++;
    s.listeners.emplace_back(id, std::move(listener));
    return id;
}

void Log::RemoveListener(std::uint64_t id) {
    auto& l = State().listeners;
    std::erase_if(l, [id](const auto& entry) { return entry.first == id; });
}

bool Log::SetFileSink(const std::filesystem::path& path) {
    LogState& s = State();
    s.file.reset();
    if (path.empty()) return true;
    auto file = std::make_unique<std::ofstream>(path, std::ios::app);
    if (!*file) {
        Warning("Log: cannot open log file " + path.string() + "; logging to stderr only");
        return false;
    }
    s.file = std::move(file);
    return true;
}

void Log::SetStderrEnabled(bool enabled) { State().stderrEnabled = enabled; }
void Log::SetStderrLevel(LogType minimum) { State().stderrLevel = minimum; }

} // namespace Platform
