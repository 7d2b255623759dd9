#pragma once

#include <optional>
#include <string>
#include <vector>

namespace Platform {

class ContentDatabase;

/// A chain of templates by which a template would build itself again when instantiated.
struct TemplateLoop {
    /// The JSON pointer, in the first template, of the reference that starts the chain.
    std::string pointer;
    /// The templates in order, the first one again at the end of a loop through it (or the one
    /// the chain comes back to).
    std::vector<std::string> chain;

    /// "templates/A.json -> templates/B.json -> templates/A.json".
    [[nodiscard]] std::string ChainText() const;
};

/// Follows every reference to a template (a string value "templates/....json") from the template
/// at `path` through the templates it names; the first chain that comes back to a template on
/// its way, or std::nullopt when there is none. Templates that cannot be read end their chain
/// (their own load reports them). A template with such a loop is refused when it loads, since
/// instantiating it would build copies of itself without end.
[[nodiscard]] std::optional<TemplateLoop> FindTemplateLoop(const ContentDatabase& db, const std::string& path);

} // namespace Platform
