#include "framework/localization/FontManager.h"

#include "framework/core/PrefabManager.h"

#include "platform/content/ContentDatabase.h"
#include "platform/content/Registration.h"
#include "platform/engine/Engine.h"
#include "platform/services/Log.h"

#include <string>

namespace Tovanel::Framework {

namespace {

// Scenes made before the registry carried fonts have no such field; they use the default asset.
template <class Registry>
std::shared_ptr<FontManager> FontsOf(const Registry* registry) {
    if constexpr (requires { registry->fontManager; }) {
        return registry != nullptr ? registry->fontManager : nullptr;
    } else {
        return nullptr;
    }
}

} // namespace

void FontManager::Describe(Platform::Fields<FontManager>& f) {
    f.Field("latinSet", &FontManager::latinSet)
        .Field("tradChineseSet", &FontManager::tradChineseSet)
        .Field("simpChineseSet", &FontManager::simpChineseSet)
        .Field("japaneseSet", &FontManager::japaneseSet);
}

namespace {

// A character every font able to draw the kind's languages has: kana for Japanese, a Han
// character of each Chinese form, a Latin letter for the rest.
char32_t SampleCharacter(FontSetKind kind) {
    switch (kind) {
    case FontSetKind::Japanese: return U'\u3042'; // hiragana a
    case FontSetKind::SimplifiedChinese: return U'\u8FD9'; // "this", simplified form
    case FontSetKind::TraditionalChinese: return U'\u9019'; // "this", traditional form
    case FontSetKind::Latin: break;
    }
    return U'A';
}

bool Draws(const std::shared_ptr<FontSet>& set, char32_t character) {
    return set && set->IsComplete() && set->regularFont->HasGlyph(character) && set->boldFont->HasGlyph(character);
}

} // namespace

const std::shared_ptr<FontSet>& FontManager::GetSet(FontSetKind kind) const {
    const std::shared_ptr<FontSet>* wanted = &latinSet;
    switch (kind) {
    case FontSetKind::Latin: break;
    case FontSetKind::Japanese: wanted = &japaneseSet; break;
    case FontSetKind::SimplifiedChinese: wanted = &simpChineseSet; break;
    case FontSetKind::TraditionalChinese: wanted = &tradChineseSet; break;
    }
    if (*wanted && (*wanted)->IsComplete()) return *wanted;
    // A set whose font file is missing was reported when it loaded. Its texts go to another set
    // that has the script's characters (the CJK faces cover each other's), and only when none
    // has them to the latin set, which at least keeps them readable where it can.
    const char32_t sample = SampleCharacter(kind);
    for (const std::shared_ptr<FontSet>* other : {&japaneseSet, &simpChineseSet, &tradChineseSet}) {
        if (other != wanted && Draws(*other, sample)) return *other;
    }
    return latinSet;
}

std::shared_ptr<FontManager> FontManager::FromRegistry() {
    if (auto fonts = FontsOf(PrefabManager::Instance())) {
        return fonts;
    }
    std::string error;
    auto fonts =
        Platform::Engine::Current().Service<Platform::ContentDatabase>().Load<FontManager>(kDefaultAsset, error);
    if (!fonts) {
        Platform::Log::Error("FontManager: no font manager in the registry and none at " + std::string(kDefaultAsset) +
                             " (" + error + "); localised texts keep their fonts");
    }
    return fonts;
}

} // namespace Tovanel::Framework
