/*
 * Keeps the player's progress in gameData and carries it to the save file and to the unlock flags
 * of the catalogue's levels. LoadFile sorts the result of a read into missing, unreadable, damaged
 * or loaded, and sets holdingUnreadableFile when the file's bytes could not be obtained. While
 * that flag is set, Save first calls ResolveUnreadableFile, which reads the file again and decides
 * whether it may be written. Changes go to gameData first and are then saved as a whole record, so
 * a later save also carries what an earlier one failed to write.
 */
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

std::filesystem::path SaveLoadManager::FilePath() { return Platform::Services().Data().FilePath(kFileName); }

void SaveLoadManager::SetContinueLevel(const Framework::ILevel& levelContainer, bool writeFile) {
    // An unchanged continue point ends the call here, so nothing is written even when writeFile is
    // true.
    if (gameData.continueIndex == levelContainer.LevelIndex()) return;
    gameData.continueIndex = levelContainer.LevelIndex();
    if (writeFile) Save();
}

void SaveLoadManager::Save() {
    const std::filesystem::path path = FilePath();
    // The check comes before the record is built, because resolving may merge the file's progress
    // into gameData and the bytes must contain the result.
    if (holdingUnreadableFile && !ResolveUnreadableFile(path)) return;
    const std::string bytes = Platform::WriteNrbfProgress(gameData.ToRecord(), GameData::FileNames());
    std::string error;
    if (!Platform::WriteFileAtomic(path, bytes, error))
        Platform::Log::Error("Could not write the save file " + path.string() + ": " + error +
                             "; the progress is kept in memory until the next save");
}

void SaveLoadManager::UnlockLevel(Framework::ILevel& levelContainer) {
    // The flag is set before the list is checked, so a level already listed still ends up
    // unlocked.
    levelContainer.SetUnlocked(true);
    // Keeps each index in the list once, and limits the analytics event and the save to the first
    // unlock.
    if (gameData.levelUnlocks.Contains(levelContainer.LevelIndex())) return;
    Platform::Services().Analytics().CustomEvent("UnlockLevel", {{"Level", levelContainer.AssetName()}});
    gameData.levelUnlocks.Add(levelContainer.LevelIndex());
    // Passing false leaves the writing to the Save below, so the unlock and the continue point
    // reach the file in one write.
    SetContinueLevel(levelContainer, false);
    Save();
}

void SaveLoadManager::Clear() {
    // The player asked to forget all progress, that of an unreadable file included.
    holdingUnreadableFile = false;
    gameData = GameData();
    // The list is now empty, so this locks the catalogue's levels again before the empty progress
    // is saved.
    LoadIntoLevelContainers();
    Save();
}

// Sorts a read attempt into one of four outcomes without touching gameData. Unreadable means the
// bytes could not be obtained and the file may still be good; Damaged means they were read but do
// not parse as progress. The target is filled only for Loaded, and reason is for the log.
SaveLoadManager::ReadOutcome SaveLoadManager::ReadFile(const std::filesystem::path& path, GameData& into,
                                                       std::string& reason) const {
    std::error_code ec;
    const bool exists = std::filesystem::exists(path, ec);
    // A file that simply does not exist leaves the error code clear, so this branch is only for
    // checks that failed.
    if (ec) {
        // The file may be there; it is not known to be damaged.
        reason = ec.message();
        return ReadOutcome::Unreadable;
    }
    if (!exists) return ReadOutcome::Missing;
    std::optional<std::string> bytes = Platform::ReadWholeFile(path, reason);
    if (!bytes) return ReadOutcome::Unreadable;
    Platform::NrbfReadResult result = Platform::ReadNrbfProgress(*bytes, GameData::FileNames());
    if (!result) {
        reason = result.error;
        return ReadOutcome::Damaged;
    }
    into = GameData::FromRecord(*result.record);
    return ReadOutcome::Loaded;
}

void SaveLoadManager::LoadFile() {
    const std::filesystem::path path = FilePath();
    std::string reason;
    GameData loaded;
    switch (ReadFile(path, loaded, reason)) {
    // gameData and the levels' unlock flags stay as they are, so a first start keeps the defaults
    // from the content.
    case ReadOutcome::Missing:
        holdingUnreadableFile = false;
        Platform::Log::Warning("No save file so far");
        return;
    case ReadOutcome::Unreadable:
        // From here on Save does not write until ResolveUnreadableFile allows it.
        holdingUnreadableFile = true;
        gameData = GameData();
        Platform::Log::Error("Save file " + path.string() + " cannot be read (" + reason +
                             "); it is kept as it is and this session's progress stays in memory until it can be read");
        return;
    case ReadOutcome::Damaged:
        holdingUnreadableFile = false;
        SetAsideDamagedFile(path, reason);
        return;
    case ReadOutcome::Loaded:
        holdingUnreadableFile = false;
        gameData = std::move(loaded);
        LoadIntoLevelContainers();
        return;
    }
}

// Called by Save while the file is held back; true means the save may go ahead. Each outcome that
// returns true also clears holdingUnreadableFile, so later saves skip this read.
bool SaveLoadManager::ResolveUnreadableFile(const std::filesystem::path& path) {
    std::string reason;
    GameData held;
    switch (ReadFile(path, held, reason)) {
    case ReadOutcome::Missing: holdingUnreadableFile = false; return true;
    case ReadOutcome::Damaged:
        holdingUnreadableFile = false;
        SetAsideDamagedFile(path, reason);
        return true;
    case ReadOutcome::Loaded: {
        // The file's progress comes first, then what this session added; the continue point is
        // the session's when it has one.
        holdingUnreadableFile = false;
        // Copied first, because the next line replaces gameData with the file's progress.
        const GameData session = gameData;
        gameData = std::move(held);
        for (std::int32_t level : session.levelUnlocks) {
            // With levels 1 and 2 in the file and 2 and 3 in this session, the list becomes 1, 2,
            // 3.
            if (!gameData.levelUnlocks.Contains(level)) gameData.levelUnlocks.Add(level);
        }
        if (session.continueIndex != -1) gameData.continueIndex = session.continueIndex;
        // Levels unlocked only in the file become playable now, without another load.
        LoadIntoLevelContainers();
        Platform::Log::Info("Save file " + path.string() + " can be read again; its progress joins this session's");
        return true;
    }
    case ReadOutcome::Unreadable:
        // Once every catalogue level is unlocked in memory, the unreadable file could add no
        // further unlock to the catalogue, so holding it back is no longer worthwhile.
        if (UnlocksWholeCatalogue()) {
            holdingUnreadableFile = false;
            Platform::Log::Warning("Save file " + path.string() + " still cannot be read (" + reason +
                                   "); replacing it, since every level is now unlocked");
            return true;
        }
        Platform::Log::Error("Save file " + path.string() + " still cannot be read (" + reason +
                             "); it is not overwritten and the progress stays in memory");
        return false;
    }
    return false;
}

bool SaveLoadManager::UnlocksWholeCatalogue() const {
    Framework::PrefabManager* registry = Framework::PrefabManager::Instance();
    Framework::ILevelCatalogue* catalogue = registry ? registry->allLevelsObject.get() : nullptr;
    // An empty catalogue must not count as complete: the loop below would find nothing locked, and
    // the file would be replaced.
    if (!catalogue || catalogue->LevelCount() == 0) return false;
    for (int i = 0; i < catalogue->LevelCount(); ++i) {
        std::shared_ptr<Framework::ILevel> level = catalogue->LevelAt(i);
        if (level && !gameData.levelUnlocks.Contains(level->LevelIndex())) return false;
    }
    return true;
}

void SaveLoadManager::SetAsideDamagedFile(const std::filesystem::path& path, const std::string& reason) {
    gameData = GameData();
    // An empty path means no free name was found; the rename is then skipped and the failure is
    // logged below.
    const std::filesystem::path aside = Platform::FreeSetAsidePath(path, kDamagedSuffix);
    std::error_code ec;
    // The error code form lets a failed rename be logged instead of throwing out of the load.
    if (!aside.empty()) std::filesystem::rename(path, aside, ec);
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
    // Only the flags depend on the catalogue; gameData is left unchanged, so the progress itself
    // is not lost.
    if (!catalogue) {
        Platform::Log::Error("SaveLoadManager: no level catalogue (PrefabManager.allLevelsObject); "
                             "the unlock flags were not updated");
        return;
    }
    // Flags are set both ways: a level whose index is not in the list is locked, whatever its flag
    // was before. Null entries are skipped.
    for (int i = 0; i < catalogue->LevelCount(); ++i) {
        if (std::shared_ptr<Framework::ILevel> level = catalogue->LevelAt(i))
            level->SetUnlocked(gameData.levelUnlocks.Contains(level->LevelIndex()));
    }
}

} // namespace Tovanel::ILVO
