#include "framework/localization/FontSet.h"

#include "platform/content/ContentDatabase.h"
#include "platform/content/Registration.h"

#include <filesystem>
#include <string>

namespace Tovanel::Framework {

namespace {

const Platform::AssetRegistration<FontSet> kReg("FontSet");

// Installed fonts live outside the content folder, so an absolute file is taken as it is; a
// relative one is a content path and may not leave the folder.
std::shared_ptr<Platform::Font> ReadFont(const nlohmann::json& j, Platform::BindContext& ctx, const std::string& ptr) {
    if (j.is_null()) {
        return nullptr;
    }
    if (!j.is_object() || !j.contains("file") || !j["file"].is_string()) {
        ctx.Error(ptr, Platform::Expected("a font {\"file\": path, \"face\": index, \"size\": pixels}", j));
        return nullptr;
    }
    int face = 0;
    if (j.contains("face")) {
        if (!j["face"].is_number_integer() || j["face"].get<int>() < 0) {
            ctx.Error(ptr + "/face", Platform::Expected("a face index (0 or more)", j["face"]));
            return nullptr;
        }
        face = j["face"].get<int>();
    }
    int size = Platform::Font::kDefaultPixelSize;
    if (j.contains("size")) {
        if (!j["size"].is_number_integer() || j["size"].get<int>() < 1) {
            ctx.Error(ptr + "/size", Platform::Expected("a pixel size (1 or more)", j["size"]));
            return nullptr;
        }
        size = j["size"].get<int>();
    }
    const std::string file = j["file"].get<std::string>();
    std::filesystem::path path(file);
    if (path.is_relative()) {
        if (ctx.database == nullptr) {
            ctx.Error(ptr + "/file", "content fonts cannot be loaded here");
            return nullptr;
        }
        std::string error;
        auto resolved = ctx.database->Resolve(file, error);
        if (!resolved) {
            ctx.Error(ptr + "/file", error);
            return nullptr;
        }
        path = *resolved;
    }
    std::string error;
    auto font = Platform::Font::Open(path, face, size, error);
    if (!font) {
        ctx.AssetProblem(ptr + "/file", error + "; the languages of this set are drawn with the latin set");
    }
    return font;
}

} // namespace

void FontSet::Describe(Platform::Fields<FontSet>& f) {
    f.Custom("regularFont", [](FontSet& set, const nlohmann::json& j, Platform::BindContext& ctx,
                               const std::string& ptr) { set.regularFont = ReadFont(j, ctx, ptr); })
        .Custom("boldFont", [](FontSet& set, const nlohmann::json& j, Platform::BindContext& ctx,
                               const std::string& ptr) { set.boldFont = ReadFont(j, ctx, ptr); });
}

} // namespace Tovanel::Framework
