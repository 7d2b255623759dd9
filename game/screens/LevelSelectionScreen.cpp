/*
 * Builds a grid of card buttons from the level catalogue and runs the close-up from which a chosen
 * level starts. SetupCardButtons runs in Awake and hands this screen to the buttons;
 * RequestLevelStart stores a card and toggles the close-up. ButtonStartLevel then passes the
 * stored card to the game manager. The choice in currentlySelectedCard outlives the close-up,
 * whose visibility is kept only in the panel's active flag.
 */
#include "game/screens/LevelSelectionScreen.h"

#include "game/levels/CardProgress.h"
#include "game/levels/LevelContainer.h"
#include "game/screens/CardButtonUI.h"

#include "framework/core/GameManagerView.h"
#include "framework/core/PrefabManager.h"
#include "framework/localization/LocalizationManager.h"

#include "platform/content/ContentDatabase.h"
#include "platform/content/Registration.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Quat.h"

#include <string>

namespace Tovanel::ILVO::UI {
void LevelSelectionScreen::Describe(Platform::Fields<LevelSelectionScreen>& f) {
    f.Base<UIScreen>()
        .Field("cardButtonPrefab", &LevelSelectionScreen::cardButtonPrefab)
        .Field("cardsParent", &LevelSelectionScreen::cardsParent)
        .Field("myScrollRect", &LevelSelectionScreen::myScrollRect)
        .Field("startLevelPanel", &LevelSelectionScreen::startLevelPanel)
        .Field("detailPreviewImage", &LevelSelectionScreen::detailPreviewImage)
        .Field("cardNameText", &LevelSelectionScreen::cardNameText)
        .Field("cardBackPicture", &LevelSelectionScreen::cardBackPicture)
        .Method("ButtonCloseupPanel", &LevelSelectionScreen::ButtonCloseupPanel)
        .Method("ButtonStartLevel", &LevelSelectionScreen::ButtonStartLevel)
        .Method("ButtonMainMenu", &LevelSelectionScreen::ButtonMainMenu);
}

void LevelSelectionScreen::Awake() {
    UIScreen::Awake();
    SetupCardButtons();
    HideCloseup();
}

void LevelSelectionScreen::OnEnable() {
    // The panel may still be switched on from the last showing, so it is hidden each time the
    // screen comes on and not just in Awake.
    HideCloseup();
    UIScreen::OnEnable();
    if (Platform::ScrollRect* scroll = myScrollRect.Get()) scroll->SetVerticalNormalizedPosition(1.0f);
}

void LevelSelectionScreen::SetupCardButtons() {
    const Framework::PrefabManager* registry = Framework::PrefabManager::Instance();
    Platform::Transform* parent = cardsParent.Get();
    if (!registry || !registry->allLevelsObject || !cardButtonPrefab) return;
    auto& content = GetEngine().Service<Platform::ContentDatabase>();
    const Framework::ILevelCatalogue& catalogue = *registry->allLevelsObject;
    for (int i = 0; i < catalogue.LevelCount(); ++i) {
        std::shared_ptr<Framework::ILevel> level = catalogue.LevelAt(i);
        // An entry that is null or of another type gets no button, because CardButtonUI is set up
        // with a LevelContainer. The loop goes on, so one such entry does not cost the later
        // levels their buttons.
        auto record = std::dynamic_pointer_cast<LevelContainer>(level);
        if (!record) continue;
        Platform::GameObject* button = content.Instantiate(*cardButtonPrefab, {}, Platform::Quat::Identity(), parent);
        if (!button) continue;
        button->GetTransform().SetLocalScale({1.0f, 1.0f, 1.0f});
        if (auto* card = button->GetComponent<CardButtonUI>()) card->Setup(*this, std::move(record));
    }
}

void LevelSelectionScreen::RequestLevelStart(std::shared_ptr<LevelContainer> levelContainer) {
    // Stored before the toggle, which reads it to fill the close-up. While the close-up is open a
    // request hides it, and the next one opens it with the card chosen then.
    currentlySelectedCard = std::move(levelContainer);
    ButtonCloseupPanel();
}

void LevelSelectionScreen::ButtonCloseupPanel() {
    Platform::GameObject* panel = startLevelPanel.Get();
    if (!panel) return;
    // Hiding needs no chosen card but opening does, so the shown state is handled before that
    // check.
    if (panel->IsActiveSelf()) {
        panel->SetActive(false);
        return;
    }
    if (!currentlySelectedCard) return;
    if (Platform::UiImage* image = detailPreviewImage.Get()) {
        const bool cleared = CardProgress::IsCleared(*currentlySelectedCard);
        image->SetSprite(cleared ? currentlySelectedCard->cardPreview : cardBackPicture);
    }
    if (Platform::Text* name = cardNameText.Get()) {
        const std::string key =
            Framework::PrefabManager::LevelNameLoc() + std::to_string(currentlySelectedCard->levelIndex);
        const auto* localization = Framework::LocalizationManager::Current();
        // Without a localization manager the raw key is shown, which is the level name prefix
        // followed by the index.
        name->SetText(localization ? localization->GetTranslation(key) : key);
    }
    // Switched on last, once the picture and the name belong to the chosen card.
    panel->SetActive(true);
}

void LevelSelectionScreen::ButtonStartLevel() {
    auto* manager = Framework::GameManagerView::Instance();
    if (manager && currentlySelectedCard)
        manager->ExternalStartLevel(std::shared_ptr<Framework::ILevel>(currentlySelectedCard));
}

void LevelSelectionScreen::ButtonMainMenu() { SetState(Framework::GameState::START_MENU); }

bool LevelSelectionScreen::ButtonBack() {
    if (IsCloseupShown()) {
        HideCloseup();
    } else {
        ButtonMainMenu();
    }
    // True in both cases, since the press either closed the close-up or led to the start menu.
    return true;
}

bool LevelSelectionScreen::IsCloseupShown() const {
    const Platform::GameObject* panel = startLevelPanel.Get();
    return panel && panel->IsActiveSelf();
}

void LevelSelectionScreen::HideCloseup() {
    if (Platform::GameObject* panel = startLevelPanel.Get()) panel->SetActive(false);
}

} // namespace Tovanel::ILVO::UI
