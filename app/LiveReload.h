#pragma once

#include "app/MenuPlace.h"
#include "platform/services/FileWatcher.h"

#include <memory>
#include <string>
#include <vector>

namespace Platform {
class Engine;
struct SceneLoadRequest;
} // namespace Platform

namespace Tovanel::ILVO::App {

/// What --watch does once a frame: every content file saved since the last frame is checked as
/// the content checker does, and only when it has no error does it take effect. A template, a
/// level record (taken into the record the game holds) or the scene on screen starts the level
/// being played again (straight into play when it was in play), or loads the menu's scene again
/// while the menu or the card collection shows (the screen, its open panels, the collection's
/// scroll and close-up stay); any other scene is read when it is next used, the level catalogue
/// and the font sets at the next start. A saved SVG of content/art is converted to its PNG again
/// (rsvg-convert, as the build does) and the level or menu reloaded with the new picture;
/// Localization.csv is read again and every shown text re-translated. A file with errors changes
/// nothing: each error is logged (the on-screen log and stderr show it) and the game goes on with
/// what it had.
class LiveReload {
public:
    explicit LiveReload(Platform::Engine& engine) : engine_(engine) {}

    /// Starts watching the content folder; pictures made from SVG art are written under
    /// `generatedFolder` (the build's generated files). False with the reason when the folder
    /// cannot be watched.
    [[nodiscard]] bool Open(const std::filesystem::path& contentFolder, const std::filesystem::path& generatedFolder,
                            std::string& error);
    /// Handles the files saved since the last call; call once a frame.
    void Frame();
    /// Level restarts, menu reloads and text reloads made so far (tests).
    [[nodiscard]] int Reloads() const { return reloads_; }

private:
    [[nodiscard]] bool Check(const std::string& file);
    void ReloadTable();
    void TakeSavedContent(const std::string& file);
    void Restart(const std::string& file);
    void ReloadMenu(const std::string& file);
    void GiveMenuPlaceWhenLoaded();
    void ConvertArt(const std::string& file);
    void EnterPlayWhenReady();

    Platform::Engine& engine_;
    Platform::FileWatcher watcher_;
    std::filesystem::path content_;
    std::filesystem::path generated_;
    bool backIntoPlay_ = false; // the restarted level goes on into play once its story is shown
    std::shared_ptr<const Platform::SceneLoadRequest> menuLoad_;
    MenuPlace menuPlace_; // taken as the menu's load was asked for
    int reloads_ = 0;
};

} // namespace Tovanel::ILVO::App
