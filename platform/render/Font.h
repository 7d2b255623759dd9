#pragma once

#include "platform/render/DrawList.h"
#include "platform/render/Image.h"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

namespace Platform {

class ContentDatabase;
template <class T>
class Fields;

/// A TrueType/OpenType face (SDL2_ttf): a file, the face index inside it and a default raster
/// size in pixels. Sizes are opened on first use and kept while the font lives.
/// Content names a font either by its file ("fonts/x.ttf", face 0, size 48) or by a JSON
/// description {"file": "fonts/x.ttc", "face": 1, "size": 64}.
class Font {
public:
    static constexpr int kDefaultPixelSize = 48;

    ~Font();
    Font(const Font&) = delete;
    Font& operator=(const Font&) = delete;

    /// A font file, checked by its header: a TrueType or OpenType font, or a collection that
    /// holds that face. The face opens when a text first needs it. nullptr and a message naming
    /// the file when it is missing or no such font.
    [[nodiscard]] static std::shared_ptr<Font> Open(const std::filesystem::path& file, int faceIndex,
                                                    int defaultPixelSize, std::string& error);
    /// Loads a content font (a font file or its JSON description).
    [[nodiscard]] static std::shared_ptr<Font> Load(ContentDatabase& db, const std::string& path, std::string& error);

    [[nodiscard]] const std::filesystem::path& File() const { return file_; }
    [[nodiscard]] int FaceIndex() const { return faceIndex_; }
    [[nodiscard]] int DefaultPixelSize() const { return defaultPixelSize_; }
    /// Unique per font in this process (the text cache key).
    [[nodiscard]] std::uint64_t Id() const { return id_; }
    /// True when the face has a glyph of its own for the character (no fallback box).
    [[nodiscard]] bool HasGlyph(char32_t character);
    /// The distance between baselines at a raster size, in pixels (0 when the size fails).
    [[nodiscard]] int LineSkip(int pixelSize);
    /// Width and height in pixels of the rendered text block.
    [[nodiscard]] Vec2 Measure(int pixelSize, const std::string& text, int wrapPixels = 0);
    /// Renders UTF-8 text in white (colour is applied when drawing); lines split at '\n' and,
    /// with wrapPixels > 0, at that width. nullptr with error on failure.
    [[nodiscard]] std::shared_ptr<Image> Render(int pixelSize, const std::string& text, TextAlignment alignment,
                                                int wrapPixels, std::string& error);

private:
    struct Sizes;
    Font(std::filesystem::path file, int faceIndex, int defaultPixelSize);

    std::filesystem::path file_;
    int faceIndex_;
    int defaultPixelSize_;
    std::uint64_t id_;
    std::unique_ptr<Sizes> sizes_;
};

/// A font as content describes it: {"file": "fonts/x.ttc", "face": 1, "size": 64}.
struct FontFile {
    std::string file;
    int face = 0;
    int size = Font::kDefaultPixelSize;
    static void Describe(Fields<FontFile>& f);
};

} // namespace Platform
