#pragma once

#include "framework/core/Event.h"
#include "framework/core/EventArgs.h"

#include "platform/content/FieldReaders.h"
#include "platform/engine/Handle.h"
#include "platform/engine/Rgba.h"
#include "platform/engine/Vec3.h"
#include "platform/render/SpriteRenderer.h"

namespace Tovanel::ILVO {

class QuestObjectView;

/// The listening record every piece owns (level data). While listensToObjects is set the piece
/// follows the moves that rotation and line pieces publish on eventListeningLayer: by turning,
/// by moving between startPosition and goalPosition (local positions), or by tinting (line
/// moves only); the first mode set wins. A piece that moves can reach its goal position and
/// report it. The record also locks its eventListeningLayer when the piece reaches a goal and
/// reachingGoalLocksListeningLayer is set.
class QuestListener {
public:
    QuestListener() = default;
    QuestListener(const QuestListener& other);
    QuestListener& operator=(const QuestListener& other);
    ~QuestListener();

    /// Starts listening for the owning piece.
    void StartUp(QuestObjectView* controlerObj);
    /// Stops listening (the piece's teardown).
    void Reset();
    /// Raises OnLockEventLayer for eventListeningLayer (when it has handlers).
    void LockEventLayer(bool isLocking);
    /// LockEventLayer when reachingGoalLocksListeningLayer is set.
    void CheckForEventLayerLock(bool isLocking);

    /// A rotation piece turned; e = (mover's event layer, change in degrees).
    void OnListeningGroupRotated(const void* sender, const Framework::EventArgs<int, float>& e);
    /// A line piece moved; e = (mover's event layer, transition value).
    void OnListeningGroupDragged(const void* sender, const Framework::EventArgs<int, float>& e);

    /// (locking, event layer); the sender is the listener record.
    static Framework::Event<const void*, const Framework::EventArgs<bool, int>&> OnLockEventLayer;

    int eventListeningLayer = 0;
    bool listensToObjects = false;
    bool reachingGoalLocksListeningLayer = false;
    bool listeningChangesRotation = false;
    /// Degrees of turn per unit of the incoming value.
    float listeningRotationSpeed = 0.0f;
    bool listeningChangesPosition = false;
    /// Distance moved per degree of incoming turn.
    float listeningTranslationSpeed = 0.0f;
    /// Local position at the start end of the path.
    Platform::Vec3 startPosition;
    /// Local position at the goal end of the path.
    Platform::Vec3 goalPosition;
    /// goalPosition - startPosition while moving; zero otherwise.
    Platform::Vec3 totalTransDir;
    bool listeningChangesColor = false;
    Platform::Rgba startColor;
    Platform::Rgba goalColor;
    Platform::Handle<Platform::SpriteRenderer> myRenderer;
    QuestObjectView* myObject = nullptr;
    bool reachedGoalLastTime = false;

    static void Describe(Platform::Fields<QuestListener>& f);

private:
    [[nodiscard]] bool Accepts(const void* sender, int layer) const;
    void Rotate(float rotSpeed);
    void Translate(float rotSpeed);
    void TranslateMinMax(float currentPos);
    void DoTranslateCalc(Platform::Vec3 startPos, Platform::Vec3 goalPos, float transSpeed);
    void Tint(float currentPos);
    void CheckGoal();

    bool subscribed = false;
};

} // namespace Tovanel::ILVO
