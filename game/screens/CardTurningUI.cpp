#include "game/screens/CardTurningUI.h"

#include "game/comfort/ComfortSettings.h"
#include "game/levels/LevelContainer.h"
#include "game/screens/LevelScreen.h"

#include "framework/core/GameManagerView.h"
#include "framework/localization/LocalizationManager.h"

#include "platform/content/Registration.h"
#include "platform/engine/Engine.h"
#include "platform/engine/MathF.h"

#include <algorithm>
#include <cmath>

namespace Tovanel::ILVO {
namespace {
using Framework::GameState;

// The card is at a side when its angles are that side's within this distance.
constexpr float kVectorTolerance = 0.00001f;

// Compares the raw angles, so 0 and 360 degrees count as different although they look the same.
// TurnCard therefore also ends on its progress value.
bool Near(Platform::Vec3 a, Platform::Vec3 b) {
    const Platform::Vec3 d = a - b;
    return std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z) < kVectorTolerance;
}

// 0 at both ends of a turn, 0.5 at mid-turn.
float PingPong(float t) { return 0.5f - std::fabs(t - 0.5f); }
} // namespace

void CardTurningUI::Describe(Platform::Fields<CardTurningUI>& f) {
    f.Base<Framework::UIScreen>()
        .Field("cardParent", &CardTurningUI::cardParent)
        .Field("cardSwitchButtons", &CardTurningUI::cardSwitchButtons)
        .Field("rotationSpeed", &CardTurningUI::rotationSpeed)
        .Field("rotationPingPong", &CardTurningUI::rotationPingPong)
        .Field("reassurePanels", &CardTurningUI::reassurePanels)
        .Field("artistNames", &CardTurningUI::artistNames)
        .Field("artistPlates", &CardTurningUI::artistPlates)
        .Method("ButtonTurnCard", &CardTurningUI::ButtonTurnCard)
        .Method("ButtonMenu", &CardTurningUI::ButtonMenu)
        .Method("ButtonMainMenu", &CardTurningUI::ButtonMainMenu);
}

// Without a manager or its state manager the answer is NONE, which matches none of the states
// tested in this class: OnEnable then shows the text side, and ButtonMenu asks for START_MENU.
GameState CardTurningUI::CurrentState() const {
    auto* manager = Framework::GameManagerView::Instance();
    return manager && manager->GameStateManager() ? manager->GameStateManager()->CurrentGameState() : GameState::NONE;
}

void CardTurningUI::Awake() {
    // TurnCard computes each frame's scale from this stored value. Starting from the card's
    // current scale instead would shrink it further with every frame.
    if (Platform::Transform* card = cardParent.Get()) cardParentStartScale = card->LocalScale();
    Framework::UIScreen::Awake();
}

void CardTurningUI::StateActivator(GameState newState) {
    if (newState == GameState::MAIN_PHASE || newState == GameState::STORY_SCREEN || newState == GameState::CREDITS) {
        if (!GetGameObject().IsActiveSelf()) {
            Activate();
        } else if (newState == GameState::MAIN_PHASE && !IsTurning()) {
            // Play started without a turn (the story's start control, a developer start): the
            // text side would cover the level and take its touches.
            SetCardTurn(false);
        }
    } else if (GetGameObject().IsActiveSelf()) {
        Deactivate();
    }
}

void CardTurningUI::OnEnable() {
    Framework::UIScreen::OnEnable();
    const GameState state = CurrentState();
    auto* manager = Framework::GameManagerView::Instance();
    const auto& level = manager ? manager->CurrentLevel() : nullptr;
    // A level numbered below 1 (the tutorial) is played without its story side.
    ActivateTurnButtons(state == GameState::CREDITS || (level && level->LevelIndex() >= 1));
    // Of the three states that open this screen, only STORY_SCREEN begins on the text side.
    SetCardTurn(!(state == GameState::MAIN_PHASE || state == GameState::CREDITS));
    // Cleared before the call below, which reads it, so a confirmation left open last time does
    // not reappear.
    showReassure = false;
    ActivateReassurePanels();
    SetArtistNames();
}

void CardTurningUI::OnDisable() {
    // A turn that ran on after the screen closed could still set MAIN_PHASE at its end.
    CheckAndStopCoroutine();
    Framework::UIScreen::OnDisable();
}

void CardTurningUI::ButtonTurnCard(bool showTextSide) { StartTurnCard(showTextSide); }

void CardTurningUI::StartTurnCard(bool showTextSide) {
    CheckAndStopCoroutine();
    const GameState state = CurrentState();
    if (showTextSide && state == GameState::STORY_SCREEN) return;
    if (!showTextSide && state == GameState::MAIN_PHASE) return;
    turnCoroutine = StartRoutine(TurnCard(showTextSide));
}

Platform::Routine CardTurningUI::TurnCard(bool showTextSide) {
    Platform::Transform* card = cardParent.Get();
    if (!card) co_return;
    const Platform::Vec3 goal = showTextSide ? kTextSide : kPictureSide;
    if (showTextSide && CurrentState() != GameState::CREDITS) SetState(GameState::STORY_SCREEN);
    const Platform::Vec3 start = card->LocalEulerAngles();
    float t = 0.0f;
    while (true) {
        card = cardParent.Get();
        if (!card) co_return;
        // t reaching 1 has put the card on the goal; the angles read back from the rotation may
        // miss it by a rounding step.
        if (Near(card->LocalEulerAngles(), goal) || t >= 1.0f) {
            if (!showTextSide && CurrentState() != GameState::CREDITS) SetState(GameState::MAIN_PHASE);
            turnCoroutine = {};
            co_return;
        }
        // With less motion asked for, the turn is four times as quick and the card does not dip.
        const bool reduced = ComfortSettings::ReduceMotion();
        const float speed = reduced ? rotationSpeed * kReducedMotionSpeedUp : rotationSpeed;
        t = std::clamp(t + speed * GetEngine().GetTime().DeltaSeconds(), 0.0f, 1.0f);
        card->SetLocalEulerAngles(start + (goal - start) * t);
        card->SetLocalScale(reduced ? cardParentStartScale
                                    : cardParentStartScale / (PingPong(t) * rotationPingPong + 1.0f));
        co_await Platform::EndOfFrame{};
    }
}

void CardTurningUI::CheckAndStopCoroutine() {
    if (turnCoroutine.IsRunning()) StopRoutine(turnCoroutine);
    turnCoroutine = {};
}

void CardTurningUI::SetCardTurn(bool showTextSide) {
    if (Platform::Transform* card = cardParent.Get())
        card->SetLocalEulerAngles(showTextSide ? kTextSide : kPictureSide);
}

void CardTurningUI::ButtonMenu() {
    // The flag flips in every state, but the panels follow it only in a level. On the way to the
    // start menu it may stay set until OnEnable clears it.
    showReassure = !showReassure;
    const GameState state = CurrentState();
    if (state == GameState::MAIN_PHASE || state == GameState::STORY_SCREEN) {
        ActivateReassurePanels();
    } else {
        SetState(GameState::START_MENU);
    }
}

void CardTurningUI::ButtonMainMenu() { SetState(GameState::START_MENU); }

bool CardTurningUI::ButtonBack() {
    // An open card strip is the nearer step back: the in-level screen closes it first.
    if (!showReassure) {
        for (const LevelScreen* screen : GetEngine().FindObjectsOfType<LevelScreen>()) {
            if (screen->IsActiveAndEnabled() && screen->IsCollectionShown()) return false;
        }
    }
    ButtonMenu();
    return true;
}

void CardTurningUI::ActivateTurnButtons(bool isActivating) {
    for (auto& button : cardSwitchButtons) {
        if (Platform::GameObject* o = button.Get()) o->SetActive(isActivating);
    }
}

void CardTurningUI::ActivateReassurePanels() {
    for (auto& panel : reassurePanels) {
        if (Platform::GameObject* o = panel.Get()) o->SetActive(showReassure);
    }
}

void CardTurningUI::SetArtistNames() {
    auto* manager = Framework::GameManagerView::Instance();
    // With no LevelContainer the name is empty, which blanks the texts and hides the plates, so an
    // earlier level's artist does not linger.
    const LevelContainer* level = manager ? LevelContainer::From(manager->CurrentLevel()) : nullptr;
    const std::string artist = level ? level->artistName : std::string();
    const auto bold = Framework::LocalizationManager::CurrentFont(true);
    for (auto& name : artistNames) {
        Platform::Text* text = name.Get();
        if (!text) continue;
        // A name is no translation, so no localised text gives it a face: the current set's does.
        if (bold) text->SetFont(bold);
        text->SetText(artist);
    }
    for (auto& plate : artistPlates) {
        if (Platform::GameObject* o = plate.Get()) o->SetActive(!artist.empty());
    }
}

} // namespace Tovanel::ILVO
