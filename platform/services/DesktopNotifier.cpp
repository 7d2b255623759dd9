#include "platform/services/DesktopNotifier.h"

#include "platform/services/Log.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

// POSIX declares environ in no header (glibc only with _GNU_SOURCE).
extern char** environ; // NOLINT(readability-redundant-declaration)

namespace Platform {
namespace {

std::string_view SearchPath() {
    const char* path = std::getenv("PATH");
    return path ? path : "";
}

} // namespace

DesktopNotifier::DesktopNotifier(std::string_view searchPath) {
    std::size_t start = 0;
    while (start <= searchPath.size()) {
        std::size_t end = searchPath.find(':', start);
        if (end == std::string_view::npos) end = searchPath.size();
        std::string_view folder = searchPath.substr(start, end - start);
        // An empty part would mean the working folder; a program from there is not trusted.
        if (!folder.empty()) {
            std::filesystem::path candidate = std::filesystem::path(std::string(folder)) / "notify-send";
            if (::access(candidate.c_str(), X_OK) == 0) {
                program_ = candidate;
                break;
            }
        }
        start = end + 1;
    }
}

DesktopNotifier::DesktopNotifier() : DesktopNotifier(SearchPath()) {}

DesktopNotifier::~DesktopNotifier() { CollectFinished(); }

std::vector<std::string> DesktopNotifier::BuildArguments(const Notification& notification) {
    // "--" ends the options, so a title or text starting with '-' is shown, not parsed.
    return {"notify-send", "--", notification.title, notification.text};
}

std::optional<pid_t> DesktopNotifier::Show(const Notification& notification) {
    CollectFinished();
    if (!IsAvailable()) return std::nullopt;
    std::vector<std::string> arguments = BuildArguments(notification);
    std::vector<char*> argv;
    argv.reserve(arguments.size() + 1);
    for (std::string& argument : arguments) argv.push_back(argument.data());
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    int code = posix_spawn(&pid, program_.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (code != 0) {
        Log::Warning("cannot start " + program_.string() + " to show a notification: " + std::strerror(code));
        return std::nullopt;
    }
    running_.push_back(pid);
    return pid;
}

void DesktopNotifier::CollectFinished() {
    // Reaped without waiting so that finished runs leave no zombie processes behind; a pid that
    // someone else already collected is dropped as well.
    std::erase_if(running_, [](pid_t pid) {
        int status = 0;
        return ::waitpid(pid, &status, WNOHANG) != 0;
    });
}

} // namespace Platform
