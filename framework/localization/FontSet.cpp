/*
 * Reads the two fonts of a set from content data, each through its own ReadFont call. A null
 * value, an unreadable description, a path that does not resolve or a font that does not open
 * leaves that pointer null, and IsComplete then returns false.
 */
#include "framework/localization/FontSet.h"

#include "platform/content/ContentDatabase.h"
#include "platform/content/Registration.h"

#include <filesystem>
#include <string>

namespace Tovanel::Framework {

namespace {

// Installed fonts live outside the content folder, so an absolute file is taken as it is; a
// relative one is a content path and may not leave the folder.
std::shared_ptr<Platform::Font> ReadFont(const Platform::ContentValue& j, Platform::BindContext& ctx,
                                         const std::string& ptr) {
    // An explicit null means no font and is not reported.
    if (j.IsNull()) {
        return nullptr;
    }
    Platform::FontFile description;
    if (!Platform::TryReadValue(j, description, ctx, ptr)) return nullptr;
    const std::string& file = description.file;
    std::filesystem::path path(file);
    // Only relative paths need the database, so an absolute font file can load in a context
    // without one.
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
    auto font = Platform::Font::Open(path, description.face, description.size, error);
    if (!font) {
        // A failed open is reported through AssetProblem, unlike the path failures above, which
        // use Error.
        ctx.AssetProblem(ptr + "/file", error + "; the languages of this set are drawn with the latin set");
    }
    return font;
}

} // namespace

void FontSet::Describe(Platform::Fields<FontSet>& f) {
    // The result is assigned even when it is null, so a failed read replaces a font the set held
    // before.
    f.Custom("regularFont", [](FontSet& set, const Platform::ContentValue& j, Platform::BindContext& ctx,
                               const std::string& ptr) { set.regularFont = ReadFont(j, ctx, ptr); })
        .Custom("boldFont", [](FontSet& set, const Platform::ContentValue& j, Platform::BindContext& ctx,
                               const std::string& ptr) { set.boldFont = ReadFont(j, ctx, ptr); });
}

} // namespace Tovanel::Framework
