#include "framework/localization/LocalizationContainer.h"

#include <utility>

namespace Tovanel::Framework {

// Both are moved into the table; clang-tidy 14 does not see the move through try_emplace's pack.
// NOLINTNEXTLINE(performance-unnecessary-value-param)
bool LocalizationContainer::AddKey(std::string newKey, std::string newTranslation) {
    return translatedStrings_.try_emplace(std::move(newKey), std::move(newTranslation)).second;
}

std::string LocalizationContainer::GetTranslatedKey(std::string_view wantedKey) const {
    if (const std::string* text = FindTranslation(wantedKey)) {
        return *text;
    }
    std::string missing(kTranslationMissing);
    missing += wantedKey;
    return missing;
}

const std::string* LocalizationContainer::FindTranslation(std::string_view wantedKey) const {
    const auto it = translatedStrings_.find(wantedKey);
    return it != translatedStrings_.end() ? &it->second : nullptr;
}

} // namespace Tovanel::Framework
