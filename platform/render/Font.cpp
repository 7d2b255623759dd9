// The one place that talks to SDL_ttf.
#include "platform/render/Font.h"

#include "platform/content/ContentDatabase.h"
#include "platform/content/FieldReaders.h"
#include "platform/content/Registration.h"
#include "platform/render/LineBreaks.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <atomic>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <map>
#include <string_view>
#include <vector>

namespace Platform {

// The open SDL_ttf handles by pixel size, owned here and closed with the font. An entry is null
// when that size failed to open, hence the check before closing.
struct Font::Sizes {
    std::map<int, TTF_Font*> open;
    ~Sizes() {
        for (auto& [size, f] : open) {
            if (f) TTF_CloseFont(f);
        }
    }
};

namespace {
// Starts SDL_ttf on first need, so that fonts can be created and checked by their header without
// it.
bool EnsureTtf(std::string& error) {
    if (TTF_WasInit() > 0) return true;
    if (TTF_Init() != 0) {
        error = std::string("cannot start the font library (") + TTF_GetError() + ")";
        return false;
    }
    return true;
}

// Finds the handle for a size or opens it; the map keeps ownership, so callers must not close it.
// A failed open is stored as null and not tried again for that size, whereas a failed library
// start is not stored and the next call tries again.
TTF_Font* SizeOf(Font& font, std::map<int, TTF_Font*>& open, int pixelSize, std::string& error) {
    if (pixelSize < 1) pixelSize = 1;
    auto it = open.find(pixelSize);
    if (it != open.end()) return it->second;
    if (!EnsureTtf(error)) return nullptr;
    TTF_Font* f = TTF_OpenFontIndex(font.File().string().c_str(), pixelSize, font.FaceIndex());
    if (!f) error = font.File().string() + ": cannot open the font (" + TTF_GetError() + ")";
    open[pixelSize] = f;
    return f;
}
// What the start of a font file says without opening its face (which for a large collection
// of faces takes about a millisecond): a font it is, with a face of that index. Empty when so.
std::string FontHeaderProblem(const std::filesystem::path& file, int faceIndex) {
    std::ifstream in(file, std::ios::binary);
    unsigned char head[12] = {};
    in.read(reinterpret_cast<char*>(head), sizeof head);
    // A file that could not be opened also ends here, since nothing was read.
    if (in.gcount() < 4) return file.string() + ": not a font file (too short)";
    const std::string_view tag(reinterpret_cast<const char*>(head), 4);
    // The first literal starts with a zero byte, so its length has to be given; taken as a plain C
    // string it would be empty and match nothing.
    const bool single = tag == std::string_view("\0\1\0\0", 4) || tag == "OTTO" || tag == "true" || tag == "typ1";
    if (single) {
        return faceIndex == 0 ? std::string()
                              : file.string() + ": the font has one face, not a face " + std::to_string(faceIndex);
    }
    if (tag != "ttcf") return file.string() + ": not a font file (TrueType or OpenType expected)";
    if (in.gcount() < 12) return file.string() + ": a damaged font collection (too short)";
    // The face count is big-endian in bytes 8 to 11, put together by shifts so that the machine's
    // byte order does not matter: 0, 0, 0, 3 means three faces, and indices 0 to 2 pass.
    const std::uint32_t faces = std::uint32_t{head[8]} << 24 | std::uint32_t{head[9]} << 16 |
                                std::uint32_t{head[10]} << 8 | std::uint32_t{head[11]};
    if (static_cast<std::uint32_t>(faceIndex) >= faces) {
        return file.string() + ": the font collection has " + std::to_string(faces) + " faces, not a face " +
               std::to_string(faceIndex);
    }
    return {};
}

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r'; }

std::string_view TrimEnd(std::string_view s) {
    while (!s.empty() && IsBlank(s.back())) s.remove_suffix(1);
    return s;
}

int WidthOf(TTF_Font* f, std::string_view s) {
    int w = 0;
    int h = 0;
    // The view may end in the middle of a longer text, so it is copied to get the terminating zero
    // SDL_ttf needs. A failed measurement counts as width 0, which never forces a break.
    return TTF_SizeUTF8(f, std::string(s).c_str(), &w, &h) == 0 ? w : 0;
}

// The text with line feeds put in where the line breaking rules of the current locale allow,
// so that no line is wider than wrapPixels (a single unbreakable word may be).
std::string WrapAtBreaks(TTF_Font* f, const std::string& text, int wrapPixels) {
    // Each paragraph is filled greedily, a line being closed at the last cut that still fitted.
    // With cuts at 3, 6 and 8 in "aa bb cc" and room for "aa bb" only, the test at 8 fails, "aa
    // bb" is written and the next line starts at 6.
    std::string out;
    std::size_t paragraphStart = 0;
    while (true) {
        std::size_t paragraphEnd = text.find('\n', paragraphStart);
        const bool lastParagraph = paragraphEnd == std::string::npos;
        if (lastParagraph) paragraphEnd = text.size();
        const std::string_view paragraph(text.data() + paragraphStart, paragraphEnd - paragraphStart);
        std::vector<std::size_t> cuts = LineBreaks::Opportunities(paragraph, LineBreaks::Locale());
        // The paragraph's end counts as a cut, so that the last stretch is measured as well.
        cuts.push_back(paragraph.size());
        std::size_t lineStart = 0;
        std::size_t fits = 0; // the furthest cut up to which the line fits
        for (std::size_t cut : cuts) {
            // Until a line has one accepted cut there is nowhere to break it, so its first stretch
            // is taken whatever its width. Blanks at the end of a line neither count towards the
            // width nor reach the output.
            if (fits > lineStart && WidthOf(f, TrimEnd(paragraph.substr(lineStart, cut - lineStart))) > wrapPixels) {
                out += TrimEnd(paragraph.substr(lineStart, fits - lineStart));
                out += '\n';
                lineStart = fits;
            }
            fits = cut;
        }
        // An empty paragraph adds nothing here but keeps its line feed, so blank lines in the text
        // survive.
        out += TrimEnd(paragraph.substr(lineStart));
        if (lastParagraph) break;
        out += '\n';
        paragraphStart = paragraphEnd + 1;
    }
    return out;
}

} // namespace

Font::Font(std::filesystem::path file, int faceIndex, int defaultPixelSize)
    : file_(std::move(file)), faceIndex_(faceIndex), defaultPixelSize_(defaultPixelSize),
      sizes_(std::make_unique<Sizes>()) {
    static std::atomic<std::uint64_t> next{1};
    // Numbers are handed out once and not reused, unlike addresses, so a cache keyed by them
    // cannot mistake a new font for a destroyed one. The atomic counter keeps them distinct across
    // threads.
    id_ = next++;
}

// Defined here because the unique_ptr can only delete Sizes where that type is complete.
Font::~Font() = default;

std::shared_ptr<Font> Font::Open(const std::filesystem::path& file, int faceIndex, int defaultPixelSize,
                                 std::string& error) {
    // With an error code the check reports a file system failure as a missing file instead of
    // throwing.
    std::error_code ec;
    if (!std::filesystem::is_regular_file(file, ec)) {
        error = file.string() + ": missing font file";
        return nullptr;
    }
    if (defaultPixelSize < 1) defaultPixelSize = kDefaultPixelSize;
    if (faceIndex < 0) faceIndex = 0;
    // The face itself opens when a text first needs it: the game loads a font set per script
    // at start-up and shows one of them.
    if (std::string problem = FontHeaderProblem(file, faceIndex); !problem.empty()) {
        error = problem;
        return nullptr;
    }
    // The constructor is private, which rules out make_shared.
    return std::shared_ptr<Font>(new Font(file, faceIndex, defaultPixelSize));
}

// Asks at the default size, which opens the face if it is not open yet. False can also mean that
// the face failed to open.
bool Font::HasGlyph(char32_t character) {
    std::string error;
    TTF_Font* f = SizeOf(*this, sizes_->open, defaultPixelSize_, error);
    return f != nullptr && TTF_GlyphIsProvided32(f, static_cast<Uint32>(character)) != 0;
}

void FontFile::Describe(Fields<FontFile>& f) {
    f.Required("file", &FontFile::file, NonEmpty<std::string>("the font file's path"))
        .Field("face", &FontFile::face, AtLeast(0, "a face index (0 or more)"))
        .Field("size", &FontFile::size, AtLeast(1, "a pixel size (1 or more)"));
}

std::shared_ptr<Font> Font::Load(ContentDatabase& db, const std::string& path, std::string& error) {
    // A plain font path serves as its own description, with face 0 and the default size; for a
    // .json path the record read below fills these fields instead.
    FontFile description{path};
    if (path.size() > 5 && path.substr(path.size() - 5) == ".json") {
        ContentReport report;
        BindContext ctx(report, path, &db);
        if (auto j = db.ReadJson(path, report)) ReadRecord(*j, description, ctx, "");
        if (report.HasErrors()) {
            error = report.Text();
            return nullptr;
        }
    }
    const std::string& file = description.file;
    const int face = description.face;
    const int size = description.size;
    auto resolved = db.Resolve(file, error);
    if (!resolved) return nullptr;
    std::string openError;
    auto font = Open(*resolved, face, size, openError);
    // The content path goes in front, so that a bad font named by a JSON description can be traced
    // back to that description.
    if (!font) error = path + ": " + openError;
    return font;
}

int Font::LineSkip(int pixelSize) {
    std::string error;
    TTF_Font* f = SizeOf(*this, sizes_->open, pixelSize, error);
    return f ? TTF_FontLineSkip(f) : 0;
}

// A single line takes the short way; text with line feeds or a wrap width is rendered in full and
// the image measured, so the result has the same line breaks as Render but costs as much. Failures
// give zero.
Vec2 Font::Measure(int pixelSize, const std::string& text, int wrapPixels) {
    std::string error;
    if (wrapPixels <= 0 && text.find('\n') == std::string::npos) {
        // One line is measured without drawing it.
        TTF_Font* f = SizeOf(*this, sizes_->open, pixelSize, error);
        if (!f || text.empty()) return Vec2::Zero();
        int w = 0;
        int h = 0;
        if (TTF_SizeUTF8(f, text.c_str(), &w, &h) != 0) return Vec2::Zero();
        return {static_cast<float>(w), static_cast<float>(h)};
    }
    auto image = Render(pixelSize, text, TextAlignment::Left, wrapPixels, error);
    return image ? Vec2{static_cast<float>(image->Width()), static_cast<float>(image->Height())} : Vec2::Zero();
}

std::shared_ptr<Image> Font::Render(int pixelSize, const std::string& text, TextAlignment alignment, int wrapPixels,
                                    std::string& error) {
    TTF_Font* f = SizeOf(*this, sizes_->open, pixelSize, error);
    if (!f) return nullptr;
    // SDL_ttf reports text of zero width as an error; an empty image keeps empty text apart from a
    // failure, which is nullptr.
    if (text.empty()) return std::make_shared<Image>(0, 0);
    // The alignment is a setting of the shared handle and would otherwise carry over from the
    // previous call, so it is set for each rendering.
    TTF_SetFontWrappedAlign(f, alignment == TextAlignment::Center  ? TTF_WRAPPED_ALIGN_CENTER
                               : alignment == TextAlignment::Right ? TTF_WRAPPED_ALIGN_RIGHT
                                                                   : TTF_WRAPPED_ALIGN_LEFT);
    // Lines break by the Unicode rules of the text's language, not the font library's own.
    const std::string lines = wrapPixels > 0 ? WrapAtBreaks(f, text, wrapPixels) : text;
    // Wrap length 0 makes SDL_ttf break only at line feeds, which leaves the breaks chosen above
    // as they are.
    SDL_Surface* s = TTF_RenderUTF8_Blended_Wrapped(f, lines.c_str(), SDL_Color{255, 255, 255, 255}, 0);
    if (!s) {
        error = file_.string() + ": cannot render text (" + TTF_GetError() + ")";
        return nullptr;
    }
    // RGBA32 means the bytes lie in the order R, G, B, A on any machine. The conversion makes a
    // new surface, so the first one is freed whether or not it worked.
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(s);
    if (!rgba) {
        error = std::string("cannot convert rendered text (") + SDL_GetError() + ")";
        return nullptr;
    }
    auto image = std::make_shared<Image>(rgba->w, rgba->h);
    SDL_LockSurface(rgba);
    const std::size_t rowBytes = static_cast<std::size_t>(rgba->w) * 4;
    for (int y = 0; y < rgba->h; ++y) {
        // Copied row by row because a surface row may be padded to its pitch, while the image's
        // rows follow each other directly.
        std::memcpy(&image->MutablePixels()[y * rowBytes],
                    static_cast<const std::uint8_t*>(rgba->pixels) + static_cast<std::size_t>(y) * rgba->pitch,
                    rowBytes);
    }
    SDL_UnlockSurface(rgba);
    SDL_FreeSurface(rgba);
    return image;
}

} // namespace Platform
