#pragma once

#include "platform/engine/Routine.h"

namespace Platform {

/// Awaitable for a routine waiting on a non-blocking request (WebRequest, AssetBundleRequest):
/// the request is polled once per frame at the routine step until it is done, so no frame ever
/// blocks. The caller keeps the request in the routine's frame, so abandoning the routine
/// (stopping it, or destroying its owner) destroys the request, which cancels the transfer.
///
///     auto request = WebRequest::Create(url, options, error);
///     co_await PollUntilDone(*request);
template <class Request>
[[nodiscard]] WaitUntil PollUntilDone(Request& request) {
    request.Poll();
    return WaitUntil([&request] {
        request.Poll();
        return request.IsDone();
    });
}

} // namespace Platform
