#pragma once

namespace Platform {

class Engine;

/// The size of the drawing surface in pixels (an engine service). The backend sets it every
/// frame; until then it is the reference portrait screen.
class Screen {
public:
    static constexpr int kReferenceWidth = 1080;
    static constexpr int kReferenceHeight = 1920;

    explicit Screen(Engine&) {}

    [[nodiscard]] int Width() const { return width_; }
    [[nodiscard]] int Height() const { return height_; }
    /// Sets the size (values below 1 are taken as 1).
    void SetSize(int width, int height) {
        width_ = width < 1 ? 1 : width;
        height_ = height < 1 ? 1 : height;
    }

private:
    int width_ = kReferenceWidth;
    int height_ = kReferenceHeight;
};

} // namespace Platform
