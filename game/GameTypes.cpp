/*
 * Makes the game's classes known to the engine and the framework, so that neither has to name a
 * game class in its own code. RegisterGameTypes is the one entry point: it registers the
 * framework's types, then the game's enums, assets and components under text names, and last
 * stores the service factories in the shared GameExtensions object. The first two kinds of step
 * take effect at once, while a factory is merely kept and does its work when it is called later. A
 * static inside the entry point makes repeated calls harmless.
 */
#include "game/GameTypes.h"

#include "game/audio/MusicBundleAddress.h"
#include "game/audio/MusicManager.h"
#include "game/audio/PlayRandomSound.h"
#include "game/audio/SoundEffects.h"
#include "game/comfort/ComfortSettings.h"
#include "game/dressing/AlwaysAlign.h"
#include "game/dressing/AspectManager.h"
#include "game/dressing/CameraAspectController.h"
#include "game/dressing/CanvasAspectController.h"
#include "game/dressing/DampMover.h"
#include "game/dressing/LineRendererAligner.h"
#include "game/dressing/ParallaxManager.h"
#include "game/dressing/ParticleManager.h"
#include "game/dressing/ParticlePalette.h"
#include "game/dressing/RandomAnimator.h"
#include "game/dressing/Rotator.h"
#include "game/dressing/SelfWorkingObject.h"
#include "game/dressing/SpriteFader.h"
#include "game/dressing/TransformAspectController.h"
#include "game/hints/HintManager.h"
#include "game/hints/HintManagerFirefly.h"
#include "game/hints/HintOrbit.h"
#include "game/hints/HintParticle.h"
#include "game/hints/HintPointer.h"
#include "game/input/InputManager.h"
#include "game/levels/AllLevelsObject.h"
#include "game/levels/LevelContainer.h"
#include "game/levels/SearchForLevelContainer.h"
#include "game/progress/Cheats.h"
#include "game/progress/NotificationManager.h"
#include "game/progress/SaveLoadManager.h"
#include "game/puzzle/CardWish.h"
#include "game/puzzle/ExternalObjectListener.h"
#include "game/puzzle/GoalObjectView.h"
#include "game/puzzle/GoalSpotRing.h"
#include "game/puzzle/LevelManager.h"
#include "game/puzzle/QuestObjectView.h"
#include "game/screens/CardButtonUI.h"
#include "game/screens/CardCollectionDragIn.h"
#include "game/screens/CardTurningUI.h"
#include "game/screens/CreditsArtistList.h"
#include "game/screens/Debugger.h"
#include "game/screens/DebuggerToggle.h"
#include "game/screens/EndOfGameScreen.h"
#include "game/screens/HandMirror.h"
#include "game/screens/ImageFader.h"
#include "game/screens/LevelClearedScreen.h"
#include "game/screens/LevelScreen.h"
#include "game/screens/LevelSelectionScreen.h"
#include "game/screens/LoadingScreen.h"
#include "game/screens/MainMenuScreen.h"
#include "game/screens/PanelShowMotion.h"
#include "game/screens/PointerDownButton.h"
#include "game/screens/SaveProblemNotice.h"
#include "game/screens/ShowTutorial.h"
#include "game/screens/SplashScreen.h"
#include "game/screens/StoryScreen.h"
#include "game/screens/TutorialUI.h"

#include "framework/FrameworkTypes.h"
#include "framework/core/GameExtensions.h"
#include "framework/core/GameManagerView.h"
#include "framework/core/PrefabManager.h"

#include "platform/content/Registration.h"
#include "platform/services/Log.h"

#include <memory>

namespace Tovanel::ILVO {
namespace {

// The picture the aspect manager keeps on every screen.
constexpr float kTargetWidthRatio = 9.0f;
// Handed to AspectManager as two separate floats, width first, and swapping them would still
// compile. 9 to 16 is an upright picture, 9 / 16 = 0.5625 as wide as it is high: a width of 1080
// goes with a height of 1920.
constexpr float kTargetHeightRatio = 16.0f;

// Pairs each enumerator with its spelling by hand, since C++ cannot list an enum's names itself.
// An enumerator added to one of these enums has no name here until its pair is added too. The
// string is independent of the C++ name: renaming DRAG_ON_LINE in the class leaves the text
// "DRAG_ON_LINE" as it is, so content that uses the text is not affected by such a rename.
void RegisterEnums() {
    Platform::EnumRegistration<QuestObjectView::Type>("QuestObjectView.Type",
                                                      {{"ROTATION", QuestObjectView::Type::ROTATION},
                                                       {"DRAG_N_DROP", QuestObjectView::Type::DRAG_N_DROP},
                                                       {"DRAG_ON_LINE", QuestObjectView::Type::DRAG_ON_LINE},
                                                       {"MEETING", QuestObjectView::Type::MEETING},
                                                       {"CARD_DROP", QuestObjectView::Type::CARD_DROP},
                                                       {"BUTTON", QuestObjectView::Type::BUTTON}});
    // This enum and the one above are both called Type, so the owner's name in front is what tells
    // the two registrations apart.
    Platform::EnumRegistration<ExternalObjectListener::Type>(
        "ExternalObjectListener.Type", {{"OBJECT_WIN", ExternalObjectListener::Type::OBJECT_WIN},
                                        {"GROUP_WIN", ExternalObjectListener::Type::GROUP_WIN},
                                        {"LEVEL_WIN", ExternalObjectListener::Type::LEVEL_WIN},
                                        {"OBJECT_CHANGE", ExternalObjectListener::Type::OBJECT_CHANGE}});
    Platform::EnumRegistration<HintPointer::HintingMode>("HintPointer.HintingMode",
                                                         {{"MIXED", HintPointer::HintingMode::MIXED},
                                                          {"PRIORITY", HintPointer::HintingMode::PRIORITY},
                                                          {"LAST", HintPointer::HintingMode::LAST}});
    // Declared outside any class, so there is no owner to put before the name.
    Platform::EnumRegistration<RotatorType>("RotatorType",
                                            {{"CONSTANT", RotatorType::CONSTANT}, {"RANDOM", RotatorType::RANDOM}});
    // Nested in SpriteFader, yet registered without the owner's name, unlike the other nested
    // enums here. The string to use is "FadeState", not "SpriteFader.FadeState", and another enum
    // of that name would need a different string to be told apart.
    Platform::EnumRegistration<SpriteFader::FadeState>(
        "FadeState", {{"NONE", SpriteFader::FadeState::NONE},
                      {"FADING", SpriteFader::FadeState::FADING},
                      {"FINISHED_FADING", SpriteFader::FadeState::FINISHED_FADING},
                      {"APPEARING", SpriteFader::FadeState::APPEARING},
                      {"FINISHED_APPEARING", SpriteFader::FadeState::FINISHED_APPEARING}});
    Platform::EnumRegistration<ShowTutorial::ShowInState>("ShowTutorial.ShowInState",
                                                          {{"ALL", ShowTutorial::ShowInState::ALL},
                                                           {"STORY", ShowTutorial::ShowInState::STORY},
                                                           {"GAME", ShowTutorial::ShowInState::GAME}});
}

// Level data held as assets rather than as components on a scene object. SearchForLevelContainer,
// although it belongs to the same folder, is a component and is registered with those below.
void RegisterAssets() {
    Platform::AssetRegistration<LevelContainer>("LevelContainer");
    Platform::AssetRegistration<AllLevelsObject>("AllLevelsObject");
}

// Each statement builds a temporary that is gone at the semicolon, so what it registers has to
// outlive it elsewhere. A new component needs its header included above and a line here. The word
// Manager in a name decides nothing: HintManager and ParallaxManager are components in this list,
// whereas InputManager, ParticleManager, MusicManager and AspectManager are created by the
// factories further down.
void RegisterComponents() {
    // Levels and their pieces
    Platform::ComponentRegistration<SearchForLevelContainer>("SearchForLevelContainer");
    Platform::ComponentRegistration<QuestObjectView>("QuestObjectView");
    Platform::ComponentRegistration<GoalObjectView>("GoalObjectView");
    Platform::ComponentRegistration<GoalSpotRing>("GoalSpotRing");
    Platform::ComponentRegistration<CardWish>("CardWish");
    Platform::ComponentRegistration<ExternalObjectListener>("ExternalObjectListener");
    // Hints
    Platform::ComponentRegistration<HintManager>("HintManager");
    Platform::ComponentRegistration<HintManagerFirefly>("HintManagerFirefly");
    Platform::ComponentRegistration<HintPointer>("HintPointer");
    Platform::ComponentRegistration<HintOrbit>("HintOrbit");
    Platform::ComponentRegistration<HintParticle>("HintParticle");
    // Scene dressing
    Platform::ComponentRegistration<ParallaxManager>("ParallaxManager");
    Platform::ComponentRegistration<ParticlePalette>("ParticlePalette");
    Platform::ComponentRegistration<SpriteFader>("SpriteFader");
    Platform::ComponentRegistration<Rotator>("Rotator");
    Platform::ComponentRegistration<SelfWorkingObject>("SelfWorkingObject");
    Platform::ComponentRegistration<DampMover>("DampMover");
    Platform::ComponentRegistration<AlwaysAlign>("AlwaysAlign");
    Platform::ComponentRegistration<LineRendererAligner>("LineRendererAligner");
    Platform::ComponentRegistration<RandomAnimator>("RandomAnimator");
    Platform::ComponentRegistration<CameraAspectController>("CameraAspectController");
    Platform::ComponentRegistration<CanvasAspectController>("CanvasAspectController");
    Platform::ComponentRegistration<TransformAspectController>("TransformAspectController");
    // Sound
    Platform::ComponentRegistration<PlayRandomSound>("PlayRandomSound");
    Platform::ComponentRegistration<SoundEffects>("SoundEffects");
    // Screens
    Platform::ComponentRegistration<SplashScreen>("SplashScreen");
    Platform::ComponentRegistration<LoadingScreen>("LoadingScreen");
    Platform::ComponentRegistration<MainMenuScreen>("MainMenuScreen");
    // The class lives in the nested UI namespace, but the registered name leaves that out, as it
    // does for CardButtonUI. Moving a class between namespaces therefore changes only the template
    // argument.
    Platform::ComponentRegistration<UI::LevelSelectionScreen>("LevelSelectionScreen");
    Platform::ComponentRegistration<UI::CardButtonUI>("CardButtonUI");
    Platform::ComponentRegistration<StoryScreen>("StoryScreen");
    Platform::ComponentRegistration<LevelScreen>("LevelScreen");
    Platform::ComponentRegistration<LevelClearedScreen>("LevelClearedScreen");
    Platform::ComponentRegistration<EndOfGameScreen>("EndOfGameScreen");
    Platform::ComponentRegistration<CreditsArtistList>("CreditsArtistList");
    Platform::ComponentRegistration<CardCollectionDragIn>("CardCollectionDragIn");
    Platform::ComponentRegistration<CardTurningUI>("CardTurningUI");
    Platform::ComponentRegistration<ShowTutorial>("ShowTutorial");
    Platform::ComponentRegistration<TutorialUI>("TutorialUI");
    Platform::ComponentRegistration<PanelShowMotion>("PanelShowMotion");
    Platform::ComponentRegistration<ImageFader>("ImageFader");
    Platform::ComponentRegistration<PointerDownButton>("PointerDownButton");
    Platform::ComponentRegistration<HandMirror>("HandMirror");
    // Developer aids
    Platform::ComponentRegistration<Cheats>("Cheats");
    Platform::ComponentRegistration<Debugger>("Debugger");
    Platform::ComponentRegistration<DebuggerToggle>("DebuggerToggle");
    Platform::ComponentRegistration<SaveProblemNotice>("SaveProblemNotice");
}

// In the order the game manager creates the services.
void InstallServiceFactories() {
    // Taken by reference, because assignments to a copy would be lost when the function returns.
    // The lambdas capture nothing, so they stay valid afterwards, and anything they need arrives
    // as an argument or is looked up during the call.
    Framework::GameExtensions& ext = Framework::GameExtensions::Instance();
    // First at start-up; the manager loads the file at once.
    ext.saveLoadManager = [](Framework::GameManagerView&) -> std::shared_ptr<Framework::IProgressStore> {
        return std::make_shared<SaveLoadManager>();
    };
    // (the localization manager is the framework's own)
    ext.inputManager = [](Framework::GameManagerView&) -> std::shared_ptr<Framework::GameService> {
        return std::make_shared<InputManager>();
    };
    ext.particleManager = [](Framework::GameManagerView&) -> std::shared_ptr<Framework::GameService> {
        return std::make_shared<ParticleManager>();
    };
    ext.musicManager = [](Framework::GameManagerView& manager) -> std::shared_ptr<Framework::ILevelMusic> {
        // Looked up when the music service is asked for, not when the factory is stored, so the
        // PrefabManager has to exist only by then.
        Framework::PrefabManager* registry = Framework::PrefabManager::Instance();
        if (!registry) {
            Platform::Log::Error("MusicManager: no PrefabManager, so no base music and no level music");
            // A null result means the game has no music service, so whoever calls this factory
            // must be ready for an empty pointer. The check also protects the two reads from the
            // registry below.
            return nullptr;
        }
        return std::make_shared<MusicManager>(registry->baseAudio, manager.GetTransform(),
                                              GameMusicBundleSource(registry->assetBundleURL));
    };
    // The screens' proportions and the player's text scale, before any screen is laid out.
    ext.aspectManager = [](Framework::GameManagerView& manager) -> std::shared_ptr<Framework::GameService> {
        // A side effect of asking for the aspect manager: the scale is applied on every call,
        // before the manager is constructed. Replacing this factory would drop the text scale as
        // well.
        ComfortSettings::ApplyTextScale();
        return std::make_shared<AspectManager>(manager.Model.targetResolution, kTargetWidthRatio, kTargetHeightRatio);
    };
    // Asked for last, when the translations are loaded.
    ext.requestNotification = [] { NotificationManager::RequestNotification(); };
    // One registry per level, made when a level's scene load begins.
    ext.levelManager = [] { return std::make_unique<LevelManager>(); };
}

} // namespace

// May be called from several places, such as the game's start and a test harness; the scene fuzzer
// calls it before it creates its Engine.
void RegisterGameTypes() {
    // The language runs a static's initializer once and makes other threads wait for it to finish,
    // so a second call finds everything registered. If a step throws, the static stays
    // uninitialized and the next call starts again from the first step. None of the steps may call
    // RegisterGameTypes itself, since re-entering the initializer is undefined.
    static const bool registered = [] {
        Framework::RegisterFrameworkTypes();
        RegisterEnums();
        RegisterAssets();
        RegisterComponents();
        // Only stores the factories and runs none of them, so no service, PrefabManager or game
        // manager is needed at this point.
        InstallServiceFactories();
        return true;
    }();
    (void)registered;
}

} // namespace Tovanel::ILVO
