#pragma once
// The summary of a run of frame times: median, 99th percentile, worst and how
// many frames missed a 60 fps display's 16.7 ms. A plain value; the benchmark
// that timed the frames owns the samples.
#include <vector>

struct FrameFigures {
    static constexpr double kBudgetMs = 1000.0 / 60.0;

    int frames = 0;
    double medianMs = 0;
    double p99Ms = 0;
    double worstMs = 0;
    int overBudget = 0;

    static FrameFigures of(std::vector<double> ms);
};
