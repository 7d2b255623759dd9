/*
 * Keeps the player's progress in memory, mirrors it to one save file and sets the level
 * containers' unlock flags from it. A save takes the file lock, merges in what another instance
 * wrote, with onDisk as the common base, and replaces the file atomically. Success refreshes
 * onDisk; failure leaves gameData in memory and schedules retries from the frame tick at growing
 * intervals. A file that cannot be read normally stays in place, while one that does not parse is
 * moved aside.
 */
#include "game/progress/SaveLoadManager.h"

#include "game/progress/ProgressMerge.h"

#include "framework/core/GameManagerView.h"
#include "framework/core/PrefabManager.h"

#include "platform/services/AtomicFile.h"
#include "platform/services/FileLock.h"
#include "platform/services/Log.h"
#include "platform/services/NrbfReader.h"
#include "platform/services/NrbfWriter.h"
#include "platform/services/PlatformServices.h"

#include <algorithm>
#include <memory>
#include <optional>
#include <system_error>

namespace Tovanel::ILVO {

// Raised with true by the first failure of a streak and with false once a save works again, not by
// the retries in between.
Framework::Event<bool> SaveLoadManager::OnSaveProblem;

// The parameter shadows the member and is moved from here, so the body has to go through
// this->clock.
SaveLoadManager::SaveLoadManager(Clock clock) : clock(std::move(clock)) {
    if (!this->clock) this->clock = [] { return std::chrono::steady_clock::now(); };
}

std::filesystem::path SaveLoadManager::FilePath() { return Platform::Services().Data().FilePath(kFileName); }

void SaveLoadManager::SetContinueLevel(const Framework::ILevel& levelContainer, bool writeFile) {
    if (gameData.continueIndex == levelContainer.LevelIndex()) return;
    gameData.continueIndex = levelContainer.LevelIndex();
    if (writeFile) Save();
}

void SaveLoadManager::Save() {
    const std::filesystem::path path = FilePath();
    std::string error;
    // Held until the new file is in place, so that another instance cannot write between the
    // read below and the rename.
    std::optional<Platform::FileLock> lock = Platform::FileLock::Acquire(path, error);
    if (!lock) {
        Platform::Log::Error("Could not write the save file " + path.string() + ": " + error +
                             "; the progress is kept in memory and saved again soon");
        SaveFailed();
        return;
    }
    // A pending reset skips the join. Otherwise, with onDisk {1, 2}, an emptied gameData and {1,
    // 2} still in the file, the merge would start from the file's copy and bring both levels back.
    if (!resetPending && !JoinFileProgress(path)) {
        SaveFailed();
        return;
    }
    const std::string bytes = Platform::WriteNrbfProgress(gameData.ToRecord(), GameData::FileNames());
    if (!Platform::WriteFileAtomic(path, bytes, error)) {
        Platform::Log::Error("Could not write the save file " + path.string() + ": " + error +
                             "; the progress is kept in memory until the next save");
        SaveFailed();
        return;
    }
    SaveSucceeded();
}

void SaveLoadManager::SaveSucceeded() {
    // The next merge takes onDisk as its base, so after a save it may only change once the file
    // holds gameData.
    onDisk = gameData;
    resetPending = false;
    const bool wasFailing = savePending;
    savePending = false;
    failedSaves = 0;
    UnregisterUpdate();
    if (wasFailing) {
        Platform::Log::Info("Save file " + FilePath().string() + " written again; the progress is safe");
        if (OnSaveProblem.HasHandlers()) OnSaveProblem.Raise(false);
    }
}

void SaveLoadManager::SaveFailed() {
    const bool wasFailing = savePending;
    savePending = true;
    ++failedSaves;
    std::chrono::seconds delay = kFirstRetryDelay;
    // The first failure waits kFirstRetryDelay, the third in a row four times that, up to
    // kLongestRetryDelay. Ending the doubling at the limit keeps delay from overflowing however
    // long the failures go on.
    for (int i = 1; i < failedSaves && delay < kLongestRetryDelay; ++i) delay *= 2;
    nextRetry = clock() + std::min(delay, kLongestRetryDelay);
    RegisterUpdate();
    if (!wasFailing && OnSaveProblem.HasHandlers()) OnSaveProblem.Raise(true);
}

void SaveLoadManager::OnUpdate() {
    if (savePending && clock() >= nextRetry) Save();
}

// Tries once more without waiting for nextRetry, since no frame tick will follow to do it.
void SaveLoadManager::SaveBeforeQuit() {
    if (!savePending) return;
    Save();
    if (savePending)
        Platform::Log::Error("The game quits with progress that could not be saved to " + FilePath().string());
}

void SaveLoadManager::UnlockLevel(Framework::ILevel& levelContainer) {
    levelContainer.SetUnlocked(true);
    if (gameData.levelUnlocks.Contains(levelContainer.LevelIndex())) {
        // Nothing new; a save still waiting for its retry gets one now.
        if (savePending) Save();
        return;
    }
    Platform::Services().Analytics().CustomEvent("UnlockLevel", {{"Level", levelContainer.AssetName()}});
    gameData.levelUnlocks.Add(levelContainer.LevelIndex());
    // Passes false so that the Save below writes the unlock and the continue point together.
    SetContinueLevel(levelContainer, false);
    Save();
}

void SaveLoadManager::Clear() {
    // The player asked to forget all progress, that of an unreadable file and of other instances
    // included.
    holdingUnreadableFile = false;
    gameData = GameData();
    // Stays set until a save succeeds, so that retries also overwrite the file instead of joining
    // it.
    resetPending = true;
    LoadIntoLevelContainers();
    Save();
}

// Tells a file that may be intact but is out of reach (Unreadable) from one whose bytes were read
// but do not parse (Damaged). Progress is written to into only on Loaded.
SaveLoadManager::ReadOutcome SaveLoadManager::ReadFile(const std::filesystem::path& path, GameData& into,
                                                       std::string& reason) const {
    std::error_code ec;
    const bool exists = std::filesystem::exists(path, ec);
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
    case ReadOutcome::Missing:
        holdingUnreadableFile = false;
        Platform::Log::Warning("No save file so far");
        return;
    case ReadOutcome::Unreadable:
        holdingUnreadableFile = true;
        gameData = GameData();
        // With an empty base, everything in the file counts as new once it can be read: ours {5}
        // and theirs {1, 2} join to {1, 2, 5}.
        onDisk = GameData();
        Platform::Log::Error("Save file " + path.string() + " cannot be read (" + reason +
                             "); it is kept as it is and this session's progress stays in memory until it can be read");
        return;
    case ReadOutcome::Damaged:
        holdingUnreadableFile = false;
        gameData = GameData();
        onDisk = GameData();
        SetAsideDamagedFile(path, reason);
        return;
    case ReadOutcome::Loaded:
        holdingUnreadableFile = false;
        gameData = std::move(loaded);
        onDisk = gameData;
        LoadIntoLevelContainers();
        return;
    }
}

// Runs under the lock Save holds. False means the file must not be overwritten; Save then counts
// as failed and the retry reads the file again.
bool SaveLoadManager::JoinFileProgress(const std::filesystem::path& path) {
    std::string reason;
    GameData theirs;
    switch (ReadFile(path, theirs, reason)) {
    case ReadOutcome::Missing:
        // Removed (with its folder, say) since this game last saw it: nothing to join, and
        // nothing was taken away by a reset.
        theirs = onDisk;
        holdingUnreadableFile = false;
        break;
    case ReadOutcome::Damaged:
        SetAsideDamagedFile(path, reason);
        theirs = onDisk;
        holdingUnreadableFile = false;
        break;
    case ReadOutcome::Loaded:
        if (holdingUnreadableFile)
            Platform::Log::Info("Save file " + path.string() + " can be read again; its progress joins this session's");
        holdingUnreadableFile = false;
        break;
    case ReadOutcome::Unreadable:
        holdingUnreadableFile = true;
        // Once gameData unlocks the whole catalogue, the file can hold no further unlock of it
        // that replacing would lose.
        if (!UnlocksWholeCatalogue()) {
            Platform::Log::Error("Save file " + path.string() + " still cannot be read (" + reason +
                                 "); it is not overwritten and the progress stays in memory");
            return false;
        }
        holdingUnreadableFile = false;
        Platform::Log::Warning("Save file " + path.string() + " still cannot be read (" + reason +
                               "); replacing it, since every level is now unlocked");
        theirs = onDisk;
        break;
    }
    GameData merged = MergeProgress(onDisk, gameData, theirs);
    // A merge can take levels away as well as add them, so the containers are set again on any
    // difference, even one of order alone.
    const bool unlocksChanged = merged.levelUnlocks.Items() != gameData.levelUnlocks.Items();
    gameData = std::move(merged);
    if (unlocksChanged) LoadIntoLevelContainers();
    return true;
}

bool SaveLoadManager::UnlocksWholeCatalogue() const {
    Framework::PrefabManager* registry = Framework::PrefabManager::Instance();
    Framework::ILevelCatalogue* catalogue = registry ? registry->allLevelsObject.get() : nullptr;
    // An absent or empty catalogue proves nothing, and answering true would let the unreadable
    // file be overwritten.
    if (!catalogue || catalogue->LevelCount() == 0) return false;
    for (int i = 0; i < catalogue->LevelCount(); ++i) {
        std::shared_ptr<Framework::ILevel> level = catalogue->LevelAt(i);
        if (level && !gameData.levelUnlocks.Contains(level->LevelIndex())) return false;
    }
    return true;
}

void SaveLoadManager::SetAsideDamagedFile(const std::filesystem::path& path, const std::string& reason) {
    const std::filesystem::path aside = Platform::FreeSetAsidePath(path, kDamagedSuffix);
    std::error_code ec;
    if (!aside.empty()) std::filesystem::rename(path, aside, ec);
    // An empty aside means no rename was tried and ec is still clear, so both have to be checked.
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
        // Works both ways: a level missing from the list is locked again, which Clear and a joined
        // reset depend on.
        if (std::shared_ptr<Framework::ILevel> level = catalogue->LevelAt(i))
            level->SetUnlocked(gameData.levelUnlocks.Contains(level->LevelIndex()));
    }
}

} // namespace Tovanel::ILVO
