/*
 * Runs the in-level card strip, from placing it clear of the pieces to handing a chosen card over
 * as a draggable object. SetCollectionVisibility opens and closes the strip from
 * showCardCollection; on opening it first places the strip and fills it around currentCard. A
 * press on a picture only records the card and its world position in cardDragDelegate; a later
 * swipe event decides between a pull upward, a tap and a step sideways. ActivateCard then closes
 * the strip and creates the dragged card. SetFirstCard has to run before DisplayCards, which does
 * nothing without a current card.
 */
#include "game/screens/LevelScreen.h"

#include "game/levels/CardProgress.h"
#include "game/levels/LevelContainer.h"
#include "game/puzzle/PuzzleTerms.h"
#include "game/puzzle/QuestObjectView.h"
#include "game/screens/CardCollectionDragIn.h"

#include "framework/core/GameManagerView.h"
#include "framework/core/PrefabManager.h"
#include "framework/localization/LocalizationManager.h"

#include "platform/content/ContentDatabase.h"
#include "platform/content/Registration.h"
#include "platform/engine/Engine.h"
#include "platform/render/Camera.h"
#include "platform/render/Rect.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/services/Log.h"
#include "platform/ui/RectTransform.h"

#include <algorithm>

namespace Tovanel::ILVO {
namespace {
using Framework::GameManagerView;
using Framework::GameState;
using Framework::ILevel;
using Framework::LocalizationManager;
using Framework::PrefabManager;

// The function hands out a reference, so the case without a game manager needs an empty vector
// that outlives the call.
const std::vector<std::shared_ptr<ILevel>>& Pool() {
    static const std::vector<std::shared_ptr<ILevel>> kEmpty;
    GameManagerView* manager = GameManagerView::Instance();
    return manager ? manager->UnlockedCardsPool() : kEmpty;
}

std::shared_ptr<ILevel> PlayedLevel() {
    GameManagerView* manager = GameManagerView::Instance();
    return manager ? manager->CurrentLevel() : nullptr;
}

/// A card's picture, or its back while its level has not been cleared.
std::shared_ptr<Platform::Sprite> CardPicture(const std::shared_ptr<ILevel>& card,
                                              const std::shared_ptr<Platform::Sprite>& back) {
    const LevelContainer* record = LevelContainer::From(card);
    if (!record) return nullptr;
    return CardProgress::IsCleared(*record) ? record->cardPreview : back;
}

/// The world point under a control's centre (z = 0).
Platform::Vec3 WorldPositionOf(Platform::Component& control) {
    Platform::Vec3 screen = control.GetTransform().Position();
    // A control with a RectTransform is measured by its corners, because its position follows the
    // pivot and need not be the middle. Corners 0 and 2 lie on one diagonal, so half their sum is
    // the centre: (100, 200) and (300, 500) give (200, 350).
    if (auto* rect = control.GetComponent<Platform::RectTransform>()) {
        Platform::Vec2 corners[4];
        rect->WorldCorners(corners);
        screen = Platform::Vec3((corners[0] + corners[2]) * 0.5f);
    }
    const Platform::Camera* camera = Platform::Camera::Main();
    Platform::Vec3 world = camera ? camera->ScreenToWorld(Platform::Vec3(screen.x, screen.y, 0.0f)) : screen;
    world.z = 0.0f;
    return world;
}
// The smallest upright rectangle around the points, whatever their order: (3, 1), (0, 4) and (2,
// 2) give x 0, y 1, width 3, height 3. It needs at least one point, which seeds both extremes.
Platform::Rect Bounding(std::span<const Platform::Vec2> points) {
    Platform::Vec2 lo = points.front();
    Platform::Vec2 hi = points.front();
    for (const Platform::Vec2& p : points) {
        lo = Platform::Vec2(std::min(lo.x, p.x), std::min(lo.y, p.y));
        hi = Platform::Vec2(std::max(hi.x, p.x), std::max(hi.y, p.y));
    }
    return {lo.x, lo.y, hi.x - lo.x, hi.y - lo.y};
}

/// The screen rectangles of what the player must see while choosing a card: each piece that
/// still wants one, with its thought (every picture drawn on it or under it). A piece still
/// asleep counts too: its thought already shows, and the player plans ahead.
std::vector<Platform::Rect> CardWantersOnScreen(Platform::Engine& engine) {
    std::vector<Platform::Rect> out;
    const Platform::Camera* camera = Platform::Camera::Main();
    if (!camera) return out;
    for (QuestObjectView* piece : engine.FindObjectsOfType<QuestObjectView>()) {
        if (piece->questType != QuestObjectView::Type::CARD_DROP || piece->HasWon()) continue;
        for (auto* sprite : piece->GetGameObject().GetComponentsInChildren<Platform::SpriteRenderer>()) {
            if (!sprite->GetSprite()) continue;
            const Platform::Rect local = sprite->LocalBounds();
            const Platform::Transform& t = sprite->GetTransform();
            // All four corners go through the transform and the camera, since on a turned piece
            // any of them can be the outermost point on screen. Bounding then makes the result
            // upright again.
            const Platform::Vec2 corners[4] = {
                {local.x, local.y}, {local.XMax(), local.y}, {local.XMax(), local.YMax()}, {local.x, local.YMax()}};
            Platform::Vec2 seen[4];
            for (int i = 0; i < 4; ++i)
                seen[i] = camera->WorldToScreen(t.TransformPoint(Platform::Vec3(corners[i]))).XY();
            out.push_back(Bounding(seen));
        }
    }
    return out;
}

// Rectangles that only share an edge do not meet: spans 0 to 100 and 100 to 200 overlap by a width
// of 0, which the strict comparison rejects.
bool Meets(const Platform::Rect& a, const Platform::Rect& b) {
    const Platform::Rect overlap = Platform::Rect::Intersect(a, b);
    return overlap.width > 0.0f && overlap.height > 0.0f;
}
} // namespace

void LevelScreen::Describe(Platform::Fields<LevelScreen>& f) {
    f.Base<Framework::UIScreen>()
        .Field("activateForCardCollection", &LevelScreen::activateForCardCollection)
        .Field("cardCollectionButton", &LevelScreen::cardCollectionButton)
        .Field("lastCardImage", &LevelScreen::lastCardImage)
        .Field("currentCardImage", &LevelScreen::currentCardImage)
        .Field("nextCardImage", &LevelScreen::nextCardImage)
        .Field("currentCardName", &LevelScreen::currentCardName)
        .Field("cardBackPicture", &LevelScreen::cardBackPicture)
        .Field("cardStrip", &LevelScreen::cardStrip)
        .Field("cardStripPlaces", &LevelScreen::cardStripPlaces)
        .Method("ButtonCardCollection", &LevelScreen::ButtonCardCollection)
        .Method("ShowCardCollection", &LevelScreen::ShowCardCollection)
        .Method("ButtonSwitchCard", &LevelScreen::ButtonSwitchCard)
        .Method("ButtonLastCard", &LevelScreen::ButtonLastCard)
        .Method("ButtonCurrentCard", &LevelScreen::ButtonCurrentCard)
        .Method("ButtonNextCard", &LevelScreen::ButtonNextCard);
}

// --- visibility ------------------------------------------------------------------------------

void LevelScreen::StateActivator(GameState newState) {
    // A card pressed in one state is no press in the next (a later level may have no strip).
    cardDragDelegate.reset();
    if (newState == GameState::START_MENU) {
        if (GetGameObject().IsActiveSelf()) Deactivate();
        return;
    }
    if (newState == GameState::MAIN_PHASE) SetFirstCard();
    // The screen stays on from one level to the next (it is switched off only in the start
    // menu): the collection button follows the level being played, or a player going on from
    // level 6 would never get the collection in level 7.
    if (GetGameObject().IsActiveSelf()) RefreshCollectionButton();
    Activate();
}

bool LevelScreen::RefreshCollectionButton() {
    const std::shared_ptr<ILevel> playing = PlayedLevel();
    // The comparison is strict: index 6 hides the button and index 7 is the first to show it. No
    // level in play counts as not offered.
    const bool offered = playing && playing->LevelIndex() > kFirstLevelWithoutCollection;
    if (Platform::GameObject* button = cardCollectionButton.Get()) button->SetActive(offered);
    return offered;
}

void LevelScreen::OnEnable() {
    if (RefreshCollectionButton()) {
        SetFirstCard();
        DisplayCards();
    }
    Subscribe(true);
    // The strip starts closed each time the screen comes on. The flag is cleared first because
    // SetCollectionVisibility reads it to switch the objects off.
    showCardCollection = false;
    SetCollectionVisibility();
    UIScreen::OnEnable();
}

void LevelScreen::OnDisable() {
    Subscribe(false);
    cardDragDelegate.reset();
    UIScreen::OnDisable();
}

void LevelScreen::OnDestroy() {
    Subscribe(false);
    UIScreen::OnDestroy();
}

// The event belongs to InputManager and not to this screen, so a handler left on it could be
// called on a destroyed object. The flag lets calls repeat: OnDisable and OnDestroy both
// unsubscribe, and the second finds nothing left to do.
void LevelScreen::Subscribe(bool on) {
    if (on == subscribed) return;
    if (on) {
        InputManager::OnSwipe.Add<&LevelScreen::OnSwipe>(this);
    } else {
        InputManager::OnSwipe.Remove<&LevelScreen::OnSwipe>(this);
    }
    subscribed = on;
}

bool LevelScreen::ButtonBack() {
    if (!showCardCollection) return false;
    showCardCollection = false;
    SetCollectionVisibility();
    return true;
}

void LevelScreen::ButtonCardCollection() {
    showCardCollection = !showCardCollection;
    SetCollectionVisibility();
}

void LevelScreen::ShowCardCollection() {
    showCardCollection = true;
    SetCollectionVisibility();
}

void LevelScreen::PlaceStrip() {
    Platform::RectTransform* strip = cardStrip.Get();
    if (!strip || cardStripPlaces.empty()) return;
    const std::vector<Platform::Rect> wanters = CardWantersOnScreen(GetEngine());
    Platform::RectTransform* chosen = nullptr;
    for (const auto& handle : cardStripPlaces) {
        Platform::RectTransform* place = handle.Get();
        if (!place) continue;
        // Remembered before the test, so that the last existing place stays chosen when every
        // place covers some piece. With places A, B and C where A and B are covered, the loop ends
        // with C whether or not C is free.
        chosen = place;
        Platform::Vec2 corners[4];
        place->WorldCorners(corners);
        const Platform::Rect rect = Bounding(corners);
        if (std::none_of(wanters.begin(), wanters.end(), [&](const Platform::Rect& w) { return Meets(w, rect); }))
            break;
    }
    if (!chosen) return;
    strip->Set(chosen->AnchorMin(), chosen->AnchorMax(), chosen->Pivot(), chosen->SizeDelta(),
               chosen->AnchoredPosition());
    strip->GetTransform().SetLocalScale(chosen->GetTransform().LocalScale());
}

void LevelScreen::SetCollectionVisibility() {
    // Placing and filling come before the objects are switched on below, so the strip appears in
    // its final spot with the right pictures.
    if (showCardCollection) {
        PlaceStrip();
        DisplayCards();
    }
    // A closed strip shows no card to pull out: a press on it ends with it.
    if (!showCardCollection) cardDragDelegate.reset();
    for (const auto& handle : activateForCardCollection) {
        if (Platform::GameObject* object = handle.Get()) object->SetActive(showCardCollection);
    }
}

// --- browsing --------------------------------------------------------------------------------

void LevelScreen::SetFirstCard() {
    GameManagerView* manager = GameManagerView::Instance();
    if (!manager) return;
    currentCard = manager->LastLevel();
    const std::shared_ptr<ILevel>& playing = manager->CurrentLevel();
    // The browsing rule refuses the level being played as a candidate, so the first owned card
    // replaces it here too. With an empty pool currentCard keeps the last level, which may be
    // null.
    const bool unusable = !currentCard || currentCard == playing;
    if (unusable && !manager->UnlockedCardsPool().empty()) currentCard = manager->UnlockedCardsPool().front();
}

std::shared_ptr<ILevel> LevelScreen::UnlockedCardAt(CardPool pool, const ILevel* playing, int atIndex, int startIndex) {
    const int n = static_cast<int>(pool.size());
    if (n == 0) return nullptr;
    // The % operator keeps the sign of its left operand, so n is added before the second
    // remainder. With n = 5 a sum of -1 becomes 4 and a sum of 7 becomes 2.
    const int i = ((atIndex + startIndex) % n + n) % n;
    const std::shared_ptr<ILevel>& card = pool[static_cast<std::size_t>(i)];
    if (!card || !card->IsUnlocked()) return nullptr;
    // Levels are compared by index, so another object for the same level is refused as well.
    if (playing && card->LevelIndex() == playing->LevelIndex()) return nullptr;
    return card;
}

std::shared_ptr<ILevel> LevelScreen::NextUnlockedCard(CardPool pool, const ILevel* playing, bool nextCard,
                                                      const std::shared_ptr<ILevel>& startCard) {
    const int n = static_cast<int>(pool.size());
    const auto found = std::find(pool.begin(), pool.end(), startCard);
    const int s = found == pool.end() ? -1 : static_cast<int>(found - pool.begin());
    // Forward starts right after the start card, backward right before it; both reach it last.
    for (int step = 0; step < n; ++step) {
        // With five entries and the start card at 1, forward tries 2, 3, 4, 0, 1; backward, with k
        // falling from 4, tries 0, 4, 3, 2, 1. The n steps thus visit each entry once.
        const int k = nextCard ? step : n - 1 - step;
        if (std::shared_ptr<ILevel> candidate = UnlockedCardAt(pool, playing, k, nextCard ? s + 1 : s))
            return candidate;
    }
    // Reached when the pool is empty or each entry was refused, so browsing does not turn a
    // non-null start card into null.
    return startCard;
}

std::shared_ptr<ILevel> LevelScreen::GetUnlockedCard(CardPool list, int atIndex, int startIndex) const {
    return UnlockedCardAt(list, PlayedLevel().get(), atIndex, startIndex);
}

std::shared_ptr<ILevel> LevelScreen::GetNextUnlockedCard(bool nextCard,
                                                         const std::shared_ptr<ILevel>& startCard) const {
    // The temporary shared pointer from PlayedLevel lives until the whole call has returned, which
    // keeps the raw pointer valid during the search.
    return NextUnlockedCard(Pool(), PlayedLevel().get(), nextCard, startCard);
}

void LevelScreen::DisplayCards() {
    if (!currentCard) return;
    // Both neighbours are worked out afresh from currentCard, so code that changes it has to call
    // this next. With few cards one can fill several places: if A and B are the only usable cards
    // and A is current, B stands on both sides.
    lastCard = GetNextUnlockedCard(false, currentCard);
    nextCard = GetNextUnlockedCard(true, currentCard);
    if (Platform::UiImage* image = lastCardImage.Get()) image->SetSprite(CardPicture(lastCard, cardBackPicture));
    if (Platform::UiImage* image = currentCardImage.Get()) image->SetSprite(CardPicture(currentCard, cardBackPicture));
    if (Platform::UiImage* image = nextCardImage.Get()) image->SetSprite(CardPicture(nextCard, cardBackPicture));
    if (Platform::Text* name = currentCardName.Get()) {
        if (LocalizationManager* loc = LocalizationManager::Current()) {
            if (auto bold = LocalizationManager::CurrentFont(true)) name->SetFont(std::move(bold));
            name->SetText(
                loc->GetTranslation(PrefabManager::LevelNameLoc() + std::to_string(currentCard->LevelIndex())));
        }
    }
}

void LevelScreen::ButtonSwitchCard(bool next) {
    currentCard = next ? nextCard : lastCard;
    DisplayCards();
}

// --- pulling a card out ----------------------------------------------------------------------

void LevelScreen::PressCard(const std::shared_ptr<ILevel>& card, Platform::UiImage* picture) {
    if (!card) return;
    // The position is taken now, while the strip is open and the picture in place, because
    // ActivateCard closes the strip before it creates the dragged card there. A missing picture
    // gives the world origin.
    const Platform::Vec3 position = picture ? WorldPositionOf(*picture) : Platform::Vec3::Zero();
    cardDragDelegate.emplace(card, position);
}

void LevelScreen::ButtonLastCard() { PressCard(lastCard, lastCardImage.Get()); }
void LevelScreen::ButtonCurrentCard() { PressCard(currentCard, currentCardImage.Get()); }
void LevelScreen::ButtonNextCard() { PressCard(nextCard, nextCardImage.Get()); }

void LevelScreen::OnSwipe(const void*, const InputManager::SwipeArgs& e) {
    const InputManager::SwipeDirection direction = e.Value2();
    const InputManager* input = CurrentInputManager();
    // A tap is a finished gesture without direction that the input manager also reports as an
    // ending tap. TapCard reads cardDragDelegate unchecked, so a pending card is required here.
    if (cardDragDelegate && e.Value() == InputManager::SwipeState::END &&
        direction == InputManager::SwipeDirection::NONE && input && input->EndingTap()) {
        TapCard();
        return;
    }
    // This test stands before the END check, so the card leaves the strip as soon as an upward
    // swipe is reported, whatever its phase. After the reset, later events of the same swipe find
    // no pending card.
    if (cardDragDelegate && direction == InputManager::SwipeDirection::UP) {
        // A copy, because reset destroys the stored one and ActivateCard takes the card by
        // reference.
        const CardDragDelegate pressed = *cardDragDelegate;
        cardDragDelegate.reset();
        ActivateCard(pressed.Card, pressed.InstaPos.XY());
        return;
    }
    if (e.Value() != InputManager::SwipeState::END) return;
    // A swipe to the right steps back and one to the left steps forward, as if the strip were
    // pushed along. Other directions change nothing.
    if (direction == InputManager::SwipeDirection::RIGHT) {
        currentCard = lastCard;
    } else if (direction == InputManager::SwipeDirection::LEFT) {
        currentCard = nextCard;
    } else {
        return;
    }
    DisplayCards();
}

void LevelScreen::TapCard() {
    const CardDragDelegate pressed = *cardDragDelegate;
    cardDragDelegate.reset();
    // The middle card is picked up; a card beside it comes to the middle.
    if (pressed.Card == currentCard) {
        // This case comes first, so when one card fills all three places, a tap on a side picture
        // picks it up too.
        ActivateCard(pressed.Card, pressed.InstaPos.XY());
        return;
    }
    if (pressed.Card == nextCard) {
        currentCard = nextCard;
    } else if (pressed.Card == lastCard) {
        currentCard = lastCard;
    } else {
        return;
    }
    DisplayCards();
}

void LevelScreen::ActivateCard(const std::shared_ptr<ILevel>& wantedCon, Platform::Vec2 instaPos) {
    // The strip closes first, so it is closed even if no card can be created. Closing also clears
    // cardDragDelegate, so wantedCon must not refer into it; OnSwipe and TapCard both pass a local
    // copy.
    showCardCollection = false;
    SetCollectionVisibility();
    PrefabManager* registry = PrefabManager::Instance();
    Platform::GameObject* copy = nullptr;
    if (registry && registry->cardDrag) {
        copy = Platform::Instantiate(*registry->cardDrag, Platform::Vec3(instaPos.x, instaPos.y, 0.0f),
                                     Platform::Quat::Identity());
    }
    if (!copy) {
        Platform::Log::Error("Couldn't instantiate card drag prefab");
        return;
    }
    if (CardCollectionDragIn* card = copy->GetComponent<CardCollectionDragIn>()) {
        card->Setup(wantedCon, this);
    } else {
        Platform::Log::Error("Couldn't find CardCollectionDragIn on: " + copy->Name());
    }
}

} // namespace Tovanel::ILVO
