#pragma once

#include "framework/core/BaseController.h"
#include "framework/core/NonMonoListener.h"

#include <memory>
#include <type_traits>

namespace Tovanel::Framework {

/// View of a triad that is a plain object: it builds its own model and controller, and the
/// controller is set up with the very model the view holds.
template <class M, class C>
class BaseNonMonoView : public NonMonoListener {
    static_assert(std::is_base_of_v<BaseModel, M>);
    static_assert(std::is_base_of_v<BaseController<M>, C>);

public:
    BaseNonMonoView() : model(std::make_unique<M>()), controller(std::make_unique<C>()) {
        controller->Setup(model.get());
    }

protected:
    [[nodiscard]] M& Model() const { return *model; }
    [[nodiscard]] C& Controller() const { return *controller; }

private:
    std::unique_ptr<M> model;
    std::unique_ptr<C> controller;
};

} // namespace Tovanel::Framework
