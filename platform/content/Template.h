#pragma once

#include "platform/content/ContentValue.h"

#include <memory>
#include <string>

namespace Platform {

class ContentDatabase;

/// An instantiable object tree (content/templates/*.json), kept as parsed content and built
/// anew at every instantiation.
struct Template {
    std::string path; // relative to the content folder
    ContentValue object; // the root object's description

    /// The template file at a content path; null with `error` when it cannot be read or is not
    /// {"object": {...}}. The content database's loader of templates.
    [[nodiscard]] static std::shared_ptr<Template> Load(ContentDatabase& db, const std::string& path,
                                                        std::string& error);
};

} // namespace Platform
