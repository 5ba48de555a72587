#include "stage/sound/GainLimiter.h"

#include <algorithm>
#include <cmath>

namespace {
constexpr double kFullScale = 32767.0;
constexpr double kKneeFraction = 0.75;
}  // namespace

GainLimiter::GainLimiter(double factor)
    : factor_(std::isfinite(factor) && factor > 0.0 ? factor : 0.0),
      // Without gain no sample can pass full scale, so nothing needs bending; just
      // above 1 the knee is high, which keeps the curve continuous in the factor.
      knee_(kFullScale * std::max(kKneeFraction, factor_ > 1.0 ? 1.0 / factor_ : 1.0)) {}

qint16 GainLimiter::apply(qint16 sample) const {
    const double scaled = double(sample) * factor_;
    const double magnitude = std::abs(scaled);
    if (magnitude <= knee_ || factor_ <= 1.0)
        return qint16(std::clamp(std::lround(scaled), -32768L, 32767L));
    // tanh has slope 1 at the knee and approaches full scale, never reaching it.
    const double room = kFullScale - knee_;
    const double limited = knee_ + room * std::tanh((magnitude - knee_) / room);
    const long rounded = std::min(std::lround(limited), 32767L);
    return qint16(scaled < 0 ? -rounded : rounded);
}

void GainLimiter::apply(std::span<const qint16> in, std::span<qint16> out) const {
    Q_ASSERT(in.size() == out.size());
    const size_t n = std::min(in.size(), out.size());
    for (size_t i = 0; i < n; ++i) out[i] = apply(in[i]);
}
