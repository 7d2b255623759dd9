#include "game/progress/SaveLoadManager.h"

#include "framework/core/GameManagerView.h"
#include "framework/core/PrefabManager.h"
#include "platform/services/AtomicFile.h"
#include "platform/services/Log.h"
#include "platform/services/NrbfReader.h"
#include "platform/services/NrbfWriter.h"
#include "platform/services/PlatformServices.h"

#include <memory>
#include <optional>
#include <system_error>

namespace Tovanel::ILVO {
namespace {

// The game manager creates the save manager first at start-up and loads the file at once.
[[maybe_unused]] const bool kFactoryRegistered = [] {
    Framework::GameExtensions::Instance().saveLoadManager = [](Framework::GameManagerView&) {
        return std::make_shared<SaveLoadManager>();
    };
    return true;
}();

// A damaged file is never overwritten by another damaged file: the first free name wins.
constexpr int kMaxDamagedCopies = 100;

std::filesystem::path FreeDamagedPath(const std::filesystem::path& path) {
    std::filesystem::path first = path;
    first += SaveLoadManager::kDamagedSuffix;
    std::error_code ec;
    if (!std::filesystem::exists(first, ec))
        return first;
    for (int n = 2; n <= kMaxDamagedCopies; ++n) {
        std::filesystem::path candidate = first;
        candidate += "." + std::to_string(n);
        if (!std::filesystem::exists(candidate, ec))
            return candidate;
    }
    return {};
}

} // namespace

std::filesystem::path SaveLoadManager::FilePath() {
    return Platform::Services().Data().FilePath(kFileName);
}

void SaveLoadManager::SetContinueLevel(const Framework::ILevel& levelContainer, bool writeFile) {
    if (gameData.continueIndex == levelContainer.LevelIndex())
        return;
    gameData.continueIndex = levelContainer.LevelIndex();
    if (writeFile)
        Save();
}

void SaveLoadManager::Save() {
    const std::filesystem::path path = FilePath();
    const std::string bytes = Platform::WriteNrbfProgress(gameData.ToRecord(), GameData::FileNames());
    std::string error;
    if (!Platform::WriteFileAtomic(path, bytes, error))
        Platform::Log::Error("Could not write the save file " + path.string() + ": " + error +
                             "; the progress is kept in memory until the next save");
}

void SaveLoadManager::UnlockLevel(Framework::ILevel& levelContainer) {
    levelContainer.SetUnlocked(true);
    if (gameData.levelUnlocks.Contains(levelContainer.LevelIndex()))
        return;
    Platform::Services().Analytics().CustomEvent("UnlockLevel", {{"Level", levelContainer.AssetName()}});
    gameData.levelUnlocks.Add(levelContainer.LevelIndex());
    SetContinueLevel(levelContainer, false);
    Save();
}

void SaveLoadManager::Clear() {
    gameData = GameData();
    LoadIntoLevelContainers();
    Save();
}

void SaveLoadManager::LoadFile() {
    const std::filesystem::path path = FilePath();
    std::error_code ec;
    const bool exists = std::filesystem::exists(path, ec);
    if (ec) {
        // The file may be there; do not start over on top of it as if it were not.
        SetAsideDamagedFile(path, ec.message());
        return;
    }
    if (!exists) {
        Platform::Log::Warning("No save file so far");
        return;
    }
    std::string error;
    std::optional<std::string> bytes = Platform::ReadWholeFile(path, error);
    if (!bytes) {
        SetAsideDamagedFile(path, error);
        return;
    }
    Platform::NrbfReadResult result = Platform::ReadNrbfProgress(*bytes, GameData::FileNames());
    if (!result) {
        SetAsideDamagedFile(path, result.error);
        return;
    }
    gameData = GameData::FromRecord(*result.record);
    LoadIntoLevelContainers();
}

void SaveLoadManager::SetAsideDamagedFile(const std::filesystem::path& path, const std::string& reason) {
    gameData = GameData();
    const std::filesystem::path aside = FreeDamagedPath(path);
    std::error_code ec;
    if (!aside.empty())
        std::filesystem::rename(path, aside, ec);
    if (aside.empty() || ec) {
        Platform::Log::Error(
            "Save file " + path.string() + " cannot be read (" + reason + ") and could not be moved aside (" +
            (aside.empty() ? std::string("no free name left") : ec.message()) + "); starting without progress");
        return;
    }
    Platform::Log::Error("Save file " + path.string() + " cannot be read (" + reason + "); moved it to " +
                         aside.string() + " and starting without progress");
}

void SaveLoadManager::LoadIntoLevelContainers() {
    Framework::PrefabManager* registry = Framework::PrefabManager::Instance();
    Framework::ILevelCatalogue* catalogue = registry ? registry->allLevelsObject.get() : nullptr;
    if (!catalogue) {
        Platform::Log::Error("SaveLoadManager: no level catalogue (PrefabManager.allLevelsObject); "
                             "the unlock flags were not updated");
        return;
    }
    for (int i = 0; i < catalogue->LevelCount(); ++i) {
        if (std::shared_ptr<Framework::ILevel> level = catalogue->LevelAt(i))
            level->SetUnlocked(gameData.levelUnlocks.Contains(level->LevelIndex()));
    }
}

} // namespace Tovanel::ILVO
