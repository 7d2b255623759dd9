#pragma once

#include <map>
#include <memory>
#include <string>

namespace Platform {

class ContentDatabase;

/// Named float properties a renderer draws with. Renderers share a material unless someone
/// gives one its own copy (Clone). When the material names an alpha property, renderers
/// multiply their colour's alpha by that float (a fade driven through the material).
/// Content: {"floats": {"_Fade": 0}, "alphaProperty": "_Fade"}.
class Material {
public:
    Material() = default;
    explicit Material(std::string name) : name_(std::move(name)) {}

    [[nodiscard]] const std::string& Name() const { return name_; }
    [[nodiscard]] bool HasProperty(const std::string& property) const { return floats_.contains(property); }
    /// The value, or 0 when the property does not exist.
    [[nodiscard]] float GetFloat(const std::string& property) const;
    /// Sets (or adds) a property.
    void SetFloat(const std::string& property, float value) { floats_[property] = value; }
    [[nodiscard]] const std::map<std::string, float>& Floats() const { return floats_; }

    /// The property that scales alpha ("" for none).
    [[nodiscard]] const std::string& AlphaProperty() const { return alphaProperty_; }
    void SetAlphaProperty(std::string property) { alphaProperty_ = std::move(property); }
    /// The factor renderers apply to alpha: the alpha property clamped to [0, 1], else 1.
    [[nodiscard]] float AlphaFactor() const;

    /// An independent copy.
    [[nodiscard]] std::shared_ptr<Material> Clone() const { return std::make_shared<Material>(*this); }
    /// Loads a content material; nullptr and "file: /pointer: what" on error.
    [[nodiscard]] static std::shared_ptr<Material> Load(ContentDatabase& db, const std::string& path,
                                                        std::string& error);

private:
    std::string name_;
    std::map<std::string, float> floats_;
    std::string alphaProperty_;
};

} // namespace Platform
