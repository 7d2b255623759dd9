#pragma once

#include <memory>
#include <string>

namespace Tovanel::Framework {

/// A level record as the game manager sees it. The game's level records implement it; they are
/// shared content objects and only the unlock flag is ever changed by code.
class ILevel {
public:
    virtual ~ILevel() = default;
    /// The record's asset name (its file's base name), reported in analytics.
    [[nodiscard]] virtual const std::string& AssetName() const = 0;
    /// The scene that holds the level.
    [[nodiscard]] virtual const std::string& SceneName() const = 0;
    /// The level's number: its identity in the save file and the suffix of its text keys.
    [[nodiscard]] virtual int LevelIndex() const = 0;
    [[nodiscard]] virtual bool IsUnlocked() const = 0;
    virtual void SetUnlocked(bool unlocked) = 0;
    /// Clip names of the level's music and vocals in the music bundle.
    [[nodiscard]] virtual const std::string& LevelMusic() const = 0;
    [[nodiscard]] virtual const std::string& LevelVocals() const = 0;
    /// The level that follows this one; null for the last level.
    [[nodiscard]] virtual std::shared_ptr<ILevel> ContinueWithLevel() const = 0;
};

/// The level catalogue: the tutorial and the regular levels in play order.
class ILevelCatalogue {
public:
    virtual ~ILevelCatalogue() = default;
    /// Null when the catalogue names no tutorial.
    [[nodiscard]] virtual std::shared_ptr<ILevel> Tutorial() const = 0;
    /// Number of regular levels (the tutorial not counted).
    [[nodiscard]] virtual int LevelCount() const = 0;
    /// The regular level at a catalogue position; null outside 0 .. LevelCount() - 1.
    [[nodiscard]] virtual std::shared_ptr<ILevel> LevelAt(int position) const = 0;
};

} // namespace Tovanel::Framework
