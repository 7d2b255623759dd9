/*
 * Checks the Animator against a small controller held in JSON text, and checks the parser that
 * builds such controllers. The text goes through ParseContentJson and AnimatorController::Parse,
 * which collect problems in a ContentReport. The controller is then given to an Animator on a game
 * object, and engine steps carry its clips into the sprite's colour and the object's transform.
 * Triggers are set between steps and take effect in the next one.
 */
#include "platform/render/Animator.h"

#include "platform/content/ContentJson.h"
#include "platform/engine/Engine.h"
#include "platform/render/SpriteRenderer.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>

namespace Platform {
namespace {

// A third of the 0.3 s fade-in and half of the 0.2 s fade-out, so the pose after a step is a
// simple fraction.
constexpr float kFrame = 0.1f;

// A cover that fades in on "FadeIn" (0.3 s, then rests in Shown) and out on "FadeOut".
const char* kCover = R"({
  "defaultState": "Hidden",
  "states": [
    {"name": "Hidden", "clip": "hidden"},
    {"name": "FadeIn", "clip": "fadeIn", "next": "Shown"},
    {"name": "Shown", "clip": null},
    {"name": "FadeOut", "clip": "fadeOut", "next": "Hidden"}
  ],
  "transitions": [
    {"from": "*", "to": "FadeIn", "trigger": "FadeIn"},
    {"from": "Shown", "to": "FadeOut", "trigger": "FadeOut"}
  ],
  "clips": {
    "hidden": {"tracks": [{"property": "alpha", "keys": [[0, 0]]}]},
    "fadeIn": {"tracks": [{"property": "alpha", "keys": [[0, 0], [0.3, 1]]},
                          {"property": "position", "keys": [[0, [0, 0]], [0.3, [0, 3]]]}]},
    "fadeOut": {"tracks": [{"property": "alpha", "keys": [[0, 1], [0.2, 0]]}]}
  }
})";

TEST(AnimatorTest, TriggersMoveThroughStatesOverFrames) {
    ContentReport report;
    auto controller =
        AnimatorController::Parse(ParseContentJson(kCover, "cover.json", report).value(), "cover.json", report);
    ASSERT_TRUE(controller) << report.Text();
    Engine engine;
    GameObject& o = engine.CreateGameObject("Cover");
    auto& sprite = o.AddComponent<SpriteRenderer>();
    auto& animator = o.AddComponent<Animator>();
    animator.SetController(controller);
    engine.Step(kFrame);
    EXPECT_EQ(animator.CurrentStateName(), "Hidden");
    EXPECT_FLOAT_EQ(sprite.GetColor().a, 0.0f);

    animator.SetTrigger("FadeOut"); // not from Hidden: stays set, nothing happens
    engine.Step(kFrame);
    EXPECT_EQ(animator.CurrentStateName(), "Hidden");
    // The unused trigger would otherwise still be set when Shown is reached, and could start the
    // fade-out there.
    animator.ResetTrigger("FadeOut");

    animator.SetTrigger("FadeIn");
    engine.Step(kFrame);
    EXPECT_EQ(animator.CurrentStateName(), "FadeIn");
    EXPECT_FALSE(animator.IsTriggerSet("FadeIn")) << "a transition uses its trigger up";
    // The step that entered FadeIn left the clip at its start. This one moves it to 0.1 s, so
    // alpha is 0.1 / 0.3 = 1/3 and y is 3 * 1/3 = 1.
    engine.Step(kFrame);
    EXPECT_NEAR(sprite.GetColor().a, 1.0f / 3.0f, 1e-4f);
    EXPECT_NEAR(o.GetTransform().LocalPosition().y, 1.0f, 1e-4f);
    // Two more steps bring the clip to 0.3 s, its last key, where "next" leads on to Shown. Shown
    // has a null clip, so nothing overwrites the alpha of 1.
    engine.Step(kFrame);
    engine.Step(kFrame);
    EXPECT_EQ(animator.CurrentStateName(), "Shown") << "the clip ended and handed over";
    EXPECT_FLOAT_EQ(sprite.GetColor().a, 1.0f) << "the last pose stays";

    animator.SetTrigger("FadeOut");
    engine.Step(kFrame);
    EXPECT_EQ(animator.CurrentStateName(), "FadeOut");
    engine.GetTime().SetTimeScale(0.0f);
    // Ten frames would be 1 s of game time, five times the clip's length, if the scale of 0 did
    // not hold it back.
    for (int i = 0; i < 10; ++i) engine.Step(kFrame);
    EXPECT_EQ(animator.CurrentStateName(), "FadeOut") << "game time is paused";
    engine.GetTime().SetTimeScale(1.0f);
    // Two steps cover the 0.2 s clip and the third leaves room for the handover to Hidden, whose
    // own clip holds alpha at 0.
    for (int i = 0; i < 3; ++i) engine.Step(kFrame);
    EXPECT_EQ(animator.CurrentStateName(), "Hidden");
    EXPECT_FLOAT_EQ(sprite.GetColor().a, 0.0f);
}

TEST(AnimatorTest, UnknownTriggerIsLoggedAndIgnored) {
    ContentReport report;
    auto controller =
        AnimatorController::Parse(ParseContentJson(kCover, "cover.json", report).value(), "cover.json", report);
    ASSERT_TRUE(controller);
    Engine engine;
    auto& animator = engine.CreateGameObject("Cover").AddComponent<Animator>();
    animator.SetController(controller);
    // Has to exist before SetTrigger, whose warning it is to catch.
    IlvoTest::LogCapture log;
    animator.SetTrigger("FadeInn");
    EXPECT_FALSE(animator.IsTriggerSet("FadeInn"));
    EXPECT_TRUE(log.Contains("no trigger \"FadeInn\"", LogType::Warning));
}

TEST(AnimatorTest, ControllerErrorsNameTheirPlace) {
    // Well-formed JSON, so value() holds and the faults are left to the controller parser. One
    // Parse has to report all five, from states, transitions and clips, rather than stop at the
    // first.
    const char* broken = R"({
      "states": [{"name": "A", "clip": "missing"}, {"name": "B", "next": "C"}],
      "transitions": [{"from": "A", "to": "Z", "trigger": "Go"}],
      "clips": {"c": {"tracks": [{"property": "wobble", "keys": [[0, 1]]},
                                 {"property": "alpha", "keys": [[1, 0], [0.5, 1]]}]}}
    })";
    ContentReport report;
    EXPECT_EQ(AnimatorController::Parse(ParseContentJson(broken, "anim.json", report).value(), "anim.json", report),
              nullptr);
    const std::string text = report.Text();
    // File name, JSON path and reason. The path /keys/1/0 is the time of the second key, 0.5,
    // which follows a key at 1. For "wobble" only the place is checked, not the wording.
    for (const char* expected :
         {"anim.json: /states/0/clip: unknown clip \"missing\"", "anim.json: /states/1/next: unknown state \"C\"",
          "anim.json: /transitions/0/to: unknown state \"Z\"", "anim.json: /clips/c/tracks/0/property:",
          "anim.json: /clips/c/tracks/1/keys/1/0: key times must not decrease"}) {
        EXPECT_NE(text.find(expected), std::string::npos) << expected << "\nin:\n" << text;
    }
}

} // namespace
} // namespace Platform
