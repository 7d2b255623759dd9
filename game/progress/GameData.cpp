/*
 * Holds the progress in memory and converts it to and from the record that the save-file code
 * reads and writes. The list's counter and capacity travel with its items in both directions.
 */
#include "game/progress/GameData.h"

#include <algorithm>
#include <limits>

namespace Tovanel::ILVO {

void LevelUnlockList::Add(std::int32_t levelIndex) {
    items.push_back(levelIndex);
    // Runs after the append because it needs the new item count: the fifth item takes the capacity
    // from 4 to 8.
    capacity = Platform::NrbfListCapacity(capacity, items.size());
    // The runtime's counter is an int that wraps; keep the same arithmetic without overflow.
    version =
        version == std::numeric_limits<std::int32_t>::max() ? std::numeric_limits<std::int32_t>::min() : version + 1;
}

bool LevelUnlockList::Contains(std::int32_t levelIndex) const {
    return std::find(items.begin(), items.end(), levelIndex) != items.end();
}

const Platform::NrbfProgressNames& GameData::FileNames() {
    // Built once on the first call, so the returned reference stays valid.
    static const Platform::NrbfProgressNames names = [] {
        Platform::NrbfProgressNames n;
        n.libraryName = "ILVO, Version=0.0.0.0, Culture=neutral, PublicKeyToken=null";
        n.className = "Tovanel.ILVO.GameData";
        n.intMemberName = "continueIndex";
        n.listMemberName = "levelUnlocks";
        return n;
    }();
    return names;
}

Platform::NrbfProgressRecord GameData::ToRecord() const {
    Platform::NrbfProgressRecord record;
    record.intValue = continueIndex;
    record.listItems = levelUnlocks.items;
    record.listVersion = levelUnlocks.version;
    record.listCapacity = levelUnlocks.capacity;
    return record;
}

GameData GameData::FromRecord(const Platform::NrbfProgressRecord& record) {
    GameData data;
    data.continueIndex = record.intValue;
    // The parts are copied directly rather than through Add, which would count the changes afresh:
    // three items with version 7 would come back with version 3.
    data.levelUnlocks.items = record.listItems;
    data.levelUnlocks.version = record.listVersion;
    data.levelUnlocks.capacity = record.listCapacity;
    return data;
}

} // namespace Tovanel::ILVO
