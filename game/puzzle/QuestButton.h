#pragma once

#include "platform/content/FieldReaders.h"

#include <utility>

namespace Tovanel::ILVO {

/// The behaviour of a button piece (level data): the first touch pushes it for good.
class QuestButton {
public:
    /// The piece was touched.
    void PushButton() { buttonPushed = true; }
    /// On release: (pushed, goalLayer); logs every call.
    [[nodiscard]] std::pair<bool, int> CheckForGoal() const;

    /// Goal layer reported; -1 fits every layer.
    int goalLayer = -1;
    bool buttonPushed = false;

    static void Describe(Platform::Fields<QuestButton>& f) { f.Field("goalLayer", &QuestButton::goalLayer); }
};

} // namespace Tovanel::ILVO
