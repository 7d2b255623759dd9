#include "platform/services/DataFolder.h"

#include "platform/services/Log.h"

#include <SDL.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <system_error>
#include <unistd.h>

namespace Platform {
namespace {

// Used when the platform has no per-user folder (no home directory): the game still runs and
// keeps its data beside the working directory.
constexpr const char* kFallbackFolder = "ilvo-data";
constexpr const char* kProbeFileName = ".ilvo-write-test";

// Creating a directory can succeed on a read-only mount and writing can still fail, so the
// only honest check is writing a file; access() would also say yes to root on a read-only folder.
std::string ProbeWrite(const std::filesystem::path& folder) {
    std::filesystem::path probe = folder / kProbeFileName;
    int fd = ::open(probe.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) return std::string("cannot create a file in it: ") + std::strerror(errno);
    bool ok = ::write(fd, "ok", 2) == 2;
    int writeErrno = errno;
    ::close(fd);
    ::unlink(probe.c_str());
    if (!ok) return std::string("cannot write a file in it: ") + std::strerror(writeErrno);
    return {};
}

} // namespace

DataFolder::DataFolder(std::filesystem::path folder) {
    std::error_code ec;
    std::filesystem::path absolute = std::filesystem::absolute(folder, ec);
    path = ec ? std::move(folder) : std::move(absolute);

    if (path.empty()) {
        problem = "no folder given";
    } else if (std::filesystem::exists(path, ec) && !std::filesystem::is_directory(path, ec)) {
        problem = "it exists but is not a folder";
    } else if (!std::filesystem::exists(path, ec) && !std::filesystem::create_directories(path, ec) && ec) {
        problem = "cannot create it: " + ec.message();
    } else {
        problem = ProbeWrite(path);
    }
    writable = problem.empty();
    if (!writable) {
        Log::Warning("Data folder " + path.string() + " is not writable (" + problem +
                     "); the game goes on but settings and progress will not be saved");
    }
}

std::filesystem::path DataFolder::ChoosePath(const std::optional<std::filesystem::path>& dataDirFlag,
                                             const char* environmentValue,
                                             const std::filesystem::path& platformDefault) {
    if (dataDirFlag && !dataDirFlag->empty()) return *dataDirFlag;
    if (environmentValue && *environmentValue) return environmentValue;
    if (!platformDefault.empty()) return platformDefault;
    return kFallbackFolder;
}

std::filesystem::path DataFolder::PlatformDefaultPath() {
    // SDL creates the folder itself; it needs no SDL_Init for this.
    char* pref = SDL_GetPrefPath(kOrganisation, kApplication);
    if (!pref) return {};
    std::filesystem::path result(pref);
    SDL_free(pref);
    return result;
}

DataFolder DataFolder::Resolve(const std::optional<std::filesystem::path>& dataDirFlag) {
    const char* env = std::getenv(kEnvironmentVariable);
    bool overridden = (dataDirFlag && !dataDirFlag->empty()) || (env && *env);
    // Only ask the platform when nothing overrides it: SDL would create its folder as a side effect.
    std::filesystem::path platformDefault = overridden ? std::filesystem::path() : PlatformDefaultPath();
    if (!overridden && platformDefault.empty()) {
        Log::Warning(std::string("Data folder: the platform has no per-user folder (") + SDL_GetError() + "); using " +
                     kFallbackFolder + " in the working directory");
    }
    return DataFolder(ChoosePath(dataDirFlag, env, platformDefault));
}

} // namespace Platform
