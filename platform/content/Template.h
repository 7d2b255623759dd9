#pragma once

#include <nlohmann/json.hpp>

#include <string>

namespace Platform {

/// An instantiable object tree (content/templates/*.json), kept as parsed content and built
/// anew at every instantiation.
struct Template {
    std::string path; // relative to the content folder
    nlohmann::json object; // the root object's description
};

} // namespace Platform
