#pragma once

#include "framework/core/BaseController.h"
#include "framework/core/MonoListener.h"

#include <memory>
#include <type_traits>

namespace Tovanel::Framework {

/// View of a triad living on a scene object: the model's values come with the scene (the
/// content field "Model"); the controller is built when the component is created.
template <class M, class C>
class BaseMonoView : public MonoListener {
    static_assert(std::is_base_of_v<BaseModel, M>);
    static_assert(std::is_base_of_v<BaseController<M>, C>);

public:
    /// Values set with the scene.
    M Model{};

    /// Builds the controller and sets it up with this view's model. An override calls this.
    void Awake() override {
        controller = std::make_unique<C>();
        controller->Setup(&Model);
    }

protected:
    /// The controller; null before the component was created.
    [[nodiscard]] C* Controller() const { return controller.get(); }

private:
    std::unique_ptr<C> controller;
};

} // namespace Tovanel::Framework
