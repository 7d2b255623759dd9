/*
 * Carries a card taken from the collection strip until it is used up on a piece or goes back.
 * Setup picks the face and registers the card with the input manager; Move shifts it, and Release
 * either lets a piece consume it or starts Return. Return slides the card to where it first stood,
 * shows the strip again and destroys the object. Release and CancelTapHold share one routine
 * handle, so only one return runs at a time.
 */
#include "game/screens/CardCollectionDragIn.h"

#include "game/input/InputManager.h"
#include "game/levels/CardProgress.h"
#include "game/levels/LevelContainer.h"
#include "game/puzzle/PuzzleTerms.h"
#include "game/puzzle/QuestObjectView.h"
#include "game/screens/LevelScreen.h"

#include "framework/core/ClassExtensions.h"
#include "framework/core/PrefabManager.h"

#include "platform/content/Registration.h"
#include "platform/engine/Engine.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/services/Log.h"

namespace Tovanel::ILVO {
// The place Return brings the card back to; moving the object after Awake does not change it.
void CardCollectionDragIn::Awake() { instaPos = GetTransform().Position(); }

Platform::Vec3 CardCollectionDragIn::WinPosition() const { return GetTransform().Position(); }

void CardCollectionDragIn::Setup(const std::shared_ptr<Framework::ILevel>& levelCon, LevelScreen* screen) {
    parent = screen;
    // A missing level gives -1, which fails the range check below and ends in the error path.
    cardNumber = levelCon ? levelCon->LevelIndex() : -1;
    mySprite = GetGameObject().GetComponentInChildren<Platform::SpriteRenderer>();
    // Card numbers run from the tutorial (0) to the last level (the number of regular levels).
    Framework::PrefabManager* registry = Framework::PrefabManager::Instance();
    // Without a registry the count is 0, so only card 0 is accepted. With 20 levels, 0 to 20 pass
    // and 21 is refused.
    const int levels = registry ? registry->NumberOfLevels() : 0;
    if (levelCon && cardNumber >= 0 && cardNumber <= levels) {
        if (Platform::SpriteRenderer* sprite = mySprite.Get()) {
            // If the level is not a LevelContainer record, the sprite stays as it is but the card
            // is still registered.
            if (const LevelContainer* record = LevelContainer::From(levelCon)) {
                // A card whose level is not cleared yet is held face down, as the strip shows it.
                const bool faceDown = !CardProgress::IsCleared(*record) && screen && screen->cardBackPicture;
                sprite->SetSprite(faceDown ? screen->cardBackPicture : record->cardPreview);
            }
        }
        if (InputManager* input = CurrentInputManager()) input->RegisterCardDragIn(this);
        return;
    }
    Platform::Log::Error("No sprite for level number: " + std::to_string(cardNumber));
    // A card nobody holds would stay on the screen for good: give it back to the strip.
    if (LevelScreen* owner = parent.Get()) owner->ShowCardCollection();
    GetEngine().Destroy(GetGameObject());
}

void CardCollectionDragIn::Activate(Platform::Vec2) { isAwake = true; }

void CardCollectionDragIn::Move(Platform::Vec2 delta, Platform::Vec2) {
    GetTransform().Translate(Platform::Vec3(delta.x, delta.y, 0.0f));
}

// The card is destroyed here only when a piece reports it used up. A drop outside the column, on
// nothing, on an object without a QuestObjectView or on a piece that does not use it up falls
// through to the return at the end.
void CardCollectionDragIn::Release(Platform::Vec2 currentPos) {
    if (InputManager::IsInPlayColumn(currentPos, false)) {
        // A zero direction makes this a test of the single point under the finger rather than a
        // sweep.
        Platform::RaycastHit2D hit = Framework::ClassExtensions::Raycast2DWithOrder(
            currentPos, Platform::Vec2::Zero(), Platform::PhysicsWorld::kUnlimited, kAllButHeldMask);
        if (hit) {
            Platform::GameObject* target = hit.GetGameObject();
            Platform::Log::Info("Trying to drop on: " + target->Name());
            if (QuestObjectView* piece = target->GetComponent<QuestObjectView>()) {
                // The piece decides by card number whether the card is consumed; false leaves the
                // card alive to slide back.
                const bool usedUp = piece->DropCard(currentPos, cardNumber);
                Platform::Log::Info("Dropping card on: " + target->Name());
                if (usedUp) {
                    GetEngine().Destroy(GetGameObject());
                    return;
                }
            } else {
                Platform::Log::Error("Wanted to drop card. No QuestObjectView found on: " + target->Name());
            }
        }
    } else {
        Platform::Log::Info("Trying to drop out of boundaries");
    }
    // A second start would have two routines moving the same card and each ending it.
    if (!returnCoroutine.IsRunning()) returnCoroutine = StartRoutine(Return());
}

void CardCollectionDragIn::DropHold() {
    // The game moved on while the card was held: it goes back into the collection at once
    // rather than stay on the picture with no finger to move it.
    if (returnCoroutine.IsRunning()) StopRoutine(returnCoroutine);
    GetEngine().Destroy(GetGameObject());
}

// Also safe to call for a hold that is already showing: the glow then starts afresh from its soft
// end.
void CardCollectionDragIn::ShowTapHold(bool held) {
    // The old routine is stopped before the colours are restored; left running, it would go on
    // tinting with its own clock beside a new one.
    if (tapGlowRoutine.IsRunning()) StopRoutine(tapGlowRoutine);
    tapGlow.Restore();
    if (held) tapGlowRoutine = StartRoutine(tapGlow.Run(GetTransform(), false));
}

// The pick position is not needed, since the card returns to the place saved in Awake.
void CardCollectionDragIn::CancelTapHold(Platform::Vec2 /*pickPos*/) {
    Platform::Log::Info("Card taken back: " + Name());
    if (!returnCoroutine.IsRunning()) returnCoroutine = StartRoutine(Return());
}

Platform::Routine CardCollectionDragIn::Return() {
    Platform::Transform& t = GetTransform();
    // Tested before the first step, so a card that has not left its place ends at once without
    // waiting a frame.
    while (!SamePosition(t.Position(), instaPos)) {
        // The step is speed times frame time, so the pace does not depend on the frame rate: a
        // speed of 10 over 0.02 s moves 0.2 units. MoveTowards stops at the target instead of
        // passing it, which lets the loop end.
        const float step = snapbackSpeed * GetEngine().GetTime().DeltaSeconds();
        t.SetPosition(Platform::Vec3::MoveTowards(t.Position(), instaPos, step));
        co_await Platform::EndOfFrame{};
    }
    // The strip is shown only on arrival, so the card in flight and its place in the strip do not
    // appear together.
    if (LevelScreen* owner = parent.Get()) owner->ShowCardCollection();
    GetEngine().Destroy(GetGameObject());
}

} // namespace Tovanel::ILVO
