// Feeds arbitrary bytes to the preference store as its file. Besides not crashing, every entry it
// kept must survive a change of another key and a restart with its value and type, and a file it
// refuses must be set aside unchanged.
#include "platform/services/AtomicFile.h"
#include "platform/services/Log.h"
#include "platform/services/PreferenceStore.h"

#include <nlohmann/json.hpp>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

namespace {

std::filesystem::path Folder() {
    static const std::filesystem::path folder = [] {
        Platform::Log::SetStderrEnabled(false);
        const std::filesystem::path base =
            std::filesystem::exists("/dev/shm") ? "/dev/shm" : std::filesystem::temp_directory_path();
        return base / ("ilvo_fuzz_preferences_" + std::to_string(::getpid()));
    }();
    return folder;
}

bool SameFloat(float a, float b) { return a == b || (std::isnan(a) && std::isnan(b)); }

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::filesystem::path folder = Folder();
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    std::ofstream(folder / "preferences.json", std::ios::binary) << bytes;

    Platform::PreferenceStore prefs(folder);
    const bool refused = std::filesystem::exists(folder / "preferences.json.damaged");
    std::string error;
    if (refused && Platform::ReadWholeFile(folder / "preferences.json.damaged", error) != bytes) std::abort();

    // The keys the store kept, read from what it writes after one change.
    prefs.SetInt("fuzz.marker", 7);
    std::optional<std::string> written = Platform::ReadWholeFile(folder / "preferences.json", error);
    if (!written) std::abort();
    const nlohmann::json root = nlohmann::json::parse(*written, nullptr, false);
    if (!root.is_object()) std::abort();

    Platform::PreferenceStore again(folder);
    if (std::filesystem::exists(refused ? folder / "preferences.json.damaged.2" : folder / "preferences.json.damaged"))
        std::abort(); // the store refused its own file
    if (again.GetInt("fuzz.marker") != 7) std::abort();
    for (const auto& [key, value] : root.items()) {
        if (!prefs.HasKey(key) || !again.HasKey(key)) std::abort();
        if (value.is_number_integer() && again.GetInt(key, 1) != prefs.GetInt(key, 2)) std::abort();
        if (value.is_number_float() && !SameFloat(again.GetFloat(key, 1), prefs.GetFloat(key, 2))) std::abort();
        if (value.is_string() && again.GetString(key, "a") != prefs.GetString(key, "b")) std::abort();
    }
    return 0;
}
