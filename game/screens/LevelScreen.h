#pragma once

#include "game/input/InputManager.h"
#include "game/screens/CardDragDelegate.h"

#include "framework/core/LevelCatalogue.h"
#include "framework/core/UIScreen.h"

#include "platform/content/FieldReaders.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Handle.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiImage.h"

#include <memory>
#include <optional>
#include <span>
#include <vector>

namespace Tovanel::ILVO {

/// The in-level overlay (content type "LevelScreen"), shown in every state but the start menu.
/// From level 7 on it offers the card collection: a strip of three cards (previous, current,
/// next) from the cards the player owns, browsed by sideways swipes or its arrow buttons. A card
/// pressed in the strip and pulled out with an upward swipe becomes a CardCollectionDragIn that
/// follows the finger in the level.
class LevelScreen final : public Framework::UIScreen {
public:
    /// Levels whose index is above this one offer the collection.
    static constexpr int kFirstLevelWithoutCollection = 6;

    /// Opens or closes the collection.
    void ButtonCardCollection();
    /// Opens the collection (a card that flew back does this).
    void ShowCardCollection();
    /// The next (true) or the previous card becomes the current one.
    void ButtonSwitchCard(bool nextCard);
    /// One of the three pictures was pressed: it is pulled out by the next upward swipe.
    void ButtonLastCard();
    void ButtonCurrentCard();
    void ButtonNextCard();
    /// The card shown first: the last cleared level, else the first owned card.
    void SetFirstCard();
    /// Works out the neighbours of the current card and shows all three.
    void DisplayCards();
    /// Shows or hides the collection's objects as showCardCollection says.
    void SetCollectionVisibility();
    /// The browsing rule: the first card after (nextCard) or before startCard in the pool,
    /// wrapping around, that is unlocked and not the level being played; startCard when none.
    [[nodiscard]] std::shared_ptr<Framework::ILevel>
    GetNextUnlockedCard(bool nextCard, const std::shared_ptr<Framework::ILevel>& startCard) const;
    /// The pool entry at atIndex + startIndex (wrapped), or null when it is refused.
    [[nodiscard]] std::shared_ptr<Framework::ILevel>
    GetUnlockedCard(std::span<const std::shared_ptr<Framework::ILevel>> list, int atIndex, int startIndex) const;

    using CardPool = std::span<const std::shared_ptr<Framework::ILevel>>;
    /// The browsing rule over any pool: playing is the level being played (null: none).
    [[nodiscard]] static std::shared_ptr<Framework::ILevel>
    NextUnlockedCard(CardPool pool, const Framework::ILevel* playing, bool nextCard,
                     const std::shared_ptr<Framework::ILevel>& startCard);
    /// One candidate of the rule: pool[(atIndex + startIndex) mod n], null when it is missing,
    /// locked or the level being played.
    [[nodiscard]] static std::shared_ptr<Framework::ILevel>
    UnlockedCardAt(CardPool pool, const Framework::ILevel* playing, int atIndex, int startIndex);
    /// Handler of the input service's swipes.
    void OnSwipe(const void* sender, const InputManager::SwipeArgs& e);
    /// Closes the collection and creates the dragged card at the world point instaPos.
    /// A tap on a card of the strip when taps move pieces: the middle card is picked up, a card
    /// beside it is brought to the middle.
    void TapCard();
    void ActivateCard(const std::shared_ptr<Framework::ILevel>& wantedCon, Platform::Vec2 instaPos);
    void StateActivator(Framework::GameState newState) override;

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;
    bool ButtonBack() override;

    [[nodiscard]] bool IsCollectionShown() const { return showCardCollection; }
    [[nodiscard]] const std::shared_ptr<Framework::ILevel>& CurrentCard() const { return currentCard; }
    [[nodiscard]] const std::shared_ptr<Framework::ILevel>& LastCard() const { return lastCard; }
    [[nodiscard]] const std::shared_ptr<Framework::ILevel>& NextCard() const { return nextCard; }
    [[nodiscard]] const std::optional<CardDragDelegate>& PendingCard() const { return cardDragDelegate; }

    std::vector<Platform::Handle<Platform::GameObject>> activateForCardCollection;
    Platform::Handle<Platform::GameObject> cardCollectionButton;
    Platform::Handle<Platform::UiImage> lastCardImage;
    Platform::Handle<Platform::UiImage> currentCardImage;
    Platform::Handle<Platform::UiImage> nextCardImage;
    Platform::Handle<Platform::Text> currentCardName;
    /// Shown in place of a card's picture while its level has not been cleared.
    std::shared_ptr<Platform::Sprite> cardBackPicture;
    /// The strip, moved on opening to the first of cardStripPlaces (empty rects laid out where
    /// it may sit, by preference) that leaves every piece still wanting a card, and its thought,
    /// in sight; to the last place when none does.
    Platform::Handle<Platform::RectTransform> cardStrip;
    std::vector<Platform::Handle<Platform::RectTransform>> cardStripPlaces;

    static void Describe(Platform::Fields<LevelScreen>& f);

private:
    void PlaceStrip();
    void PressCard(const std::shared_ptr<Framework::ILevel>& card, Platform::UiImage* picture);
    /// Shows the collection button in a level that offers the collection, hides it otherwise;
    /// true when it is offered.
    bool RefreshCollectionButton();
    void Subscribe(bool on);

    bool showCardCollection = false;
    std::shared_ptr<Framework::ILevel> currentCard;
    std::shared_ptr<Framework::ILevel> lastCard;
    std::shared_ptr<Framework::ILevel> nextCard;
    std::optional<CardDragDelegate> cardDragDelegate;
    bool subscribed = false;
};

} // namespace Tovanel::ILVO
