#pragma once

#include "framework/localization/LocalizeMe.h"

#include "platform/engine/Handle.h"
#include "platform/render/TextMesh.h"
#include "platform/ui/Text.h"

#include <string>

namespace Tovanel::Framework {

/// LocalizeMe for a text component of type TextT (world or user-interface text) on the same
/// scene object: the translation and the chosen font go into that text. The concrete
/// components name themselves and their text type for the error a missing text gives.
template <class TextT>
class LocalizeTextTarget : public LocalizeMe {
public:
    /// The text this component fills; empty when its object has none.
    [[nodiscard]] TextT* MyText() const { return myText.Get(); }

    void Awake() override;

protected:
    LocalizeTextTarget(const char* componentName, const char* textTypeName)
        : componentName(componentName), textTypeName(textTypeName) {}

    void SetText(const std::string& localizedText) override;
    void SetFont() override;

private:
    Platform::Handle<TextT> myText;
    const char* componentName;
    const char* textTypeName;
};

extern template class LocalizeTextTarget<Platform::TextMesh>;
extern template class LocalizeTextTarget<Platform::Text>;

} // namespace Tovanel::Framework
