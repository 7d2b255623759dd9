#pragma once

#include "platform/services/Language.h"

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>

namespace Tovanel::Framework {

/// The translations of one language: key -> text, each key at most once.
class LocalizationContainer {
public:
    /// Text returned, followed by the key, for a key the container lacks.
    static constexpr std::string_view kTranslationMissing = "TRANSLATION MISSING: ";

    explicit LocalizationContainer(Platform::Language language) : containerLanguage_(language) {}

    [[nodiscard]] Platform::Language ContainerLanguage() const { return containerLanguage_; }
    /// Adds the pair; false, and nothing changes, when the key is already there (the first
    /// translation of a key wins).
    [[nodiscard]] bool AddKey(std::string newKey, std::string newTranslation);
    /// The stored text, or "TRANSLATION MISSING: " followed by the key.
    [[nodiscard]] std::string GetTranslatedKey(std::string_view wantedKey) const;
    /// The stored text, or nullptr; valid until the container changes.
    [[nodiscard]] const std::string* FindTranslation(std::string_view wantedKey) const;
    [[nodiscard]] std::size_t Size() const { return translatedStrings_.size(); }

private:
    struct KeyHash {
        using is_transparent = void;
        std::size_t operator()(std::string_view key) const { return std::hash<std::string_view>{}(key); }
    };

    Platform::Language containerLanguage_;
    std::unordered_map<std::string, std::string, KeyHash, std::equal_to<>> translatedStrings_;
};

} // namespace Tovanel::Framework
