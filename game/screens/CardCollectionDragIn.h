#pragma once

#include "game/puzzle/IQuestObject.h"
#include "game/puzzle/TapHoldGlow.h"

#include "framework/core/LevelCatalogue.h"
#include "framework/core/MonoListener.h"

#include "platform/engine/Handle.h"
#include "platform/engine/Routine.h"
#include "platform/render/SpriteRenderer.h"

#include <memory>
#include <string>

namespace Tovanel::ILVO {

class LevelScreen;

/// A collection card pulled into the level (content type "CardCollectionDragIn", on the card
/// drag template, whose object sits on the held-object layer so that drops never hit the card
/// itself). The input service holds it like a piece: it follows the finger, and where the finger
/// lifts it is offered to the top-most piece under it. A piece that accepts it uses it up;
/// otherwise it flies back to where it was created and the collection opens again.
class CardCollectionDragIn final : public Framework::MonoListener, public IQuestObject {
public:
    /// World units per second of the flight back to the strip.
    static constexpr float snapbackSpeed = 30.0f;

    /// Shows the card's picture and hands the card to the input service; a card number outside
    /// the catalogue is refused.
    void Setup(const std::shared_ptr<Framework::ILevel>& levelCon, LevelScreen* parent);
    /// The flight back (a routine of the card itself); ends by reopening the collection.
    Platform::Routine Return();

    // IQuestObject
    void Activate(Platform::Vec2 newPos) override;
    void Move(Platform::Vec2 delta, Platform::Vec2 newPos) override;
    void Release(Platform::Vec2 currentPos) override;
    /// The hold ended without a release (the game state changed): the card goes back into the
    /// collection at once.
    void DropHold() override;
    /// A tap taken back: the card flies back into the collection, which opens again.
    void CancelTapHold(Platform::Vec2 pickPos) override;
    /// A tap on the card picks it up; a second tap gives it.
    [[nodiscard]] TapRule TapMoves() const override { return TapRule::PickUp; }
    /// Held by a tap, the card glows as a held piece does.
    void ShowTapHold(bool held) override;
    void AwakeObject(bool) override {}
    [[nodiscard]] bool IsWinCondition() const override { return false; }
    [[nodiscard]] int CurrentGoalLayer() const override { return 0; }
    [[nodiscard]] Platform::Vec3 WinPosition() const override;
    [[nodiscard]] bool IsAwake() const override { return isAwake; }
    [[nodiscard]] bool IsInteractive() const override { return true; }
    [[nodiscard]] bool IsWinGroup() const override { return false; }
    [[nodiscard]] int WinGroupNumber() const override { return 0; }
    [[nodiscard]] bool HasWon() const override { return false; }
    [[nodiscard]] std::string LogName() const override { return Name(); }
    // IHint: the card never asks for a hint.
    [[nodiscard]] bool IsHinting() override { return false; }
    [[nodiscard]] Platform::Transform* HintTransform() override { return &GetTransform(); }

    [[nodiscard]] int CardNumber() const { return cardNumber; }
    [[nodiscard]] Platform::Vec3 InstaPos() const { return instaPos; }
    [[nodiscard]] bool IsReturning() const { return returnCoroutine.IsRunning(); }

    void Awake() override;

private:
    int cardNumber = 0;
    Platform::Handle<Platform::SpriteRenderer> mySprite;
    Platform::Handle<LevelScreen> parent;
    Platform::Vec3 instaPos;
    Platform::RoutineHandle returnCoroutine;
    TapHoldGlow tapGlow;
    Platform::RoutineHandle tapGlowRoutine;
    bool isAwake = false;
};

} // namespace Tovanel::ILVO
