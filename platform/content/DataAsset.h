#pragma once

#include <string>

namespace Platform {

/// Base of content data assets (content/assets/*.json): shared records such as the level
/// catalogue. Loaded once per path and shared by every reference; the asset's name is its
/// file's base name.
class DataAsset {
public:
    virtual ~DataAsset() = default;
    [[nodiscard]] const std::string& Name() const { return name_; }
    [[nodiscard]] const std::string& Path() const { return path_; }
    /// Called once after the fields were read, before anyone sees the asset.
    virtual void OnLoaded() {}

private:
    friend class ContentDatabase;
    std::string name_;
    std::string path_;
};

} // namespace Platform
