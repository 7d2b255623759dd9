#pragma once

#include "platform/engine/GameObject.h"
#include "platform/engine/Handle.h"
#include "platform/render/Font.h"
#include "platform/render/Material.h"
#include "platform/ui/Text.h"

#include <memory>
#include <string>

namespace Tovanel::ILVO {

/// One shown line of a story: the line object's text, in its own copy of the line material so
/// that every line fades in on its own through the material's "_Fade" value (0 hidden, 1 shown).
/// Plain object owned by the story screen; the line object itself belongs to the scene.
class StoryTextContainer {
public:
    /// The material value that fades a line in.
    static constexpr const char* kFadeProperty = "_Fade";

    /// Takes the text component of containerObj's object and gives it containerText, wantedFont
    /// and a copy of matPrefab; an object without a text component is logged and left alone.
    StoryTextContainer(Platform::Transform& containerObj, const std::string& containerText,
                       std::shared_ptr<Platform::Font> wantedFont, const std::shared_ptr<Platform::Material>& matPrefab,
                       float timeToFadeIn);

    /// The line's text component; null when its object had none or is gone.
    [[nodiscard]] Platform::Text* TextComponent() const { return textComponent.Get(); }
    /// The line object's transform; null once the object is gone.
    [[nodiscard]] Platform::Transform* Transform() const { return lineObject ? &lineObject->GetTransform() : nullptr; }
    /// Seconds faded so far.
    [[nodiscard]] float FadingSince() const { return fadingSince; }

    /// Gives the text its own copy of the template material (nothing without a template).
    void SetupMaterial(const std::shared_ptr<Platform::Material>& matPrefab);
    /// Advances the fade by deltaTime seconds and returns true while the line is still fading;
    /// false (nothing changed) once the fade time has passed. A fade time of 0 never fades.
    bool Fade(float deltaTime);

private:
    Platform::Handle<Platform::Text> textComponent;
    Platform::Handle<Platform::GameObject> lineObject;
    std::shared_ptr<Platform::Material> material;
    float fadingSince = 0.0f;
    float timeToFadeIn = 0.0f;
};

} // namespace Tovanel::ILVO
