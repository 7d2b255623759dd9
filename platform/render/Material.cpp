/*
 * Holds named float properties, one of which can be chosen to act as an opacity factor, and loads
 * them from a JSON content record. Load reads into a temporary record first, so a material is
 * built only when the report has no errors.
 */
#include "platform/render/Material.h"

#include "platform/content/ContentDatabase.h"
#include "platform/content/FieldReaders.h"
#include "platform/content/Registration.h"

namespace Platform {

float Material::GetFloat(const std::string& property) const {
    auto it = floats_.find(property);
    return it == floats_.end() ? 0.0f : it->second;
}

float Material::AlphaFactor() const {
    // No chosen property, or one without a value, means full strength, unlike GetFloat, which
    // gives 0 for a missing name. Stored values are clamped, so 1.5 counts as 1.
    if (alphaProperty_.empty()) return 1.0f;
    auto it = floats_.find(alphaProperty_);
    if (it == floats_.end()) return 1.0f;
    return it->second < 0.0f ? 0.0f : (it->second > 1.0f ? 1.0f : it->second);
}

namespace {
struct MaterialRecord {
    std::map<std::string, float> floats;
    std::string alphaProperty;

    static void Describe(Fields<MaterialRecord>& f) {
        f.Field("floats", &MaterialRecord::floats).Field("alphaProperty", &MaterialRecord::alphaProperty);
    }
};
} // namespace

std::shared_ptr<Material> Material::Load(ContentDatabase& db, const std::string& path, std::string& error) {
    ContentReport report;
    BindContext ctx(report, path, &db);
    MaterialRecord record;
    if (auto j = db.ReadJson(path, report)) ReadRecord(*j, record, ctx, "", {"type"});
    if (report.HasErrors()) {
        error = report.Text();
        return nullptr;
    }
    // The name is the file name without its extension: "materials/glow.json" becomes "glow".
    auto material = std::make_shared<Material>(std::filesystem::path(path).stem().string());
    for (const auto& [property, value] : record.floats) material->SetFloat(property, value);
    material->SetAlphaProperty(record.alphaProperty);
    return material;
}

} // namespace Platform
