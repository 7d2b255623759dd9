#pragma once

namespace Tovanel::ILVO::App {

/// The game's version, as the project declares it ("1.0.0").
[[nodiscard]] const char* BuildVersion();
/// The commit the game was built from (short hash, "-modified" with uncommitted changes), or
/// "unknown" when it was built outside a git tree.
[[nodiscard]] const char* BuildCommit();

} // namespace Tovanel::ILVO::App
