#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/Handle.h"
#include "platform/render/Sprite.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiImage.h"

#include <cstdint>
#include <memory>

namespace Platform {
class ContentDatabase;
template <class T>
class Fields;
} // namespace Platform

namespace Tovanel::ILVO {
class LevelContainer;
}

namespace Tovanel::ILVO::UI {

class LevelSelectionScreen;

/// One card of the level selection: the level's picture once the level is cleared, its back
/// (number and name on a plain design) while it is unlocked but not cleared, and a lock overlay
/// while the level is locked. A click on an unlocked card asks the screen for its close-up; a click on a
/// locked one does nothing. The Button on the card's object is wired up by the card itself.
class CardButtonUI final : public Platform::Component {
public:
    std::shared_ptr<LevelContainer> levelContainer;
    Platform::Handle<LevelSelectionScreen> levelSelectionScreen;
    Platform::Handle<Platform::UiImage> myImage;
    /// The lock overlay (set in the template).
    Platform::Handle<Platform::GameObject> lockedImage;
    /// The card's back, with the texts for its number and name (set in the template).
    Platform::Handle<Platform::GameObject> faceDown;
    Platform::Handle<Platform::Text> faceDownNumber;
    Platform::Handle<Platform::Text> faceDownName;

    /// The picture a card in the grid shows for a level: the thumbnail made at build time beside
    /// the card picture, or the card picture itself when there is none. The one place that
    /// chooses it.
    [[nodiscard]] static std::shared_ptr<Platform::Sprite> GridPicture(const LevelContainer& level,
                                                                       Platform::ContentDatabase& content);

    /// Binds the card to its screen and level, shows the level's picture and its lock.
    void Setup(LevelSelectionScreen& lss, std::shared_ptr<LevelContainer> level);
    /// Shows the lock overlay exactly while the level is locked and the back while it is
    /// unlocked but not cleared (nothing before Setup).
    void SetLockedImage();
    /// Asks the screen to start an unlocked card's level; a locked card does nothing.
    void ButtonStartLevel();

    void Awake() override;
    void OnEnable() override;
    void OnDestroy() override;

    static void Describe(Platform::Fields<CardButtonUI>& f);

private:
    std::uint64_t clickListener = 0;
};

} // namespace Tovanel::ILVO::UI
