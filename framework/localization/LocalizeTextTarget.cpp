/*
 * Connects the language handling of LocalizeMe to a real text component, which is looked up once
 * in Awake and then written through the two overrides.
 */
#include "framework/localization/LocalizeTextTarget.h"

#include "platform/services/Log.h"

namespace Tovanel::Framework {

template <class TextT>
void LocalizeTextTarget<TextT>::Awake() {
    myText = GetComponent<TextT>();
    if (!myText) {
        Platform::Log::Error(std::string(componentName) + " on " + Name() + ": the object has no " + textTypeName +
                             " to put the text '" + translationKey + "' into");
    }
    // Comes after the lookup because the base may call SetFont and SetText right away, and both
    // need myText.
    LocalizeMe::Awake();
}

template <class TextT>
void LocalizeTextTarget<TextT>::SetText(const std::string& localizedText) {
    if (TextT* text = myText.Get()) text->SetText(localizedText);
}

template <class TextT>
void LocalizeTextTarget<TextT>::SetFont() {
    // Refreshes the set that ChosenFont reads; without a font the text keeps its present one.
    LocalizeMe::SetFont();
    TextT* text = myText.Get();
    if (auto font = ChosenFont(); text != nullptr && font != nullptr) text->SetFont(std::move(font));
}

// The header declares these instantiations extern, so a further text type needs a line in both
// places.
template class LocalizeTextTarget<Platform::TextMesh>;
template class LocalizeTextTarget<Platform::Text>;

} // namespace Tovanel::Framework
