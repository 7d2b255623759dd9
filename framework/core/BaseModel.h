#pragma once

namespace Tovanel::Framework {

/// Base of the models of the model/view/controller triads: plain records whose values come
/// with the scene (or are held by the view).
class BaseModel {};

} // namespace Tovanel::Framework
