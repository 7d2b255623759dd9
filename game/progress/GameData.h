#pragma once

#include "platform/services/NrbfProgressRecord.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace Tovanel::ILVO {

/// The levels the player has unlocked, in the order they were unlocked. It keeps the growable
/// list's own bookkeeping (change counter and backing-array length) as the save file recorded
/// it, so that a file read and written again says what the runtime's list would say.
class LevelUnlockList {
public:
    /// Appends one level index; the change counter goes up by one and the capacity grows as the
    /// runtime's list grows (0, 4, 8, 16, ...).
    void Add(std::int32_t levelIndex);
    /// Whether the list holds this level index.
    [[nodiscard]] bool Contains(std::int32_t levelIndex) const;

    [[nodiscard]] std::size_t Count() const { return items.size(); }
    [[nodiscard]] const std::vector<std::int32_t>& Items() const { return items; }
    [[nodiscard]] std::int32_t Version() const { return version; }
    [[nodiscard]] std::int32_t Capacity() const { return capacity; }

    [[nodiscard]] auto begin() const { return items.begin(); }
    [[nodiscard]] auto end() const { return items.end(); }

private:
    friend struct GameData;
    std::vector<std::int32_t> items;
    std::int32_t version = 0;
    std::int32_t capacity = 0;
};

/// The player's progress as the save file holds it: the level to continue with and the unlocked
/// levels. Nothing else is stored.
struct GameData {
    /// No progress yet: continue index -1, no unlocks.
    GameData() = default;

    std::int32_t continueIndex = -1; ///< levelIndex of the level to continue with; -1: none yet
    LevelUnlockList levelUnlocks; ///< levelIndex of every unlocked level, each at most once

    /// The names the save file records for this class, its members and its list; the runtime's
    /// serializer uses the same ones, so each side reads the other's files.
    [[nodiscard]] static const Platform::NrbfProgressNames& FileNames();

    /// The record the save-file writer takes.
    [[nodiscard]] Platform::NrbfProgressRecord ToRecord() const;
    /// Progress from a record read from the save file.
    [[nodiscard]] static GameData FromRecord(const Platform::NrbfProgressRecord& record);
};

} // namespace Tovanel::ILVO
