#pragma once

#include "framework/core/BaseModel.h"

#include <type_traits>

namespace Tovanel::Framework {

/// Base of the controllers: decides transitions on a model owned by its view.
template <class M>
class BaseController {
    static_assert(std::is_base_of_v<BaseModel, M>);

public:
    virtual ~BaseController() = default;
    /// Keeps the view's model (not owned; the view outlives its controller).
    virtual void Setup(M* model) { modelPtr = model; }

protected:
    [[nodiscard]] M* Model() const { return modelPtr; }
    void SetModel(M* model) { modelPtr = model; }

private:
    M* modelPtr = nullptr;
};

} // namespace Tovanel::Framework
