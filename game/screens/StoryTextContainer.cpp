/*
 * Dresses a line's text once, then raises its material's fade value towards 1 as Fade is fed
 * elapsed seconds. SetupMaterial keeps the clone it hands to the text, and Fade writes to that
 * clone.
 */
#include "game/screens/StoryTextContainer.h"

#include "platform/services/Log.h"

#include <algorithm>

namespace Tovanel::ILVO {

StoryTextContainer::StoryTextContainer(Platform::Transform& containerObj, const std::string& containerText,
                                       std::shared_ptr<Platform::Font> wantedFont,
                                       const std::shared_ptr<Platform::Material>& matPrefab, float timeToFadeIn)
    : lineObject(&containerObj.GetGameObject()), timeToFadeIn(timeToFadeIn) {
    textComponent = containerObj.GetGameObject().GetComponent<Platform::Text>();
    if (!textComponent) {
        Platform::Log::Error("Tried to get Text script, but couldn't find it on: " +
                             containerObj.GetGameObject().Name());
        // textComponent and material stay null here, so a later Fade still counts time but writes
        // nothing.
        return;
    }
    textComponent->SetFont(std::move(wantedFont));
    textComponent->SetText(containerText);
    SetupMaterial(matPrefab);
}

void StoryTextContainer::SetupMaterial(const std::shared_ptr<Platform::Material>& matPrefab) {
    Platform::Text* text = textComponent.Get();
    if (!text || !matPrefab) return;
    material = matPrefab->Clone();
    text->SetMaterial(material);
}

bool StoryTextContainer::Fade(float deltaTime) {
    if (fadingSince >= timeToFadeIn) return false;
    fadingSince += deltaTime;
    // The last step can overshoot: at 1.2 of 1.0 seconds, min holds the value at 1. A fade time of
    // 0 has already returned above, so it never reaches this division.
    if (material) material->SetFloat(kFadeProperty, std::min(1.0f, fadingSince / timeToFadeIn));
    return true;
}

} // namespace Tovanel::ILVO
