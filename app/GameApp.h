#pragma once

#include "app/CommandLine.h"
#include "platform/services/ContentLocation.h"

#include <vector>

namespace Tovanel::ILVO::App {

/// Where the game looks for its content, best first: the installed data beside the program
/// (<program folder>/../share/ilvo, holding content/ and generated/), then the development tree
/// it was built from. ILVO_CONTENT_DIR and ILVO_GENERATED_DIR replace either folder.
[[nodiscard]] std::vector<Platform::ContentFolders> ContentCandidates();

/// Starts the game as the options ask and runs it until it quits or the frames are done.
/// Returns the process exit code.
int RunGame(const CommandLine& options);

} // namespace Tovanel::ILVO::App
