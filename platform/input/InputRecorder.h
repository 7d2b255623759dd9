#pragma once

#include "platform/input/Input.h"

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>

namespace Platform {

/// Writes the touches, left mouse button and keys of a session to a replay file as they come,
/// with their real timing: an event is written at the replay frame (1/60 s each, frame 1 at the
/// start) its moment falls in, so a session played at any frame rate replays at its own pace.
/// Positions are the screen's pixels ("reference" is the screen size at the start).
class InputRecorder final : public InputObserver {
public:
    static constexpr double kFramesPerSecond = 60.0;

    /// Creates (or empties) the file; false with the reason when it cannot be written.
    [[nodiscard]] bool Open(const std::filesystem::path& path, int screenWidthPx, int screenHeightPx,
                            std::string& error);
    /// Starts a frame that began `seconds` after the session's start.
    void BeginFrame(double seconds);
    /// Writes what is buffered (each frame ends with one).
    void Flush();
    [[nodiscard]] std::uint64_t EventsWritten() const { return written_; }

    void OnTouch(TouchAction action, std::int64_t deviceFinger, Vec2 positionPx) override;
    void OnMouseMotion(Vec2 positionPx) override;
    void OnMouseButton(MouseButton button, bool down, Vec2 positionPx) override;
    void OnKey(Key key) override;
    void OnText(std::string_view utf8) override;

private:
    void Line(const std::string& event);
    [[nodiscard]] static std::string Position(Vec2 p);

    std::ofstream out_;
    std::uint64_t frame_ = 1;
    std::uint64_t written_ = 0;
    std::map<std::int64_t, int> fingers_; // device finger -> the small number written
    bool leftHeld_ = false;
};

} // namespace Platform
