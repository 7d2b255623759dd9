#pragma once

#include "platform/engine/Vec2.h"
#include "platform/engine/Vec3.h"
#include "platform/input/InputTypes.h"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Platform {

class Input;
class ReplayErrors;

/// Recorded input played back frame by frame. The file is plain text, one event per line:
///
///     # a comment; blank lines are ignored, and '#' starts a comment anywhere outside quotes
///     # fails-with: text                a header: "# <name>: <value>" before the first event
///     reference 1080 1920                 optional, before the first event (the default)
///     <frame> touch began|moved|ended|canceled <finger> <x> <y>
///     <frame> mouse down|up|move <x> <y>  the left button
///     <frame> key return|escape|backspace|f12|other
///     <frame> text "<characters>"         UTF-8, \" and \\ escaped; also counts as a key press
///     <frame> gyro <x> <y> <z>            radians per second; marks the gyroscope present and on
///
/// Frames count from 1 (the first frame the game runs). Positions are pixels of the reference
/// screen with the origin at the lower left, scaled to the actual screen when fed; a reference
/// equal to the actual screen size means plain pixels. Fingers are small numbers that must be
/// down (began) before they move or lift. Events of one frame are fed in file order. Header
/// lines say what a test of the replay expects; the replay itself ignores them.
class InputReplay {
public:
    /// The largest replay file read (an hour of constant dragging is about a tenth of it).
    static constexpr std::uintmax_t kMaxFileBytes = 64u << 20;

    static constexpr float kReferenceWidth = 1080.0f;
    static constexpr float kReferenceHeight = 1920.0f;

    /// Parses replay text; on any error gives nullopt and every problem as "name:line: what",
    /// one per line, in error.
    [[nodiscard]] static std::optional<InputReplay> Parse(std::string_view text, const std::string& name,
                                                          std::string& error);
    /// The last frame a replay may name (over 190 days at 60 frames a second), so that a run's
    /// length (the last frame plus a margin) is always a valid frame count.
    static constexpr std::uint64_t kMaxFrame = 1'000'000'000;

    /// Reads and parses a file (messages name the path).
    [[nodiscard]] static std::optional<InputReplay> Load(const std::filesystem::path& path, std::string& error);

    /// Feeds every event of the frames up to and including frame that has not been fed yet;
    /// call it right after Input::BeginFrame.
    void Feed(std::uint64_t frame, Input& input, int screenWidthPx, int screenHeightPx);

    [[nodiscard]] bool Finished() const { return next_ >= events_.size(); }
    /// The frame of the last event (0 for an empty replay).
    [[nodiscard]] std::uint64_t LastFrame() const { return events_.empty() ? 0 : events_.back().frame; }
    [[nodiscard]] std::size_t EventCount() const { return events_.size(); }
    /// The values of the header lines with this name, in file order.
    [[nodiscard]] std::vector<std::string> Headers(std::string_view name) const;

    /// One recorded event as read from its line.
    enum class Kind { Touch, Mouse, Key, Text, Gyro };
    enum class MouseAction { Down, Up, Move };
    struct Event {
        std::uint64_t frame = 0;
        int line = 0;
        Kind kind = Kind::Touch;
        TouchAction touch = TouchAction::Down;
        MouseAction mouse = MouseAction::Move;
        Key key = Key::Other;
        int finger = 0;
        Vec2 position;
        Vec3 rate;
        std::string text;
    };
    /// The events in the order they are fed.
    [[nodiscard]] const std::vector<Event>& Events() const { return events_; }

private:
    struct LineState;
    void ReadLine(std::string_view line, int lineNo, LineState& state, ReplayErrors& errors);
    void CheckFingers(ReplayErrors& errors) const;

    std::vector<Event> events_;
    std::vector<std::pair<std::string, std::string>> headers_;
    Vec2 reference_{kReferenceWidth, kReferenceHeight};
    std::size_t next_ = 0;
};

} // namespace Platform
