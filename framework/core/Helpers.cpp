/*
 * Reports null pointers to the log and keeps booleans as integers in the platform's preference
 * store.
 */
#include "framework/core/Helpers.h"

#include "platform/engine/Engine.h"
#include "platform/services/Log.h"
#include "platform/services/PlatformServices.h"

namespace Tovanel::Framework {

bool Helpers::CheckIfNull(const void* testObject, std::string_view errorMessage) {
    if (testObject) return false;
    Platform::Log::Error(errorMessage);
    return true;
}

void Helpers::SetPlayerPrefsBool(std::string_view key, bool value) {
    Platform::Services().Preferences().SetInt(key, value ? 1 : 0);
}

bool Helpers::GetPlayerPrefsBool(std::string_view key) {
    // Compares with 1 instead of testing for non-zero, so a stored 2 reads as false.
    return Platform::Services().Preferences().GetInt(key, 0) == 1;
}

} // namespace Tovanel::Framework
