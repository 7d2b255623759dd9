/*
 * Ties one level to a clickable picture in the level selection. Setup stores the screen and the
 * level, chooses the picture and sets the lock; until it has run, levelContainer is null and both
 * the lock update and the click return early. The click listener is held from Awake to OnDestroy.
 */
#include "game/screens/CardButtonUI.h"

#include "game/levels/LevelContainer.h"
#include "game/screens/LevelSelectionScreen.h"

#include "platform/content/ContentDatabase.h"
#include "platform/content/Registration.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/render/Sprite.h"
#include "platform/ui/Button.h"

namespace Tovanel::ILVO::UI {
void CardButtonUI::Describe(Platform::Fields<CardButtonUI>& f) {
    f.Field("lockedImage", &CardButtonUI::lockedImage).Method("ButtonStartLevel", &CardButtonUI::ButtonStartLevel);
}

std::shared_ptr<Platform::Sprite> CardButtonUI::GridPicture(const LevelContainer& level,
                                                            Platform::ContentDatabase& content) {
    if (!level.cardPreview) return nullptr;
    std::string error;
    // A failed load is no error here: the text in error is dropped and the full card picture takes
    // the thumbnail's place.
    auto thumbnail =
        content.Load<Platform::Sprite>(Platform::Sprite::ThumbnailPathOf(level.cardPreview->Path()), error);
    return thumbnail ? thumbnail : level.cardPreview;
}

void CardButtonUI::Awake() {
    if (auto* button = GetComponent<Platform::Button>()) {
        clickListener = button->OnClick().AddListener([this] { ButtonStartLevel(); });
    }
}

// Reads the lock again at each enabling, so a level unlocked while the card was hidden comes back
// without its overlay.
void CardButtonUI::OnEnable() { SetLockedImage(); }

void CardButtonUI::OnDestroy() {
    // The listener captures this and must not outlive the card. An id of 0 means that Awake found
    // no Button to listen to.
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

void CardButtonUI::SetLockedImage() {
    if (!levelContainer) return;
    if (Platform::GameObject* lock = lockedImage.Get()) lock->SetActive(!levelContainer->isUnlocked);
}

void CardButtonUI::ButtonStartLevel() {
    // The overlay is only a picture; this test is what keeps a locked level from starting.
    if (!levelContainer || !levelContainer->isUnlocked) return;
    if (LevelSelectionScreen* screen = levelSelectionScreen.Get()) screen->RequestLevelStart(levelContainer);
}

} // namespace Tovanel::ILVO::UI
