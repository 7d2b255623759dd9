#pragma once

namespace Platform {

/// Registers every component type, enumeration and asset loader of the engine with the type
/// registry, so that content can name them. Call once at start-up, before content is loaded;
/// further calls do nothing. The framework's and the game's lists call it first.
void RegisterPlatformTypes();

} // namespace Platform
