#pragma once

#include <filesystem>
#include <string>

namespace Platform {

class Engine;
class RenderDevice;

/// Writes what the device has drawn this frame as a PNG (call before Present). False with a
/// message naming the file when the pixels cannot be read or the file cannot be written.
[[nodiscard]] bool WriteScreenshot(RenderDevice& device, const std::filesystem::path& file, std::string& error);

/// Asks the engine's frame renderer for a PNG of the next rendered frame (logged when written).
void RequestScreenshot(Engine& engine, const std::filesystem::path& file);

} // namespace Platform
