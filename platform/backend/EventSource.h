#pragma once

namespace Platform {

class Input;

/// Platform events of one frame turned into input state.
class EventSource {
public:
    virtual ~EventSource() = default;
    /// Starts the input frame and reports every pending event to input, for a drawable of the
    /// given size in pixels. Returns false once the platform asked the game to quit.
    virtual bool Poll(Input& input, int widthPx, int heightPx) = 0;
};

} // namespace Platform
