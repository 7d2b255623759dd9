#pragma once

#include "game/puzzle/IHint.h"

#include "framework/core/Event.h"
#include "framework/core/EventArgs.h"

#include "platform/content/FieldReaders.h"
#include "platform/engine/Component.h"
#include "platform/engine/Handle.h"
#include "platform/engine/Transform.h"

namespace Tovanel::ILVO {

/// A reference to a hint target that empties when the component behind it is destroyed.
using HintHandle = Platform::Handle<IHint>;
/// A handle to a hint target; empty for null or for a target that is not an engine object.
[[nodiscard]] HintHandle MakeHintHandle(IHint* hint);
/// The text form of a hint target in log lines (the name of the object hints fly to).
[[nodiscard]] std::string HintText(IHint* hint);

/// A place in a level that the designer marked for hints (content type "HintPointer"). Hints fly
/// to the pointer itself; an optional carrier decides how long it keeps hinting: while the
/// carrier's own hint target still hints (a piece not yet won, a spot still free), for ever
/// without a carrier or when the carrier has no hint target. Every pointer announces itself on
/// OnNewHint when it is created.
class HintPointer final : public Platform::Component, public IHint {
public:
    /// How a pointer competes with the level's unfinished pieces (see HintTargets.h).
    enum class HintingMode { MIXED = 0, PRIORITY = 1, LAST = 2 };
    using NewHintArgs = Framework::EventArgs<HintPointer*>;

    /// Raised by every pointer when it is created (sender and value: the pointer).
    static Framework::Event<const void*, const NewHintArgs&> OnNewHint;

    [[nodiscard]] bool IsHinting() override;
    [[nodiscard]] Platform::Transform* HintTransform() override { return &GetTransform(); }

    [[nodiscard]] HintingMode Mode() const { return hintingMode; }
    /// The carrier's hint target found at creation (null when there is none).
    [[nodiscard]] IHint* MyHint() const { return myHint.Get(); }
    /// The name of a mode as log lines write it.
    [[nodiscard]] static const char* ModeName(HintingMode mode);

    void Awake() override;

    HintingMode hintingMode = HintingMode::MIXED;
    Platform::Handle<Platform::Transform> hintCarrier;

    static void Describe(Platform::Fields<HintPointer>& f);

private:
    HintHandle myHint;
    /// A carrier was set and had a hint target: once that target is gone the pointer is done.
    bool carriesHint = false;
};

} // namespace Tovanel::ILVO
