#include "platform/backend/FramePacer.h"

#include <algorithm>

namespace Platform {
namespace {
constexpr double kDefaultHz = 60.0;
// A frame that took this share of a period by itself waited for the display (or was slow):
// sleeping would only add to it.
constexpr double kWaitedShare = 0.85;
} // namespace

FramePacer::FramePacer(double refreshHz) : period_(1.0 / (refreshHz > 0.0 ? refreshHz : kDefaultHz)) {}

double FramePacer::SleepAfterFrame(double now) {
    if (frameStart_ < 0.0) {
        frameStart_ = nextStart_ = now;
        return 0.0;
    }
    const double work = now - frameStart_;
    nextStart_ += period_;
    // Late (or presenting already keeps the pace): the next period counts from now.
    if (nextStart_ <= now || work >= period_ * kWaitedShare) {
        nextStart_ = now;
        return 0.0;
    }
    return std::min(nextStart_ - now, period_);
}

} // namespace Platform
