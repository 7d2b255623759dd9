/*
 * Fills the credits' list of painters once, when the component wakes. ArtistsInPlayOrder collects
 * the names from the catalogue, and Awake joins them into one string for the TextMesh on the same
 * object. Without a catalogue the list is empty and so is the text.
 */
#include "game/screens/CreditsArtistList.h"

#include "game/levels/LevelContainer.h"

#include "framework/core/PrefabManager.h"
#include "framework/localization/LocalizationManager.h"

#include "platform/content/Registration.h"
#include "platform/render/TextMesh.h"
#include "platform/services/Log.h"

#include <algorithm>

namespace Tovanel::ILVO {
void CreditsArtistList::Describe(Platform::Fields<CreditsArtistList>&) {}

std::vector<std::string> CreditsArtistList::ArtistsInPlayOrder() {
    std::vector<std::string> artists;
    auto* registry = Framework::PrefabManager::Instance();
    const Framework::ILevelCatalogue* catalogue = registry ? registry->allLevelsObject.get() : nullptr;
    if (!catalogue) return artists;
    auto add = [&artists](const std::shared_ptr<Framework::ILevel>& level) {
        const LevelContainer* record = LevelContainer::From(level);
        if (!record || record->artistName.empty()) return;
        // The linear search keeps the order of first appearance, which a sorted set would lose: A,
        // B, A gives A, B. Names must match exactly to count as the same.
        if (std::find(artists.begin(), artists.end(), record->artistName) == artists.end()) {
            artists.push_back(record->artistName);
        }
    };
    add(catalogue->Tutorial());
    for (int i = 0; i < catalogue->LevelCount(); ++i) add(catalogue->LevelAt(i));
    return artists;
}

void CreditsArtistList::Awake() {
    auto* text = GetComponent<Platform::TextMesh>();
    if (!text) {
        Platform::Log::Error("CreditsArtistList on " + Name() +
                             ": the object has no TextMesh to write the painters into");
        return;
    }
    // The credits are built anew each time they open, so the language's font at that time holds.
    if (auto* localization = Framework::LocalizationManager::Current();
        localization && localization->CurrentFontSet()) {
        // If the set has no regular font, the TextMesh keeps the one it has.
        if (auto font = localization->CurrentFontSet()->regularFont) text->SetFont(std::move(font));
    }
    std::string lines;
    // The line break goes before each name except the first, so the text does not end in an empty
    // line.
    for (const auto& artist : ArtistsInPlayOrder()) lines += (lines.empty() ? "" : "\n") + artist;
    text->SetText(lines);
}

} // namespace Tovanel::ILVO
