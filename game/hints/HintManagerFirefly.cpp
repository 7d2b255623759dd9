/*
 * Drives the firefly through a cycle of states, advanced by OnUpdate. A MAIN_PHASE event starts
 * SLEEP, which leads to WAITING, GOTOHINT, STAYINGATHINT and LEAVEHINT, and from there back to
 * WAITING. Resting states end when Elapsed finds their time has passed since stateStartTime;
 * flying states end when MoveTowards reports arrival. ResetHint leaves the cycle from any state
 * and stops the tick, so a new state event is needed to start again.
 */
#include "game/hints/HintManagerFirefly.h"

#include "platform/content/Registration.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Transform.h"

namespace Tovanel::ILVO {
namespace {
using Framework::GameState;
} // namespace

void HintManagerFirefly::Describe(Platform::Fields<HintManagerFirefly>& f) {
    f.Field("hintMoveSpeed", &HintManagerFirefly::hintMoveSpeed)
        .Field("disappearSaveRadius", &HintManagerFirefly::disappearSaveRadius)
        .Field("initialSleepTime", &HintManagerFirefly::initialSleepTime)
        .Field("timeToStart", &HintManagerFirefly::timeToStart)
        .Field("timeAtHintPos", &HintManagerFirefly::timeAtHintPos)
        .Field("hintVisualContainer", &HintManagerFirefly::hintVisualContainer)
        .Field("switchSprites", &HintManagerFirefly::switchSprites)
        .Field("hintObject", &HintManagerFirefly::hintObject);
}

const char* HintManagerFirefly::StateName(HintState state) {
    switch (state) {
    case HintState::INACTIVE: return "INACTIVE";
    case HintState::SLEEP: return "SLEEP";
    case HintState::WAITING: return "WAITING";
    case HintState::GOTOHINT: return "GOTOHINT";
    case HintState::STAYINGATHINT: return "STAYINGATHINT";
    case HintState::LEAVEHINT: return "LEAVEHINT";
    }
    return "INACTIVE";
}

double HintManagerFirefly::Now() const { return GetEngine().GetTime().TimeSeconds(); }

void HintManagerFirefly::Awake() {
    RegisterGameState();
    // Clears manualHints, so it comes before the subscription that fills it.
    ResetHint();
    HintPointer::OnNewHint.Add<&HintManagerFirefly::OnNewHint>(this);
}

void HintManagerFirefly::OnDestroy() {
    HintPointer::OnNewHint.Remove<&HintManagerFirefly::OnNewHint>(this);
    MonoListener::OnDestroy();
}

void HintManagerFirefly::OnNewHint(const void*, const HintPointer::NewHintArgs& e) {
    AddManualHint(manualHints, e.Value());
}

void HintManagerFirefly::OnGameStateChanged(const void*, const Framework::GameStateEventArgs& e) {
    switch (e.Value()) {
    case GameState::MAIN_PHASE:
        // Only an INACTIVE firefly starts here, so coming back from PAUSE or STORY_SCREEN carries
        // on with the state and timer it had.
        if (e.Value2() == Framework::StateLoop::IN_STATE && myHintState == HintState::INACTIVE) InitialWait();
        break;
    case GameState::PAUSE:
    case GameState::STORY_SCREEN: break;
    default: ResetHint(); break;
    }
}

void HintManagerFirefly::ShowVisuals(bool show) {
    if (Platform::GameObject* visuals = hintVisualContainer.Get()) visuals->SetActive(show);
}

void HintManagerFirefly::ResetHint() {
    // Parks the mover at a hiding place so that the next round flies in from the circle.
    if (Platform::GameObject* mover = hintObject.Get()) mover->GetTransform().SetPosition(GetRandomHiddenPos());
    manualHints.clear();
    ShowVisuals(false);
    currentHint = nullptr;
    myHintState = HintState::INACTIVE;
    UnregisterUpdate();
}

// Sleeps once per round with the visuals still hidden. With the defaults, the first flight begins
// a little over 4 + 2 = 6 seconds after this.
void HintManagerFirefly::InitialWait() {
    myHintState = HintState::SLEEP;
    stateStartTime = Now();
    RegisterUpdate();
}

// Reached after the sleep and after each return flight, so later flights wait only timeToStart.
void HintManagerFirefly::StartRunning() {
    ShowVisuals(true);
    myHintState = HintState::WAITING;
    stateStartTime = Now();
}

void HintManagerFirefly::OnUpdate() {
    switch (myHintState) {
    case HintState::INACTIVE: break;
    case HintState::SLEEP:
        if (Elapsed(initialSleepTime)) StartRunning();
        break;
    case HintState::WAITING:
        if (Elapsed(timeToStart)) StartHint();
        break;
    case HintState::GOTOHINT: GoToHint(); break;
    case HintState::STAYINGATHINT:
        if (Elapsed(timeAtHintPos)) StartLeaving();
        break;
    case HintState::LEAVEHINT: LeaveHint(); break;
    }
}

void HintManagerFirefly::StartHint() {
    IHint* target = ChooseHintTarget(manualHints);
    if (!target) {
        ResetHint();
        return;
    }
    // A handle rather than the pointer, because the target may be destroyed during the flight.
    currentHint = MakeHintHandle(target);
    myHintState = HintState::GOTOHINT;
}

void HintManagerFirefly::GoToHint() {
    IHint* target = currentHint.Get();
    // Looked up afresh each frame, so the flight follows a moving target and breaks off once it
    // stops hinting.
    Platform::Transform* goal = target && target->IsHinting() ? target->HintTransform() : nullptr;
    if (!goal) {
        // The target was finished or vanished on the way.
        StartLeaving();
        return;
    }
    if (MoveTowards(goal->Position(), 1.0f)) {
        // From here on the target no longer matters: the hover lasts timeAtHintPos even if the
        // spot is finished meanwhile.
        currentHint = nullptr;
        // Without a fresh start time, Elapsed would count from the start of WAITING and cut the
        // hover short.
        stateStartTime = Now();
        myHintState = HintState::STAYINGATHINT;
    }
}

void HintManagerFirefly::StartLeaving() {
    currentHiddenPos = GetRandomHiddenPos();
    myHintState = HintState::LEAVEHINT;
}

void HintManagerFirefly::LeaveHint() {
    if (MoveTowards(currentHiddenPos, 1.0f)) StartRunning();
}

bool HintManagerFirefly::MoveTowards(Platform::Vec3 goalPos, float speedModifier) {
    Platform::GameObject* mover = hintObject.Get();
    if (!mover) return true; // nothing to fly: every flight is over at once
    Platform::Transform& t = mover->GetTransform();
    const Platform::Vec3 position = t.Position();
    const Platform::Vec2 d = goalPos.XY() - position.XY();
    SwitchSprites(d.x >= 0.0f);
    const float step = hintMoveSpeed * GetEngine().GetTime().DeltaSeconds() * speedModifier;
    // Arrival is judged in x and y only, then the goal's full position is taken over. At speed 3 a
    // 0.02 s frame steps 0.06, so a goal 0.05 away is reached and one 0.1 away is not.
    if (d.SqrLength() > step * step) {
        t.SetPosition(Platform::Vec3::MoveTowards(position, goalPos, step));
        return false;
    }
    t.SetPosition(goalPos);
    return true;
}

void HintManagerFirefly::SwitchSprites(bool isPositiveScale) {
    for (const auto& handle : switchSprites) {
        if (Platform::SpriteRenderer* sprite = handle.Get()) sprite->SetFlipX(!isPositiveScale);
    }
}

Platform::Vec3 HintManagerFirefly::GetRandomHiddenPos() {
    Platform::Random& random = GetEngine().GetRandom();
    Platform::Vec2 p;
    // A point inside the unit circle, away from its centre so that it has a direction.
    do {
        // Points outside the circle are drawn again; keeping them would favour the diagonals.
        p = Platform::Vec2(random.Range(-1.0f, 1.0f), random.Range(-1.0f, 1.0f));
    } while (p.SqrLength() > 1.0f || p.SqrLength() < 1e-6f);
    // Only the direction is kept: (0.3, 0.4) becomes (0.6, 0.8), which at the default radius of 14
    // gives (8.4, 11.2, 0).
    p = p.Normalized();
    return Platform::Vec3(p.x, p.y, 0.0f) * disappearSaveRadius;
}

} // namespace Tovanel::ILVO
