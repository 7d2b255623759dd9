#pragma once

#include <string>

namespace Platform {
class DataAsset;
}

namespace Tovanel::ILVO::App {

/// Takes a level record saved in the content folder into the record the running game holds:
/// the catalogue, the cards, the manager and the save file all refer to that one object, so a
/// freshly read copy would go unseen. Whether the level is unlocked is the game's own state and
/// stays; the record that follows is the held one of the same file. False when `saved` is no
/// level record or the game holds none of its file.
[[nodiscard]] bool TakeSavedLevelRecord(const Platform::DataAsset& saved);

} // namespace Tovanel::ILVO::App
