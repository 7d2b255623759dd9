/*
 * Shows one level in the selection grid and passes clicks on it to the screen. Awake hooks up the
 * button, Setup binds screen and level, and SetLockedImage derives the look from the level's
 * state. That look is refreshed both by Setup and by each OnEnable, in whichever order they come,
 * since SetLockedImage does nothing until a level is bound.
 */
#include "game/screens/CardButtonUI.h"

#include "game/levels/CardProgress.h"
#include "game/levels/LevelContainer.h"
#include "game/screens/LevelSelectionScreen.h"

#include "framework/core/PrefabManager.h"
#include "framework/localization/LocalizationManager.h"

#include "platform/content/ContentDatabase.h"
#include "platform/content/Registration.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/render/Sprite.h"
#include "platform/ui/Button.h"

namespace Tovanel::ILVO::UI {
void CardButtonUI::Describe(Platform::Fields<CardButtonUI>& f) {
    f.Field("lockedImage", &CardButtonUI::lockedImage)
        .Field("faceDown", &CardButtonUI::faceDown)
        .Field("faceDownNumber", &CardButtonUI::faceDownNumber)
        .Field("faceDownName", &CardButtonUI::faceDownName)
        .Method("ButtonStartLevel", &CardButtonUI::ButtonStartLevel);
}

std::shared_ptr<Platform::Sprite> CardButtonUI::GridPicture(const LevelContainer& level,
                                                            Platform::ContentDatabase& content) {
    if (!level.cardPreview) return nullptr;
    std::string error;
    // A missing thumbnail is an ordinary case, so the error text is dropped and the full card
    // picture takes over below.
    auto thumbnail =
        content.Load<Platform::Sprite>(Platform::Sprite::ThumbnailPathOf(level.cardPreview->Path()), error);
    return thumbnail ? thumbnail : level.cardPreview;
}

void CardButtonUI::Awake() {
    if (auto* button = GetComponent<Platform::Button>()) {
        // The listener captures this, so its id is kept for OnDestroy to remove it before the card
        // is gone.
        clickListener = button->OnClick().AddListener([this] { ButtonStartLevel(); });
    }
}

// The level may have been unlocked or cleared while the card was disabled, so its look is worked
// out again.
void CardButtonUI::OnEnable() { SetLockedImage(); }

void CardButtonUI::OnDestroy() {
    // An id of 0 means that no listener was added.
    if (auto* button = GetComponent<Platform::Button>(); button && clickListener != 0) {
        button->OnClick().RemoveListener(clickListener);
    }
    clickListener = 0;
}

void CardButtonUI::Setup(LevelSelectionScreen& lss, std::shared_ptr<LevelContainer> level) {
    levelSelectionScreen = Platform::Handle<LevelSelectionScreen>(&lss);
    levelContainer = std::move(level);
    myImage = Platform::Handle<Platform::UiImage>(GetComponent<Platform::UiImage>());
    if (Platform::UiImage* image = myImage.Get(); image && levelContainer)
        image->SetSprite(GridPicture(*levelContainer, GetEngine().Service<Platform::ContentDatabase>()));
    SetLockedImage();
}

// Three looks come out of two flags: locked shows the lock without the back, unlocked but not
// cleared shows the back without the lock, and unlocked and cleared shows neither, leaving the
// picture free.
void CardButtonUI::SetLockedImage() {
    if (!levelContainer) return;
    if (Platform::GameObject* lock = lockedImage.Get()) lock->SetActive(!levelContainer->isUnlocked);
    const bool showBack = levelContainer->isUnlocked && !CardProgress::IsCleared(*levelContainer);
    if (Platform::GameObject* back = faceDown.Get()) back->SetActive(showBack);
    // The number and name sit on the back, so they are written only when it shows.
    if (!showBack) return;
    const std::string number = std::to_string(levelContainer->levelIndex);
    // May be empty; the texts then keep the font they have.
    const auto bold = Framework::LocalizationManager::CurrentFont(true);
    if (Platform::Text* text = faceDownNumber.Get()) {
        if (bold) text->SetFont(bold);
        text->SetText(number);
    }
    if (Platform::Text* text = faceDownName.Get()) {
        // The translation key is a common prefix followed by the level index, so level 7 looks up
        // the prefix with 7 at its end. Without a localization manager the bare key is shown.
        const std::string key = Framework::PrefabManager::LevelNameLoc() + number;
        const auto* localization = Framework::LocalizationManager::Current();
        if (bold) text->SetFont(bold);
        text->SetText(localization ? localization->GetTranslation(key) : key);
    }
}

void CardButtonUI::ButtonStartLevel() {
    // The lock is checked here as well as drawn, because the button's listener calls this whatever
    // the card's state.
    if (!levelContainer || !levelContainer->isUnlocked) return;
    if (LevelSelectionScreen* screen = levelSelectionScreen.Get()) screen->RequestLevelStart(levelContainer);
}

} // namespace Tovanel::ILVO::UI
