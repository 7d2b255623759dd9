#pragma once

#include "framework/core/UIScreen.h"

#include "platform/content/Template.h"
#include "platform/engine/Handle.h"
#include "platform/engine/Transform.h"
#include "platform/ui/ScrollRect.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiImage.h"

#include <memory>

namespace Tovanel::ILVO {
class LevelContainer;
}

namespace Tovanel::ILVO::UI {

/// The collection of every level's card in a scrolling grid, in catalogue order. Locked cards
/// lie face down; tapping an unlocked one opens a close-up with the large picture and the
/// level's name, from which the level starts. The card buttons are built once, when the
/// screen is created, and follow the progress each time the screen is shown.
class LevelSelectionScreen final : public Framework::UIScreen {
public:
    std::shared_ptr<Platform::Template> cardButtonPrefab;
    Platform::Handle<Platform::Transform> cardsParent;
    Platform::Handle<Platform::ScrollRect> myScrollRect;
    Platform::Handle<Platform::GameObject> startLevelPanel;
    Platform::Handle<Platform::UiImage> detailPreviewImage;
    Platform::Handle<Platform::Text> cardNameText;
    /// Shown in the close-up in place of the picture while the card's level is not cleared.
    std::shared_ptr<Platform::Sprite> cardBackPicture;

    /// The card chosen last (null before the first choice).
    std::shared_ptr<LevelContainer> currentlySelectedCard;

    /// Builds one card button per catalogue level under cardsParent.
    void SetupCardButtons();
    /// Chooses the card and toggles the close-up.
    void RequestLevelStart(std::shared_ptr<LevelContainer> levelContainer);
    /// Opens the close-up of the chosen card when it is hidden, hides it when it is shown.
    void ButtonCloseupPanel();
    /// Starts the chosen card's level (its story first).
    void ButtonStartLevel();
    void ButtonMainMenu();

    /// Escape: closes the close-up, else goes back to the menu.
    bool ButtonBack() override;

    void Awake() override;
    void OnEnable() override;

    static void Describe(Platform::Fields<LevelSelectionScreen>& f);

private:
    [[nodiscard]] bool IsCloseupShown() const;
    void HideCloseup();
};

} // namespace Tovanel::ILVO::UI
