#pragma once

#include "framework/localization/LocalizeMe.h"

#include "platform/engine/Handle.h"
#include "platform/ui/Text.h"

#include <string>

namespace Tovanel::Framework {

/// LocalizeMe for the user-interface text (Text) on the same scene object.
class LocalizeUIText final : public LocalizeMe {
public:
    /// The text this component fills; empty when its object has none.
    [[nodiscard]] Platform::Text* MyText() const { return myText.Get(); }

    void Awake() override;

    static void Describe(Platform::Fields<LocalizeUIText>& f);

protected:
    void SetText(const std::string& localizedText) override;
    void SetFont() override;

private:
    Platform::Handle<Platform::Text> myText;
};

} // namespace Tovanel::Framework
