/*
 * Destruction clears the life token, which handles may keep beyond the object.
 */
#include "platform/engine/Object.h"

namespace Platform {

Object::~Object() { token_->alive = false; }

} // namespace Platform
