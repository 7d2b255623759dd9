#pragma once

namespace Tovanel::Framework {

/// Registers the engine's types (Platform::RegisterPlatformTypes), then every component type,
/// data asset, enumeration and asset loader of the framework, and installs the framework's own
/// service factory (the localization manager) in GameExtensions. Call once at start-up, before
/// content is loaded; further calls do nothing. The game's list calls it first.
void RegisterFrameworkTypes();

} // namespace Tovanel::Framework
