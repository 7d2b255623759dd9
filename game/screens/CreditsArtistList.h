#pragma once

#include "platform/content/FieldReaders.h"
#include "platform/engine/Component.h"

#include <string>
#include <vector>

namespace Tovanel::ILVO {

/// Writes the painters of the level cards into the world text on its object, one per line, in
/// play order (the tutorial first) and each once, as the level records name them: the credits
/// follow the catalogue as levels are added.
class CreditsArtistList final : public Platform::Component {
public:
    /// The painters named by the catalogue's records, in play order, each once.
    [[nodiscard]] static std::vector<std::string> ArtistsInPlayOrder();

    void Awake() override;

    static void Describe(Platform::Fields<CreditsArtistList>& f);
};

} // namespace Tovanel::ILVO
