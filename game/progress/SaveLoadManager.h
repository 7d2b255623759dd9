#pragma once

#include "game/progress/GameData.h"

#include "framework/core/Event.h"
#include "framework/core/GameExtensions.h"
#include "framework/core/LevelCatalogue.h"
#include "framework/core/NonMonoListener.h"

#include <chrono>
#include <filesystem>
#include <functional>
#include <string>

namespace Tovanel::ILVO {

/// Keeps the player's progress (GameData) in memory, copies it into the unlock flags of the
/// catalogue's levels and writes it to `save.dat` in the data folder. The game manager owns the
/// one instance: this file registers the factory it calls first at start-up, and the manager
/// loads the file at once. Level records are reached through the catalogue of the live
/// PrefabManager; only the regular levels are touched, never the tutorial.
///
/// The file is replaced atomically, so an interrupted write leaves the previous progress. A file
/// that was read whole and is not a progress record is logged, moved aside to `save.dat.damaged`
/// and the game starts as on a first start. A file that cannot be read at all (an I/O error, a
/// permission refused) may still hold good progress: it is kept untouched, the game plays with
/// the progress in memory, and a save first tries the file again. When it reads, its progress
/// joins the session's; while it does not, it is only replaced once the session's progress
/// unlocks every level of the catalogue (then it holds all the file could have held).
///
/// Another instance of the game may play on the same data folder: every save reads the file
/// under a lock (`save.dat.lock`) and joins what it holds now with this game's progress
/// (MergeProgress), so that neither instance drops what the other unlocked; levels the other
/// instance unlocked are then unlocked here too. Only a hard reset writes without joining.
///
/// A failed write (a full disk, a removed folder that cannot be made again) keeps the progress in
/// memory, tells OnSaveProblem and is tried again: after a back-off that doubles from
/// kFirstRetryDelay up to kLongestRetryDelay, at the next save (the next cleared level) and
/// before the game quits (SaveBeforeQuit). Main thread only.
class SaveLoadManager final : public Framework::IProgressStore, public Framework::NonMonoListener {
public:
    static constexpr const char* kFileName = "save.dat";
    static constexpr const char* kDamagedSuffix = ".damaged";
    static constexpr std::chrono::seconds kFirstRetryDelay{2};
    static constexpr std::chrono::seconds kLongestRetryDelay{120};

    using Clock = std::function<std::chrono::steady_clock::time_point()>;

    /// Raised when saving starts failing (true) and when the progress is on disk again (false).
    static Framework::Event<bool> OnSaveProblem;

    /// Fresh progress (no unlocks, continue index -1); does not touch the disk. `clock` (for the
    /// retry back-off) defaults to the steady clock.
    explicit SaveLoadManager(Clock clock = {});

    /// levelIndex of the level to continue with; -1 when there is no progress yet.
    [[nodiscard]] int ContinueIndex() const override { return gameData.continueIndex; }
    /// The progress held in memory.
    [[nodiscard]] const GameData& Data() const { return gameData; }

    /// Makes the level the continue point; writes the file when writeFile is true and the
    /// point moved. Nothing happens when it already is the continue point.
    void SetContinueLevel(const Framework::ILevel& levelContainer, bool writeFile);
    /// Writes the progress to the save file; a failure is logged and the game goes on.
    void Save();
    /// Marks the level unlocked; a level unlocked for the first time is also reported to
    /// analytics ("UnlockLevel"), becomes the continue point and the file is written.
    void UnlockLevel(Framework::ILevel& levelContainer) override;
    /// Forgets all progress: every catalogue level is locked and the empty record is written.
    void Clear() override;
    /// Reads the save file and applies it to the catalogue's levels. Without a file the
    /// authored unlock flags stay; a damaged file is moved aside and treated as absent.
    void LoadFile() override;
    /// Writes progress that is still waiting for a retry.
    void SaveBeforeQuit() override;
    /// Frame tick while a save waits for its retry.
    void OnUpdate() override;

    /// Where the save file lives: the data folder's `save.dat`.
    [[nodiscard]] static std::filesystem::path FilePath();
    /// True while a save file that could not be read is kept untouched.
    [[nodiscard]] bool IsHoldingUnreadableFile() const { return holdingUnreadableFile; }
    /// True while progress waits for a retry of a failed save.
    [[nodiscard]] bool IsSavePending() const { return savePending; }

private:
    enum class ReadOutcome { Missing, Loaded, Damaged, Unreadable };

    ReadOutcome ReadFile(const std::filesystem::path& path, GameData& into, std::string& reason) const;
    /// Under the lock: joins the file's progress into gameData; false when the file must not be
    /// replaced (it cannot be read and may hold more).
    bool JoinFileProgress(const std::filesystem::path& path);
    [[nodiscard]] bool UnlocksWholeCatalogue() const;
    void LoadIntoLevelContainers();
    void SetAsideDamagedFile(const std::filesystem::path& path, const std::string& reason);
    void SaveSucceeded();
    void SaveFailed();

    Clock clock;
    GameData gameData;
    /// What the file held when this game last read or wrote it: the base of a merge.
    GameData onDisk;
    bool holdingUnreadableFile = false;
    bool savePending = false;
    /// The pending save is a hard reset: it replaces the file without joining it.
    bool resetPending = false;
    int failedSaves = 0;
    std::chrono::steady_clock::time_point nextRetry{};
};

} // namespace Tovanel::ILVO
