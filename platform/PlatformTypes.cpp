/*
 * Lists the engine's enumerations, asset loaders and components and hands each to the registry
 * under the name or type by which content refers to it. RegisterPlatformTypes is the only entry
 * point: it runs the three private lists in turn, once per process. The lists hold no state of
 * their own; each statement builds a short-lived registration object whose constructor arguments
 * carry all the information. A new engine type that content should be able to name needs its
 * header included above and a line in the matching list.
 */
#include "platform/PlatformTypes.h"

#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioMixer.h"
#include "platform/audio/AudioSource.h"
#include "platform/content/ContentDatabase.h"
#include "platform/content/Registration.h"
#include "platform/content/Template.h"
#include "platform/physics/BoxCollider2D.h"
#include "platform/physics/CircleCollider2D.h"
#include "platform/physics/PolygonCollider2D.h"
#include "platform/render/Animator.h"
#include "platform/render/AnimatorController.h"
#include "platform/render/Camera.h"
#include "platform/render/Font.h"
#include "platform/render/LineRenderer.h"
#include "platform/render/Material.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/Sprite.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/render/TextMesh.h"
#include "platform/ui/AspectRatioFitter.h"
#include "platform/ui/BackFaceCulling.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasScaler.h"
#include "platform/ui/ContentSizeFitter.h"
#include "platform/ui/Dropdown.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/GridLayoutGroup.h"
#include "platform/ui/LayoutElement.h"
#include "platform/ui/LayoutGroup.h"
#include "platform/ui/PointerEventTrigger.h"
#include "platform/ui/RectMask.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/ScrollRect.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiImage.h"
#include "platform/ui/UiParticles.h"
#include "platform/ui/VerticalLayoutGroup.h"

namespace Platform {
namespace {

// Each entry pairs the text used in content with an enumerator. The text is a contract with
// existing content: an enumerator can be renamed in C++ while its string stays, but changing a
// string leaves content that still uses the old one without a match. A new enumerator cannot be
// named until its pair is added here, and the compiler does not point out a forgotten one.
void RegisterEnums() {
    EnumRegistration<SimulationSpace>("SimulationSpace",
                                      {{"Local", SimulationSpace::Local}, {"World", SimulationSpace::World}});
    // Separate from TextAnchor below: this one has three horizontal choices, while an anchor joins
    // a vertical and a horizontal place in one name.
    EnumRegistration<TextAlignment>(
        "TextAlignment",
        {{"Left", TextAlignment::Left}, {"Center", TextAlignment::Center}, {"Right", TextAlignment::Right}});
    // The names put the vertical part first, as in "UpperLeft", and the nine pairs cover every mix
    // of three heights and three sides.
    EnumRegistration<TextAnchor>("TextAnchor", {{"UpperLeft", TextAnchor::UpperLeft},
                                                {"UpperCenter", TextAnchor::UpperCenter},
                                                {"UpperRight", TextAnchor::UpperRight},
                                                {"MiddleLeft", TextAnchor::MiddleLeft},
                                                {"MiddleCenter", TextAnchor::MiddleCenter},
                                                {"MiddleRight", TextAnchor::MiddleRight},
                                                {"LowerLeft", TextAnchor::LowerLeft},
                                                {"LowerCenter", TextAnchor::LowerCenter},
                                                {"LowerRight", TextAnchor::LowerRight}});
    // For an enumeration nested in a class, the template argument carries the class but the
    // registered name does not, so the bare name has to be distinct from the others in this list.
    EnumRegistration<AspectRatioFitter::AspectMode>(
        "AspectMode", {{"None", AspectRatioFitter::AspectMode::None},
                       {"WidthControlsHeight", AspectRatioFitter::AspectMode::WidthControlsHeight},
                       {"HeightControlsWidth", AspectRatioFitter::AspectMode::HeightControlsWidth},
                       {"FitInParent", AspectRatioFitter::AspectMode::FitInParent},
                       {"EnvelopeParent", AspectRatioFitter::AspectMode::EnvelopeParent}});
    EnumRegistration<CanvasScaler::ScaleMode>("ScaleMode",
                                              {{"ConstantPixelSize", CanvasScaler::ScaleMode::ConstantPixelSize},
                                               {"ScaleWithScreenSize", CanvasScaler::ScaleMode::ScaleWithScreenSize}});
    EnumRegistration<CanvasScaler::ScreenMatchMode>(
        "ScreenMatchMode", {{"MatchWidthOrHeight", CanvasScaler::ScreenMatchMode::MatchWidthOrHeight},
                            {"Expand", CanvasScaler::ScreenMatchMode::Expand},
                            {"Shrink", CanvasScaler::ScreenMatchMode::Shrink}});
    EnumRegistration<ContentSizeFitter::FitMode>("FitMode",
                                                 {{"Unconstrained", ContentSizeFitter::FitMode::Unconstrained},
                                                  {"PreferredSize", ContentSizeFitter::FitMode::PreferredSize}});
    // Registered as "GridConstraint", not under its C++ name Constraint, which would say little
    // without the class in front of it.
    EnumRegistration<GridLayoutGroup::Constraint>("GridConstraint",
                                                  {{"Flexible", GridLayoutGroup::Constraint::Flexible},
                                                   {"FixedColumnCount", GridLayoutGroup::Constraint::FixedColumnCount},
                                                   {"FixedRowCount", GridLayoutGroup::Constraint::FixedRowCount}});
    // Here too the registered name adds the owner, "SliderDirection" for Slider::Direction. Code
    // that looks the type up by text has to use this longer form.
    EnumRegistration<Slider::Direction>("SliderDirection", {{"LeftToRight", Slider::Direction::LeftToRight},
                                                            {"RightToLeft", Slider::Direction::RightToLeft},
                                                            {"BottomToTop", Slider::Direction::BottomToTop},
                                                            {"TopToBottom", Slider::Direction::TopToBottom}});
    EnumRegistration<Text::FontStyle>("FontStyle", {{"Normal", Text::FontStyle::Normal},
                                                    {"Bold", Text::FontStyle::Bold},
                                                    {"Italic", Text::FontStyle::Italic},
                                                    {"BoldAndItalic", Text::FontStyle::BoldAndItalic}});
    EnumRegistration<Text::HorizontalOverflow>(
        "HorizontalOverflow",
        {{"Wrap", Text::HorizontalOverflow::Wrap}, {"Overflow", Text::HorizontalOverflow::Overflow}});
    // "Overflow" also appears in the horizontal list above. The two pairs belong to different
    // enumerations and give different enumerator types, so both registrations need their own
    // entry.
    EnumRegistration<Text::VerticalOverflow>("VerticalOverflow", {{"Truncate", Text::VerticalOverflow::Truncate},
                                                                  {"Overflow", Text::VerticalOverflow::Overflow}});
}

// Ties an asset type to the function that loads it. The key is the C++ type and no string is
// given, unlike in the other two lists. AudioClip::Load shows the shape of such a function: it
// takes the content database, a content path and an error string, and returns a shared pointer
// that is null, with the error set, when loading fails.
void RegisterAssetLoaders() {
    AssetLoaderRegistration<Template>{&Template::Load};
    AssetLoaderRegistration<Sprite>{&Sprite::Load};
    AssetLoaderRegistration<Material>{&Material::Load};
    AssetLoaderRegistration<Font>{&Font::Load};
    AssetLoaderRegistration<AnimatorController>{&AnimatorController::Load};
    AssetLoaderRegistration<AudioClip>{&AudioClip::Load};
    AssetLoaderRegistration<AudioMixer>{&AudioMixer::Load};
    // A mixer group is loaded by a function of AudioMixer, not by a Load of its own type, so the
    // template argument and the class of the function differ on this line alone.
    AssetLoaderRegistration<AudioMixerGroup>{&AudioMixer::LoadGroup};
}

// The string is the component's type name in content, and the template argument is the class
// behind it. As with the enumerations, a class may be renamed freely as long as its string is
// kept. Game components can register themselves beside their own code, as StoryStartStandIn does
// with a namespace-scope constant; the engine's are gathered in this function so that they are
// registered at a known moment, not during static initialization.
void RegisterComponents() {
    // Physics
    ComponentRegistration<BoxCollider2D>("BoxCollider2D");
    ComponentRegistration<CircleCollider2D>("CircleCollider2D");
    ComponentRegistration<PolygonCollider2D>("PolygonCollider2D");
    // Drawing
    ComponentRegistration<Camera>("Camera");
    ComponentRegistration<SpriteRenderer>("SpriteRenderer");
    ComponentRegistration<TextMesh>("TextMesh");
    ComponentRegistration<LineRenderer>("LineRenderer");
    ComponentRegistration<ParticleSystem>("ParticleSystem");
    ComponentRegistration<Animator>("Animator");
    // Sound
    ComponentRegistration<AudioSource>("AudioSource");
    // Widgets
    ComponentRegistration<RectTransform>("RectTransform");
    ComponentRegistration<Canvas>("Canvas");
    ComponentRegistration<CanvasScaler>("CanvasScaler");
    ComponentRegistration<EventSystem>("EventSystem");
    // The only component here whose registered name differs from its class: content says "Image"
    // for UiImage. Registering it as "UiImage" would break that link.
    ComponentRegistration<UiImage>("Image");
    ComponentRegistration<Text>("Text");
    ComponentRegistration<Button>("Button");
    ComponentRegistration<Slider>("Slider");
    ComponentRegistration<Dropdown>("Dropdown");
    ComponentRegistration<ScrollRect>("ScrollRect");
    ComponentRegistration<RectMask>("RectMask");
    ComponentRegistration<PointerEventTrigger>("PointerEventTrigger");
    ComponentRegistration<BackFaceCulling>("BackFaceCulling");
    ComponentRegistration<UiParticles>("UiParticles");
    ComponentRegistration<AspectRatioFitter>("AspectRatioFitter");
    ComponentRegistration<ContentSizeFitter>("ContentSizeFitter");
    ComponentRegistration<LayoutElement>("LayoutElement");
    ComponentRegistration<VerticalLayoutGroup>("VerticalLayoutGroup");
    ComponentRegistration<GridLayoutGroup>("GridLayoutGroup");
}

} // namespace

void RegisterPlatformTypes() {
    // A function-local constant, so that a second call (a test, a tool that also starts the game)
    // registers nothing twice.
    static const bool registered = [] {
        // The language runs this initializer once even when several threads arrive together; the
        // others wait until it has finished. If a registration throws, the constant counts as not
        // initialized and the next call runs all three lists from the start. None of the three may
        // call RegisterPlatformTypes itself, because re-entering the initializer of a local static
        // is undefined behaviour.
        RegisterEnums();
        RegisterAssetLoaders();
        RegisterComponents();
        // The value carries no meaning; it only gives the constant something to be initialized
        // with.
        return true;
    }();
    (void)registered;
}

} // namespace Platform
