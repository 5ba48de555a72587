/*
 * Clamps progress to [0, 1], then bends it by the chosen curve.
 */
#include "stage/Easing.h"

#include <algorithm>
#include <cmath>
#include <numbers>

double ease(Ease curve, double t) {
    t = std::clamp(t, 0.0, 1.0);
    switch (curve) {
        case Ease::Linear:
            return t;
        case Ease::SineIn:
            return 1.0 - std::cos(t * std::numbers::pi / 2.0);
        case Ease::SineOut:
            return std::sin(t * std::numbers::pi / 2.0);
        case Ease::QuadOut:
            // Halfway, 0.5 * 1.5 = 0.75: fast at first, slowing towards the end.
            return t * (2.0 - t);
    }
    return t;
}
