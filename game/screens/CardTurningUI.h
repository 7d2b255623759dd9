#pragma once

#include "framework/core/UIScreen.h"

#include "platform/engine/Handle.h"
#include "platform/engine/Routine.h"
#include "platform/engine/Transform.h"
#include "platform/engine/Vec3.h"
#include "platform/ui/Text.h"

#include <vector>

namespace Tovanel::ILVO {

/// The level card with its text side (the story) and its picture side (the level). Turning it
/// about its y axis with a short animation is coupled to the game state: a turn to the picture
/// side ends in MAIN_PHASE, a turn to the text side starts with STORY_SCREEN; in CREDITS the card
/// turns freely. It also shows the artist of the level's artwork and a menu button that asks
/// for confirmation before leaving a level.
class CardTurningUI final : public Framework::UIScreen {
public:
    /// Local Euler angles of the card for its two sides.
    static constexpr Platform::Vec3 kTextSide{0.0f, 0.0f, 0.0f};
    static constexpr Platform::Vec3 kPictureSide{0.0f, 180.0f, 0.0f};

    /// The card: turned about its local y axis and scaled during a turn.
    Platform::Handle<Platform::Transform> cardParent;
    /// The turn buttons.
    std::vector<Platform::Handle<Platform::GameObject>> cardSwitchButtons;
    /// Turn progress per second (1: a turn takes one second).
    float rotationSpeed = 1.0f;
    /// How many times quicker the turn is when the player asked for less motion.
    static constexpr float kReducedMotionSpeedUp = 4.0f;
    /// How much the card shrinks at mid-turn (0.1: to 1/1.05 of its size).
    float rotationPingPong = 0.1f;
    /// The confirmation panels of the menu button.
    std::vector<Platform::Handle<Platform::GameObject>> reassurePanels;
    /// Texts that show the artist's name.
    std::vector<Platform::Handle<Platform::Text>> artistNames;
    /// What frames those texts ("Painted by" and its plate): shown only while there is a name.
    std::vector<Platform::Handle<Platform::GameObject>> artistPlates;

    void ButtonTurnCard(bool showTextSide);
    /// Stops a running turn and starts one to the side asked for, unless the state is already
    /// that side's (text side in STORY_SCREEN, picture side in MAIN_PHASE).
    void StartTurnCard(bool showTextSide);
    /// Opens or closes the confirmation panels in a level; elsewhere goes to the start menu.
    void ButtonMenu();
    /// Leaves for the start menu (the confirming button of the panels).
    void ButtonMainMenu();
    void ActivateTurnButtons(bool isActivating);
    /// Puts the card on one side at once.
    void SetCardTurn(bool showTextSide);
    void ActivateReassurePanels();
    void SetArtistNames();
    void CheckAndStopCoroutine();

    /// Escape closes open panels, else opens them (in a level) or leaves the credits; with the
    /// in-level card strip open it leaves Escape to the in-level screen.
    bool ButtonBack() override;

    [[nodiscard]] bool IsTurning() const { return turnCoroutine.IsRunning(); }
    [[nodiscard]] bool ShowReassure() const { return showReassure; }
    [[nodiscard]] Platform::Vec3 CardParentStartScale() const { return cardParentStartScale; }

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void StateActivator(Framework::GameState newState) override;

    static void Describe(Platform::Fields<CardTurningUI>& f);

private:
    Platform::Routine TurnCard(bool showTextSide);
    [[nodiscard]] Framework::GameState CurrentState() const;

    Platform::Vec3 cardParentStartScale = Platform::Vec3::One();
    Platform::RoutineHandle turnCoroutine;
    bool showReassure = false;
};

} // namespace Tovanel::ILVO
