#pragma once
// The four easing curves of Torvel's animations: progress in [0, 1] to eased
// progress, 0 at 0 and 1 at 1.
enum class Ease { Linear, SineIn, SineOut, QuadOut };

double ease(Ease curve, double progress);
