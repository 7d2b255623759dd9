#include "platform/render/Sprite.h"

#include "platform/content/ContentDatabase.h"
#include "platform/content/Registration.h"

#include <fstream>
#include <sstream>

namespace Platform {

Sprite::Sprite(std::shared_ptr<const Image> image, Vec2 pivot, float pixelsPerUnit, std::string path)
    : image_(std::move(image)), pivot_(pivot), pixelsPerUnit_(pixelsPerUnit > 0.0f ? pixelsPerUnit : kDefaultPixelsPerUnit),
      path_(std::move(path)) {}

Vec2 Sprite::SizeUnits() const {
    if (!image_) return Vec2::Zero();
    return {image_->Width() / pixelsPerUnit_, image_->Height() / pixelsPerUnit_};
}

std::shared_ptr<Sprite> Sprite::Solid(int widthPixels, int heightPixels, Rgba colour, float pixelsPerUnit) {
    return std::make_shared<Sprite>(std::make_shared<Image>(widthPixels, heightPixels, colour), Vec2{0.5f, 0.5f},
                                    pixelsPerUnit);
}

namespace {
// Reads "<file>.png.json" when there is one; a broken sidecar is an error, a missing one is not.
bool ReadSidecar(ContentDatabase& db, const std::string& path, Vec2& pivot, float& ppu, std::string& error) {
    std::string ignored;
    auto file = db.Resolve(path + ".json", ignored);
    std::error_code ec;
    if (!file || !std::filesystem::is_regular_file(*file, ec)) return true;
    std::ifstream in(*file);
    std::stringstream text;
    text << in.rdbuf();
    nlohmann::json j = nlohmann::json::parse(text.str(), nullptr, false);
    const std::string where = path + ".json: ";
    if (j.is_discarded() || !j.is_object()) {
        error = where + "/: expected a JSON object {\"pivot\": [x, y], \"pixelsPerUnit\": n}";
        return false;
    }
    for (auto it = j.begin(); it != j.end(); ++it) {
        if (it.key() == "pivot") {
            const auto& p = it.value();
            if (!p.is_array() || p.size() != 2 || !p[0].is_number() || !p[1].is_number()) {
                error = where + "/pivot: expected [x, y], got " + p.dump();
                return false;
            }
            pivot = {p[0].get<float>(), p[1].get<float>()};
        } else if (it.key() == "pixelsPerUnit") {
            if (!it.value().is_number() || it.value().get<float>() <= 0.0f) {
                error = where + "/pixelsPerUnit: expected a positive number, got " + it.value().dump();
                return false;
            }
            ppu = it.value().get<float>();
        } else {
            error = where + "/" + it.key() + ": unknown field \"" + it.key() + "\"";
            return false;
        }
    }
    return true;
}
} // namespace

std::shared_ptr<Sprite> Sprite::Load(ContentDatabase& db, const std::string& path, std::string& error) {
    auto file = db.Resolve(path, error);
    if (!file) return nullptr;
    std::string pngError;
    auto image = LoadPng(*file, pngError);
    if (!image) {
        // Name the content path the author wrote, not only the absolute file.
        error = path + ": " + (pngError.rfind(file->string(), 0) == 0 ? pngError.substr(file->string().size() + 2)
                                                                      : pngError);
        return nullptr;
    }
    Vec2 pivot{0.5f, 0.5f};
    float ppu = kDefaultPixelsPerUnit;
    if (!ReadSidecar(db, path, pivot, ppu, error)) return nullptr;
    return std::make_shared<Sprite>(std::move(image), pivot, ppu, path);
}

namespace {
const AssetLoaderRegistration<Sprite> kSpriteLoader(
    [](ContentDatabase& db, const std::string& path, std::string& error) { return Sprite::Load(db, path, error); });
} // namespace

} // namespace Platform
