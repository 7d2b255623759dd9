#pragma once

#include "framework/localization/LocalizeMe.h"

#include "platform/engine/Handle.h"
#include "platform/render/TextMesh.h"

#include <string>

namespace Tovanel::Framework {

/// LocalizeMe for the world text (TextMesh) on the same scene object.
class LocalizeTextMesh final : public LocalizeMe {
public:
    /// The text this component fills; empty when its object has none.
    [[nodiscard]] Platform::TextMesh* MyText() const { return myText.Get(); }

    void Awake() override;

    static void Describe(Platform::Fields<LocalizeTextMesh>& f);

protected:
    void SetText(const std::string& localizedText) override;
    void SetFont() override;

private:
    Platform::Handle<Platform::TextMesh> myText;
};

} // namespace Tovanel::Framework
