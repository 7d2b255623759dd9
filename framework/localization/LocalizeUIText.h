#pragma once

#include "framework/localization/LocalizeTextTarget.h"

namespace Tovanel::Framework {

/// LocalizeMe for the user-interface text (Text) on the same scene object.
class LocalizeUIText final : public LocalizeTextTarget<Platform::Text> {
public:
    LocalizeUIText() : LocalizeTextTarget("LocalizeUIText", "Text") {}

    static void Describe(Platform::Fields<LocalizeUIText>& f);
};

} // namespace Tovanel::Framework
