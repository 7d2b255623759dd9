#include "platform/ui/TextMeasure.h"

#include "platform/render/Font.h"

#include <algorithm>

namespace Platform {

namespace {
struct Cache {
    std::map<std::tuple<std::uint64_t, int, std::string>, float, std::less<>> widths;
    std::uint64_t misses = 0;
};
Cache& TheCache() {
    static Cache cache;
    return cache;
}
} // namespace

float TextMeasure::Width(Font& font, int pixelSize, std::string_view text) {
    if (text.empty()) return 0.0f;
    Cache& c = TheCache();
    std::string owned(text);
    auto key = std::make_tuple(font.Id(), pixelSize, owned);
    auto it = c.widths.find(key);
    if (it != c.widths.end()) return it->second;
    if (c.widths.size() >= kMaxEntries) c.widths.clear();
    ++c.misses;
    float w = font.Measure(pixelSize, owned).x;
    c.widths.emplace(std::move(key), w);
    return w;
}

float TextMeasure::SpaceWidth(Font& font, int pixelSize) {
    // A lone space may render as nothing; the difference of two words with and without one
    // between them is the advance the space adds.
    return std::max(0.0f, Width(font, pixelSize, "x x") - Width(font, pixelSize, "xx"));
}

std::uint64_t TextMeasure::Misses() { return TheCache().misses; }

void TextMeasure::Clear() { TheCache().widths.clear(); }

} // namespace Platform
