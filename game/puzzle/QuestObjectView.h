#pragma once

#include "game/puzzle/DragNDropGoalContainer.h"
#include "game/puzzle/IQuestObject.h"
#include "game/puzzle/QuestButton.h"
#include "game/puzzle/QuestCardDrop.h"
#include "game/puzzle/QuestDragNDrop.h"
#include "game/puzzle/QuestDragOnLine.h"
#include "game/puzzle/QuestListener.h"
#include "game/puzzle/QuestMeeting.h"
#include "game/puzzle/QuestRotator.h"
#include "game/puzzle/RotationGoalContainer.h"
#include "game/puzzle/TapHoldGlow.h"

#include "framework/core/Event.h"
#include "framework/core/EventArgs.h"
#include "framework/core/MonoListener.h"

#include "platform/engine/Handle.h"
#include "platform/engine/Routine.h"
#include "platform/engine/Transform.h"

#include <memory>
#include <utility>
#include <vector>

namespace Tovanel::ILVO {

/// One puzzle piece of a level scene (content type "QuestObjectView"). It owns one behaviour
/// per kind of piece, routes the input service's touch calls to the behaviour of its questType,
/// decides after each release whether a goal was reached, reports every decision to the
/// level's win-condition registry and through its static events, and can be put to sleep,
/// locked or woken. Event senders are the piece itself.
class QuestObjectView final : public Framework::MonoListener, public IQuestObject {
public:
    enum class Type { ROTATION = 0, DRAG_N_DROP = 1, DRAG_ON_LINE = 2, MEETING = 3, CARD_DROP = 4, BUTTON = 5 };

    using StateChangedArgs = Framework::EventArgs<Platform::Vec3, std::pair<bool, bool>>;
    using LayerChangeArgs = Framework::EventArgs<int, float>;
    using AwakeArgs = Framework::EventArgs<bool>;

    /// Every goal report: (win position, (goal reached, piece is a win condition)).
    static Framework::Event<const void*, const StateChangedArgs&> OnStateChanged;
    /// A rotation piece turned: (objectEventLayer, signed change in degrees).
    static Framework::Event<const void*, const LayerChangeArgs&> OnQuestObjectRotated;
    /// A line piece moved: (objectEventLayer, transition value).
    static Framework::Event<const void*, const LayerChangeArgs&> OnQuestLineDragged;
    /// The piece's IsAwake changed through a lock.
    static Framework::Event<const void*, const AwakeArgs&> OnActiveInactive;
    /// A touch found the piece unable to move (the sender is the piece).
    static Framework::Event<const void*> OnResisted;

    // IQuestObject
    void Activate(Platform::Vec2 newPos) override;
    void Move(Platform::Vec2 delta, Platform::Vec2 newPos) override;
    void Release(Platform::Vec2 currentPos) override;
    void AwakeObject(bool doesAwake) override { isAwake = doesAwake; }
    void FingerRests(Platform::Vec2 newPos) override;
    void DropHold() override;
    /// Logs "Piece resists: <name>", raises OnResisted and trembles in place for a moment; a
    /// touch during a tremble changes nothing.
    void Resist() override;
    /// Carried pieces are picked up by a tap, turned and slid pieces step, the rest are pressed.
    [[nodiscard]] TapRule TapMoves() const override;
    /// A turned piece: a turn about its pivot of one tap step (see TapTurnDegrees), clockwise for
    /// a tap right of the pivot (above it, when the tap is nearly straight above or below),
    /// stopping at its range; a slid piece: a quarter of its line towards the end on the tap's
    /// side of the piece.
    [[nodiscard]] Platform::Vec2 TapStepTarget(Platform::Vec2 tapPos) const override;
    void ShowTapHold(bool held) override;
    /// Degrees of one tap turn: 15, or less for a piece whose goals catch it within less, so
    /// that steps from any angle come within its capture of every goal.
    [[nodiscard]] static float TapTurnDegrees(float captureDegrees);
    /// A tap at r from a turning piece's pivot turns it clockwise: right of the pivot, or above
    /// it when the tap is nearly straight above or below.
    [[nodiscard]] static bool TapTurnsClockwise(Platform::Vec2 r);
    /// The turn one tap gives a piece at angle z: `step`, or less where a clamped range
    /// [minAngle, maxAngle] ends (0 at its end).
    [[nodiscard]] static float TapTurnWithin(float z, float step, bool clamp, float minAngle, float maxAngle);
    /// Share of a line one tap slides a piece.
    static constexpr float kTapSlideShare = 0.25f;
    [[nodiscard]] bool IsWinCondition() const override { return _isWinCondition; }
    [[nodiscard]] int CurrentGoalLayer() const override { return currentGoalLayer; }
    [[nodiscard]] Platform::Vec3 WinPosition() const override;
    [[nodiscard]] bool IsAwake() const override { return isAwake; }
    [[nodiscard]] bool IsInteractive() const override { return _isInteractive; }
    [[nodiscard]] bool IsWinGroup() const override { return _isWinGroup; }
    [[nodiscard]] int WinGroupNumber() const override { return _winGroupNumber; }
    [[nodiscard]] bool HasWon() const override { return hasWon; }
    [[nodiscard]] std::string LogName() const override { return Name(); }
    // IHint
    [[nodiscard]] bool IsHinting() override { return isAwake && !hasWon; }
    [[nodiscard]] Platform::Transform* HintTransform() override;

    /// Sets IsAwake directly (no event).
    void SetAwake(bool awake) { isAwake = awake; }
    /// A card of the collection was dropped on the piece: true when the card is used up.
    [[nodiscard]] bool DropCard(Platform::Vec2 currentPos, int cardNumber);
    /// The goal check of the piece's type (false for an inactive piece).
    [[nodiscard]] std::pair<bool, int> CheckForGoal(Platform::Vec2 currentPos, int cardNumber);
    /// Reports a goal decision: registry first, then the layer lock, then OnStateChanged.
    void SendStateChanged(bool goalReached);
    /// IsAwake = !lockObject, announced on OnActiveInactive.
    void LockObject(bool lockObject);

    /// The behaviours built at creation (null for other types).
    [[nodiscard]] QuestDragNDrop* Dragger() const { return questDragger.get(); }
    [[nodiscard]] QuestMeeting* Meeting() const { return questMeeting.get(); }

    ~QuestObjectView() override;
    void Awake() override;
    void OnDestroy() override;

    // Level data.
    bool lockOnGoal = false;
    bool _isInteractive = false;
    bool _isWinCondition = false;
    bool _isWinGroup = false;
    int _winGroupNumber = 0;
    Platform::Handle<Platform::Transform> winParticleParent;
    Platform::Handle<Platform::Transform> startParentObject;
    Platform::Vec3 startPosition;
    std::vector<DragNDropGoalContainer> endPositions;
    std::vector<RotationGoalContainer> goalRotations;
    std::vector<Platform::Handle<Platform::Transform>> objectsToMeet;
    int objectEventLayer = 0;
    bool resetLayer = false;
    Type questType = Type::ROTATION;
    QuestListener questListener;
    QuestRotator questRotator;
    QuestDragOnLine questLineDragger;
    QuestCardDrop questCardDrop;
    QuestButton questButton;

    static void Describe(Platform::Fields<QuestObjectView>& f);

private:
    void OnEventLayerLocked(const void* sender, const Framework::EventArgs<bool, int>& e);
    void OnObjectMet(const void* sender, const Framework::EventArgs<bool>& e);
    void RaiseActiveInactive();
    /// Tells listeners on objectEventLayer of a turn (degrees) or of the line position.
    void PublishRotation(float change);
    void PublishLinePosition();

    bool isAwake = false;
    int currentGoalLayer = 0;
    bool hasWon = false;
    std::unique_ptr<QuestDragNDrop> questDragger;
    std::unique_ptr<QuestMeeting> questMeeting;
    bool tornDown = false;
    Platform::RoutineHandle shake;
    TapHoldGlow tapGlow;
    Platform::RoutineHandle tapGlowRoutine;
};

} // namespace Tovanel::ILVO
