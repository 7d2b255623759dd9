#pragma once

#include "platform/services/FileWatcher.h"

#include <string>
#include <vector>

namespace Platform {
class Engine;
}

namespace Tovanel::ILVO::App {

/// What --watch does once a frame: every content file saved since the last frame is checked as
/// the content checker does, and only when it has no error does it take effect. A scene,
/// template or data asset starts the level being played again (straight into play when it was
/// in play); a saved SVG of content/art is converted to its PNG again (rsvg-convert, as the
/// build does) and the level restarted with the new picture; Localization.csv is read again and
/// every shown text re-translated. A file with
/// errors changes nothing: each error is logged (the on-screen log and stderr show it) and the
/// game goes on with what it had.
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
    /// Level restarts and text reloads made so far (tests).
    [[nodiscard]] int Reloads() const { return reloads_; }

private:
    [[nodiscard]] bool Check(const std::string& file);
    void ReloadTable();
    void RestartLevel(const std::string& file);
    void Restart(const std::string& file);
    void ConvertArt(const std::string& file);
    void EnterPlayWhenReady();

    Platform::Engine& engine_;
    Platform::FileWatcher watcher_;
    std::filesystem::path content_;
    std::filesystem::path generated_;
    bool backIntoPlay_ = false; // the restarted level goes on into play once its story is shown
    int reloads_ = 0;
};

} // namespace Tovanel::ILVO::App
