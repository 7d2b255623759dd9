#include "framework/localization/FontManager.h"

#include "framework/core/PrefabManager.h"

#include "platform/content/ContentDatabase.h"
#include "platform/content/Registration.h"
#include "platform/engine/Engine.h"
#include "platform/services/Log.h"

#include <string>

namespace Tovanel::Framework {

namespace {

const Platform::AssetRegistration<FontManager> kReg("FontManager");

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

const std::shared_ptr<FontSet>& FontManager::GetSet(FontSetKind kind) const {
    const std::shared_ptr<FontSet>* wanted = &latinSet;
    switch (kind) {
    case FontSetKind::Latin:
        break;
    case FontSetKind::Japanese:
        wanted = &japaneseSet;
        break;
    case FontSetKind::SimplifiedChinese:
        wanted = &simpChineseSet;
        break;
    case FontSetKind::TraditionalChinese:
        wanted = &tradChineseSet;
        break;
    }
    // A set whose font file is missing was reported when it loaded; its texts stay readable
    // in the latin set rather than showing nothing.
    return (*wanted && (*wanted)->IsComplete()) ? *wanted : latinSet;
}

std::shared_ptr<FontManager> FontManager::FromRegistry() {
    if (auto fonts = FontsOf(PrefabManager::Instance())) {
        return fonts;
    }
    std::string error;
    auto fonts = Platform::Engine::Current().Service<Platform::ContentDatabase>().Load<FontManager>(kDefaultAsset, error);
    if (!fonts) {
        Platform::Log::Error("FontManager: no font manager in the registry and none at " + std::string(kDefaultAsset) +
                             " (" + error + "); localised texts keep their fonts");
    }
    return fonts;
}

} // namespace Tovanel::Framework
