/*
 * Makes the framework's enums, assets and components known to the platform under the names that
 * content uses, and supplies the factory for the localization manager. RegisterFrameworkTypes is
 * the way in: it has the platform register its own types first, then runs the four local steps,
 * once per process. The registrations are temporaries whose constructors do the work, so the
 * results live in shared registries and nothing is kept here. Level catalogues go through a loader
 * function instead of a name, because the framework knows them only by their interface.
 */
#include "framework/FrameworkTypes.h"

#include "framework/core/BackKeyRouter.h"
#include "framework/core/GameExtensions.h"
#include "framework/core/GameManagerView.h"
#include "framework/core/GameStateManagerController.h"
#include "framework/core/LevelCatalogue.h"
#include "framework/core/PrefabManager.h"
#include "framework/core/TimeMaster.h"
#include "framework/core/UIScreen.h"
#include "framework/localization/FontManager.h"
#include "framework/localization/FontSet.h"
#include "framework/localization/LocalizationManager.h"
#include "framework/localization/LocalizeMe.h"
#include "framework/localization/LocalizeTextMesh.h"
#include "framework/localization/LocalizeUIText.h"

#include "platform/PlatformTypes.h"
#include "platform/content/ContentDatabase.h"
#include "platform/content/Registration.h"

#include <memory>
#include <string>

namespace Tovanel::Framework {
namespace {

// A catalogue field accepts any data asset that is a level catalogue (the game's type).
std::shared_ptr<ILevelCatalogue> LoadLevelCatalogue(Platform::ContentDatabase& db, const std::string& path,
                                                    std::string& error) {
    // Used only when no asset comes back: its text then becomes the caller's error.
    Platform::ContentReport report;
    std::shared_ptr<Platform::DataAsset> asset = db.LoadDataAsset(path, report);
    if (!asset) {
        error = report.Text();
        return nullptr;
    }
    // The cast checks the asset's real type at run time, and the result shares ownership with the
    // loaded asset. An asset of another type gives null, and the error then names its path. On
    // success the error string is left untouched, so callers should judge by the pointer.
    auto catalogue = std::dynamic_pointer_cast<ILevelCatalogue>(asset);
    if (!catalogue) error = "asset " + path + " is not a level catalogue";
    return catalogue;
}

// Values are paired with names, so reordering the enumerators does not change what a name means. A
// new enumerator needs its own pair here before it can be found by name.
void RegisterEnums() {
    Platform::EnumRegistration<GameState>("GameState", {{"NONE", GameState::NONE},
                                                        {"START_MENU", GameState::START_MENU},
                                                        {"MAIN_PHASE", GameState::MAIN_PHASE},
                                                        {"PAUSE", GameState::PAUSE},
                                                        {"GAME_OVER", GameState::GAME_OVER},
                                                        {"GAME_WON", GameState::GAME_WON},
                                                        {"LEVEL_CLEARED", GameState::LEVEL_CLEARED},
                                                        {"STORY_SCREEN", GameState::STORY_SCREEN},
                                                        {"CREDITS", GameState::CREDITS},
                                                        {"LEVEL_SELECTION", GameState::LEVEL_SELECTION}});
    Platform::EnumRegistration<StateLoop>("StateLoop", {{"NONE", StateLoop::NONE},
                                                        {"PRE_STATE", StateLoop::PRE_STATE},
                                                        {"IN_STATE", StateLoop::IN_STATE},
                                                        {"POST_STATE", StateLoop::POST_STATE}});
    // The name carries the enclosing class, so another type's FontStyle could be registered beside
    // it.
    Platform::EnumRegistration<LocalizeMe::FontStyle>(
        "LocalizeMe.FontStyle", {{"REGULAR", LocalizeMe::FontStyle::REGULAR}, {"BOLD", LocalizeMe::FontStyle::BOLD}});
}

void RegisterAssets() {
    // The braces matter: with parentheses this statement would parse as the declaration of a
    // reference called LoadLevelCatalogue.
    Platform::AssetLoaderRegistration<ILevelCatalogue>{&LoadLevelCatalogue};
    Platform::AssetRegistration<FontSet>("FontSet");
    Platform::AssetRegistration<FontManager>("FontManager");
}

void RegisterComponents() {
    Platform::ComponentRegistration<GameManagerView>("GameManagerView");
    Platform::ComponentRegistration<PrefabManager>("PrefabManager");
    Platform::ComponentRegistration<TimeMaster>("TimeMaster");
    Platform::ComponentRegistration<UIScreen>("UIScreen");
    Platform::ComponentRegistration<BackKeyRouter>("BackKeyRouter");
    Platform::ComponentRegistration<LocalizeMe>("LocalizeMe");
    Platform::ComponentRegistration<LocalizeTextMesh>("LocalizeTextMesh");
    Platform::ComponentRegistration<LocalizeUIText>("LocalizeUIText");
}

void InstallServiceFactories() {
    // The game manager builds the one localization manager at its place in the start-up order.
    GameExtensions::Instance().localizationManager = [](GameManagerView&) -> std::shared_ptr<GameService> {
        // The font manager is fetched when the factory runs, not when it is installed. The caller
        // receives shared ownership of the new manager.
        return std::make_shared<LocalizationManager>(FontManager::FromRegistry());
    };
}

} // namespace

void RegisterFrameworkTypes() {
    // The initializer of a local static runs once, even when threads call together, and later
    // calls pass straight through. None of the steps may call RegisterFrameworkTypes again, since
    // re-entering the initialization is undefined.
    static const bool registered = [] {
        Platform::RegisterPlatformTypes();
        RegisterEnums();
        RegisterAssets();
        RegisterComponents();
        InstallServiceFactories();
        return true;
    }();
    (void)registered;
}

} // namespace Tovanel::Framework
