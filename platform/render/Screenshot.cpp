/*
 * Saves the device's current pixels as a PNG at once, or passes a request to the frame renderer
 * for later.
 */
#include "platform/render/Screenshot.h"

#include "platform/engine/Engine.h"
#include "platform/render/FrameRenderer.h"
#include "platform/render/RenderDevice.h"

namespace Platform {

bool WriteScreenshot(RenderDevice& device, const std::filesystem::path& file, std::string& error) {
    std::string readError;
    auto image = device.ReadPixels(readError);
    if (!image) {
        error = file.string() + ": cannot read the frame (" + readError + ")";
        return false;
    }
    if (file.has_parent_path()) {
        std::error_code ec;
        // A failure here is not reported by itself; the result of SavePng decides what the caller
        // gets.
        std::filesystem::create_directories(file.parent_path(), ec);
    }
    return SavePng(*image, file, error);
}

void RequestScreenshot(Engine& engine, const std::filesystem::path& file) {
    engine.Service<FrameRenderer>().RequestScreenshot(file);
}

} // namespace Platform
