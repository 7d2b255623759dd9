#include "platform/render/Material.h"

#include "platform/content/ContentDatabase.h"
#include "platform/content/Registration.h"

namespace Platform {

float Material::GetFloat(const std::string& property) const {
    auto it = floats_.find(property);
    return it == floats_.end() ? 0.0f : it->second;
}

float Material::AlphaFactor() const {
    if (alphaProperty_.empty()) return 1.0f;
    auto it = floats_.find(alphaProperty_);
    if (it == floats_.end()) return 1.0f;
    return it->second < 0.0f ? 0.0f : (it->second > 1.0f ? 1.0f : it->second);
}

std::shared_ptr<Material> Material::Load(ContentDatabase& db, const std::string& path, std::string& error) {
    ContentReport report;
    auto j = db.ReadJson(path, report);
    if (!j) {
        error = report.Text();
        return nullptr;
    }
    auto material = std::make_shared<Material>(std::filesystem::path(path).stem().string());
    if (!j->is_object()) report.Add(path, "", Expected("a material object", *j));
    for (auto it = j->is_object() ? j->begin() : j->end(); it != j->end(); ++it) {
        const std::string where = "/" + it.key();
        if (it.key() == "floats") {
            if (!it->is_object()) {
                report.Add(path, where, Expected("an object of named numbers", *it));
                continue;
            }
            for (auto f = it->begin(); f != it->end(); ++f) {
                if (!f->is_number()) {
                    report.Add(path, where + "/" + f.key(), Expected("a number", *f));
                    continue;
                }
                material->SetFloat(f.key(), f->get<float>());
            }
        } else if (it.key() == "alphaProperty") {
            if (!it->is_string()) {
                report.Add(path, where, Expected("a property name", *it));
                continue;
            }
            material->SetAlphaProperty(it->get<std::string>());
        } else if (it.key() != "type") {
            report.Add(path, where, "unknown field \"" + it.key() + "\"");
        }
    }
    if (report.HasErrors()) {
        error = report.Text();
        return nullptr;
    }
    return material;
}

namespace {
const AssetLoaderRegistration<Material> kMaterialLoader([](ContentDatabase& db, const std::string& path,
                                                           std::string& error) {
    return Material::Load(db, path, error);
});
} // namespace

} // namespace Platform
