#pragma once

#include "platform/content/ContentValue.h"

#include <string>

namespace Platform {

/// A JSON pointer into a scene or template with the name of the object it points into beside it
/// ("/objects/1/children/3/components/2 (Sail)"), so that an error can be found without counting
/// array elements; the pointer alone where it passes no named object.
[[nodiscard]] std::string PointerWithObjectName(const ContentValue& document, const std::string& pointer);

} // namespace Platform
