#include "FrameFigures.h"

#include <algorithm>
#include <cmath>

FrameFigures FrameFigures::of(std::vector<double> ms) {
    FrameFigures f;
    if (ms.empty()) return f;
    std::sort(ms.begin(), ms.end());
    const auto rank = [&ms](double q) {
        // Nearest rank: the smallest sample that q of all samples do not exceed.
        const auto at = size_t(std::ceil(q * double(ms.size())));
        return ms[std::clamp<size_t>(at, 1, ms.size()) - 1];
    };
    f.frames = int(ms.size());
    f.medianMs = rank(0.5);
    f.p99Ms = rank(0.99);
    f.worstMs = ms.back();
    f.overBudget = int(std::count_if(ms.begin(), ms.end(), [](double v) { return v > kBudgetMs; }));
    return f;
}
