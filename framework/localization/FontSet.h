#pragma once

#include "platform/content/DataAsset.h"
#include "platform/content/FieldReaders.h"
#include "platform/render/Font.h"

#include <memory>

namespace Tovanel::Framework {

/// The two fonts that draw one group of languages (content/assets/*FontSet.json). Each font is
/// written {"file": ..., "face": n, "size": px}: the file is a content path or an absolute path
/// of an installed font, the face picks one font of a collection (.ttc), the size is the raster
/// size the font is first opened at. A font file that is missing or unreadable is logged as an
/// error naming the asset and the field, and leaves that font empty; the font manager then
/// draws the set's languages with the latin set.
class FontSet final : public Platform::DataAsset {
public:
    std::shared_ptr<Platform::Font> regularFont;
    std::shared_ptr<Platform::Font> boldFont;

    /// True when both fonts were opened.
    [[nodiscard]] bool IsComplete() const { return regularFont != nullptr && boldFont != nullptr; }
    /// The bold font, or the regular one.
    [[nodiscard]] const std::shared_ptr<Platform::Font>& Font(bool bold) const { return bold ? boldFont : regularFont; }

    static void Describe(Platform::Fields<FontSet>& f);
};

} // namespace Tovanel::Framework
