#pragma once

namespace Tovanel::ILVO {

/// Registers the framework's types (Framework::RegisterFrameworkTypes, which registers the
/// engine's first), then every component type, data asset and enumeration of the game, and
/// installs the game's service factories in Framework::GameExtensions. Every program that runs
/// the game or reads its content (the game, its tools, tests, benchmarks, fuzz targets) calls it
/// at start-up, before content is loaded; further calls do nothing.
void RegisterGameTypes();

} // namespace Tovanel::ILVO
