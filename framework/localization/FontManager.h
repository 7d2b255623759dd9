#pragma once

#include "framework/localization/FontSet.h"
#include "framework/localization/LanguageTable.h"

#include "platform/content/DataAsset.h"
#include "platform/content/FieldReaders.h"

#include <memory>

namespace Tovanel::Framework {

/// The four font sets of the offered languages (content/assets/FontManager.json), each a
/// FontSet asset path.
class FontManager final : public Platform::DataAsset {
public:
    /// The font manager a scene gets when its registry names none.
    static constexpr const char* kDefaultAsset = "assets/FontManager.json";

    std::shared_ptr<FontSet> latinSet;
    std::shared_ptr<FontSet> tradChineseSet;
    std::shared_ptr<FontSet> simpChineseSet;
    std::shared_ptr<FontSet> japaneseSet;

    /// The set of that kind when both its fonts opened, else another set whose fonts draw the
    /// kind's script, else the latin set (which may be null too when the asset names none).
    [[nodiscard]] const std::shared_ptr<FontSet>& GetSet(FontSetKind kind) const;

    /// The registry's font manager, else the default asset from the current engine's content;
    /// null (with an error line) when neither exists.
    [[nodiscard]] static std::shared_ptr<FontManager> FromRegistry();

    static void Describe(Platform::Fields<FontManager>& f);
};

} // namespace Tovanel::Framework
