#include "app/LiveReload.h"

#include "framework/core/GameManagerView.h"
#include "framework/core/GameStateManagerView.h"
#include "framework/localization/CSVReader.h"
#include "framework/localization/LocalizationManager.h"

#include "app/SavedLevelRecord.h"
#include "platform/content/ContentDatabase.h"
#include "platform/content/Template.h"
#include "platform/engine/Engine.h"
#include "platform/engine/SceneManager.h"
#include "platform/render/Image.h"
#include "platform/services/Log.h"

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

namespace Tovanel::ILVO::App {
namespace {

using Framework::GameManagerView;
using Framework::GameState;
using Framework::StateLoop;

constexpr const char* kTable = "Localization.csv";

bool IsContentJson(const std::string& file) {
    return file.ends_with(".json") &&
           (file.starts_with("scenes/") || file.starts_with("templates/") || file.starts_with("assets/"));
}

bool Settled(GameManagerView& manager, GameState state) {
    const auto& machine = *manager.GameStateManager();
    return machine.CurrentGameState() == state && machine.State().CurrentStateLoop == StateLoop::IN_STATE;
}

// The picture of an SVG as the build makes it, written beside its place and moved there only once
// it decodes, so a broken drawing leaves the old picture. The converter is run without a shell.
bool ConvertSvg(const std::filesystem::path& svg, const std::filesystem::path& png, const std::string& zoom,
                std::string& error) {
    std::error_code ec;
    std::filesystem::create_directories(png.parent_path(), ec);
    const std::filesystem::path part = png.string() + ".part";
    std::vector<std::string> args{"rsvg-convert", "--format=png", "--zoom=" + zoom, "--output=" + part.string(),
                                  svg.string()};
    std::vector<char*> argv;
    argv.reserve(args.size() + 1);
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    if (posix_spawnp(&pid, "rsvg-convert", nullptr, nullptr, argv.data(), environ) != 0) {
        error = "rsvg-convert cannot be run";
        return false;
    }
    int status = 0;
    if (::waitpid(pid, &status, 0) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        std::filesystem::remove(part, ec);
        error = "rsvg-convert refused it";
        return false;
    }
    if (!Platform::LoadPng(part, error)) {
        std::filesystem::remove(part, ec);
        return false;
    }
    std::filesystem::rename(part, png, ec);
    if (ec) error = ec.message();
    return !ec;
}

} // namespace

bool LiveReload::Open(const std::filesystem::path& contentFolder, const std::filesystem::path& generatedFolder,
                      std::string& error) {
    content_ = contentFolder;
    generated_ = generatedFolder;
    return watcher_.Open(contentFolder, error);
}

void LiveReload::Frame() {
    EnterPlayWhenReady();
    GiveMenuPlaceWhenLoaded();
    for (const std::string& file : watcher_.Poll()) {
        if (file == kTable) {
            ReloadTable();
        } else if (IsContentJson(file)) {
            TakeSavedContent(file);
        } else if (file.starts_with("art/") && file.ends_with(".svg")) {
            ConvertArt(file);
        }
    }
}

// The file read as the checker reads it; its errors are logged. True when it has none.
bool LiveReload::Check(const std::string& file) {
    auto& db = engine_.Service<Platform::ContentDatabase>();
    db.ClearCache(); // what is in use stays alive; the next loads read the saved files
    Platform::ContentReport report;
    if (file.starts_with("scenes/")) {
        db.CheckScene(std::filesystem::path(file).stem().string(), report);
    } else if (file.starts_with("templates/")) {
        std::string error;
        if (!db.Load<Platform::Template>(file, error)) report.AddFormatted(error);
    } else {
        (void)db.LoadDataAsset(file, report);
    }
    for (const auto& e : report.Errors()) Platform::Log::Error(e);
    if (report.HasErrors()) Platform::Log::Warning("Live reload: " + file + " has errors; nothing changed");
    return !report.HasErrors();
}

void LiveReload::ReloadTable() {
    auto* localization = Framework::LocalizationManager::Current();
    if (!localization) return;
    // Every complaint of the reader is an error here: a damaged table would lose texts.
    bool damaged = false;
    const std::uint64_t listener =
        Platform::Log::AddListener([&damaged](const std::string&, const std::string&, Platform::LogType type) {
            if (type != Platform::LogType::Info) damaged = true;
        });
    Framework::CSVReader reader;
    const bool read = reader.LoadFromFile(content_ / kTable);
    Platform::Log::RemoveListener(listener);
    if (!read || damaged || !localization->ReplaceTable(reader)) {
        Platform::Log::Warning(std::string("Live reload: ") + kTable + " has errors; nothing changed");
        return;
    }
    ++reloads_;
    Platform::Log::Info(std::string("Live reload: ") + kTable);
}

void LiveReload::TakeSavedContent(const std::string& file) {
    if (!Check(file)) return;
    if (file.starts_with("assets/")) {
        // Read by Check into the cache; only a level record can be taken into the running game.
        Platform::ContentReport unused;
        auto saved = engine_.Service<Platform::ContentDatabase>().LoadDataAsset(file, unused);
        if (!saved || !TakeSavedLevelRecord(*saved)) {
            Platform::Log::Info("Live reload: " + file + " is read at the next start");
            return;
        }
    }
    Restart(file);
}

void LiveReload::ConvertArt(const std::string& file) {
    std::string png = file;
    png.replace(png.size() - 4, 4, ".png");
    std::vector<std::pair<std::filesystem::path, std::string>> outputs{{generated_ / png, "1"}};
    // A card picture also has its thumbnail, a quarter of its size.
    if (std::filesystem::path(file).stem() == "cardPreview") {
        std::string thumb = png;
        thumb.replace(thumb.size() - 4, 4, ".thumb.png");
        outputs.emplace_back(generated_ / thumb, "0.25");
    }
    for (const auto& [out, zoom] : outputs) {
        std::string error;
        if (!ConvertSvg(content_ / file, out, zoom, error)) {
            Platform::Log::Error("Live reload: " + file + " could not be converted: " + error + "; nothing changed");
            return;
        }
    }
    engine_.Service<Platform::ContentDatabase>().ClearCache();
    Restart(file);
}

void LiveReload::Restart(const std::string& file) {
    GameManagerView* manager = GameManagerView::Instance();
    const std::string& shownScene = engine_.Scenes().ActiveSceneName();
    const bool otherScene = file.starts_with("scenes/") && std::filesystem::path(file).stem() != shownScene;
    const GameState state =
        manager && manager->GameStateManager() ? manager->GameStateManager()->CurrentGameState() : GameState::NONE;
    const bool levelShown = manager && manager->CurrentLevel() && manager->LevelObject() &&
                            (state == GameState::MAIN_PHASE || state == GameState::STORY_SCREEN);
    const bool menuShown = (state == GameState::START_MENU || state == GameState::LEVEL_SELECTION) &&
                           shownScene == GameManagerView::kMainSceneName;
    if (otherScene || (!levelShown && !menuShown)) {
        Platform::Log::Info("Live reload: " + file + " is read when it is next used");
        return;
    }
    if (menuShown) {
        ReloadMenu(file);
        return;
    }
    backIntoPlay_ = state == GameState::MAIN_PHASE;
    ++reloads_;
    Platform::Log::Info("Live reload: " + file);
    manager->ExternalStartLevel(manager->CurrentLevel());
}

// The menu's scene is loaded again as it is when a level is left: the manager's own objects stay
// (the copy in the new scene removes itself), the state machine, language and music go on, and the
// screens take the shown state when they are created.
void LiveReload::ReloadMenu(const std::string& file) {
    Platform::Log::Info("Live reload: " + file);
    if (menuLoad_) return; // the load on its way reads the saved file too
    ++reloads_;
    menuPlace_ = MenuPlace::Take(engine_);
    menuLoad_ = engine_.Scenes().LoadScene(GameManagerView::kMainSceneName);
}

void LiveReload::GiveMenuPlaceWhenLoaded() {
    if (!menuLoad_ || !menuLoad_->done) return;
    if (menuLoad_->succeeded) menuPlace_.GiveTo(engine_);
    menuLoad_.reset();
}

void LiveReload::EnterPlayWhenReady() {
    if (!backIntoPlay_) return;
    GameManagerView* manager = GameManagerView::Instance();
    if (!manager) return;
    if (manager->LevelObject() && Settled(*manager, GameState::STORY_SCREEN)) {
        backIntoPlay_ = false;
        manager->GameStateManager()->StartStateChange(GameState::MAIN_PHASE);
    }
}

} // namespace Tovanel::ILVO::App
