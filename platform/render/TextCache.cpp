#include "platform/render/TextCache.h"

#include "platform/render/Font.h"
#include "platform/services/Log.h"

namespace Platform {

std::shared_ptr<const Image> TextCache::Rasterize(Font& font, int pixelSize, const std::string& text,
                                                  TextAlignment alignment, int wrapPixels) {
    Key key{font.Id(), pixelSize, static_cast<int>(alignment), wrapPixels, text};
    auto it = entries_.find(key);
    if (it != entries_.end()) {
        it->second.lastUsed = frame_;
        return it->second.image;
    }
    std::string error;
    std::shared_ptr<const Image> image = font.Render(pixelSize, text, alignment, wrapPixels, error);
    // A failure is cached too (as an empty entry) so the log gets one line, not one a frame.
    if (!image) Log::Error(error);
    entries_[key] = {image, frame_};
    return image;
}

void TextCache::EndFrame() {
    ++frame_;
    std::erase_if(entries_, [this](const auto& e) { return frame_ - e.second.lastUsed > kKeepFrames; });
}

} // namespace Platform
