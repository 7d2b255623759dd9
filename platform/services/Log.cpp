#include "platform/services/Log.h"

#include "platform/services/FileRotation.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <vector>

namespace Platform {
namespace {

struct LogState {
    std::vector<std::pair<std::uint64_t, Log::Listener>> listeners;
    std::uint64_t nextId = 1;
    std::unique_ptr<std::ofstream> file;
    std::filesystem::path filePath;
    std::uintmax_t fileBytes = 0; // bytes in the file since it was opened or rotated
    std::uintmax_t maxFileBytes = Log::kMaxFileBytes;
    bool stderrEnabled = true;
    LogType stderrLevel = LogType::Info;
    bool writing = false;
    // The last line that reached the outputs and how often it came again since.
    bool hasLast = false;
    LogType lastType = LogType::Info;
    std::string lastText;
    std::uint64_t repeats = 0;
};

LogState& State() {
    static LogState state;
    return state;
}

void FlushAtExit() { Log::Flush(); }

void WriteToFile(LogState& s, LogType type, const std::string& line) {
    if (!s.file || !*s.file) return;
    if (s.fileBytes + line.size() > s.maxFileBytes && s.fileBytes > 0) {
        s.file.reset();
        RotateWhenFull(s.filePath, 0);
        s.file = std::make_unique<std::ofstream>(s.filePath, std::ios::app);
        s.fileBytes = 0;
        if (!*s.file) return;
    }
    *s.file << line;
    s.fileBytes += line.size();
    // Info lines stay buffered; a warning or an error may come just before a crash.
    if (type != LogType::Info) s.file->flush();
}

void Emit(LogState& s, LogType type, const std::string& text) {
    std::string line = std::string("[") + Log::TypeName(type) + "] " + text + "\n";
    if (s.stderrEnabled && type >= s.stderrLevel) std::fputs(line.c_str(), stderr);
    WriteToFile(s, type, line);
}

// Writes "repeated N more times" for the last line, once, when something else follows it.
void EmitRepeats(LogState& s) {
    if (s.repeats == 0) return;
    Emit(s, s.lastType, "(the line above was repeated " + std::to_string(s.repeats) + " more times)");
    s.repeats = 0;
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
    if (s.hasLast && s.lastType == type && s.lastText == text) {
        ++s.repeats;
    } else {
        EmitRepeats(s);
        Emit(s, type, text);
        s.hasLast = true;
        s.lastType = type;
        s.lastText = text;
    }
    // A listener that logs would recurse forever; its lines still reach stderr and the file.
    if (s.writing) return;
    s.writing = true;
    auto listeners = s.listeners; // a listener may remove itself while we iterate
    for (auto& [id, listener] : listeners) listener(text, std::string(), type);
    s.writing = false;
}

void Log::Flush() {
    LogState& s = State();
    EmitRepeats(s);
    s.hasLast = false;
    if (s.file) s.file->flush();
    std::fflush(stderr);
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
    // The state exists before the exit hook is registered, so that it is destroyed after it.
    LogState& s = State();
    static const bool flushRegistered = std::atexit(FlushAtExit) == 0;
    (void)flushRegistered;
    Flush();
    s.file.reset();
    s.filePath = path;
    s.fileBytes = 0;
    if (path.empty()) return true;
    // A log left over from earlier runs starts a fresh file when it is already full.
    RotateWhenFull(path, s.maxFileBytes);
    auto file = std::make_unique<std::ofstream>(path, std::ios::app);
    if (!*file) {
        s.filePath.clear();
        Warning("Log: cannot open log file " + path.string() + "; logging to stderr only");
        return false;
    }
    std::error_code ec;
    const std::uintmax_t existing = std::filesystem::file_size(path, ec);
    s.fileBytes = ec ? 0 : existing;
    s.file = std::move(file);
    return true;
}

void Log::SetMaxFileBytes(std::uintmax_t bytes) { State().maxFileBytes = bytes; }
void Log::SetStderrEnabled(bool enabled) { State().stderrEnabled = enabled; }
void Log::SetStderrLevel(LogType minimum) { State().stderrLevel = minimum; }

} // namespace Platform
