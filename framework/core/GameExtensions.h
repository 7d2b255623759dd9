#pragma once

#include "framework/core/GameService.h"

#include <functional>
#include <memory>
#include <string>

namespace Tovanel::Framework {

class GameManagerView;
class ILevel;

// The game manager lives in the framework, but most services it starts belong to the game
// layer. The layers' registration lists (Framework::RegisterFrameworkTypes,
// ILVO::RegisterGameTypes) install the factories here at start-up, and the manager calls them in
// its fixed start-up order. The role interfaces below are the only operations the manager itself
// calls on them.

/// The save file, as the manager uses it.
class IProgressStore {
public:
    virtual ~IProgressStore() = default;
    /// Reads the save file (a missing or damaged file gives the defaults).
    virtual void LoadFile() = 0;
    /// The level number to continue with; -1 when nothing was played.
    [[nodiscard]] virtual int ContinueIndex() const = 0;
    /// Marks a level unlocked (and records it when it was locked before).
    virtual void UnlockLevel(ILevel& level) = 0;
    /// Starts over with an empty save record.
    virtual void Clear() = 0;
    /// Last chance before the game quits to write progress a failed save still holds.
    virtual void SaveBeforeQuit() {}
};

/// The level music, as the manager uses it.
class ILevelMusic {
public:
    virtual ~ILevelMusic() = default;
    virtual void StartLevelAudio(const std::string& music, const std::string& vocals) = 0;
    virtual void StopLevelAudio() = 0;
};

/// A level's win-condition registry, as the manager uses it.
class ILevelRegistry {
public:
    virtual ~ILevelRegistry() = default;
    /// Forgets the level's pieces.
    virtual void Reset() = 0;
};

/// Factories of the services, in the order the manager creates them. An empty slot is a
/// service the game does not provide (its step is skipped).
struct GameExtensions {
    /// The save manager; its LoadFile runs right after.
    std::function<std::shared_ptr<IProgressStore>(GameManagerView&)> saveLoadManager;
    // (the pool of unlocked cards is built here, by the manager itself)
    std::function<std::shared_ptr<GameService>(GameManagerView&)> localizationManager;
    std::function<std::shared_ptr<GameService>(GameManagerView&)> inputManager;
    std::function<std::shared_ptr<GameService>(GameManagerView&)> particleManager;
    /// Built with the registry's base audio and the manager's transform as audio parent.
    std::function<std::shared_ptr<ILevelMusic>(GameManagerView&)> musicManager;
    /// Built with the model's target resolution and the ratio 9:16.
    std::function<std::shared_ptr<GameService>(GameManagerView&)> aspectManager;
    /// The daily return reminder.
    std::function<void()> requestNotification;
    /// One registry per level, made when a level's scene load begins.
    std::function<std::unique_ptr<ILevelRegistry>()> levelManager;

    /// The one set of factories of the process.
    [[nodiscard]] static GameExtensions& Instance();
};

} // namespace Tovanel::Framework
