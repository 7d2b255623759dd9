#pragma once

#include "framework/localization/LocalizeTextTarget.h"

namespace Tovanel::Framework {

/// LocalizeMe for the world text (TextMesh) on the same scene object.
class LocalizeTextMesh final : public LocalizeTextTarget<Platform::TextMesh> {
public:
    LocalizeTextMesh() : LocalizeTextTarget("LocalizeTextMesh", "TextMesh") {}

    static void Describe(Platform::Fields<LocalizeTextMesh>& f);
};

} // namespace Tovanel::Framework
