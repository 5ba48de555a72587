#pragma once
// Multiplies 16-bit samples by a volume factor (2 = twice the file's level) without
// ever wrapping around. Samples whose scaled value stays below the knee come out
// exactly scaled; above the knee the curve bends smoothly towards full scale (a soft
// knee with a continuous slope), so a loud sound is flattened rather than turned into
// clicks. The knee sits at 3/4 of full scale, or higher for factors just above 1 so
// that a factor of 1 is exactly the identity. A plain value, cheap to copy.
#include <QtGlobal>
#include <span>

class GainLimiter {
public:
    // A factor that is negative or not a number counts as 0 (silence).
    explicit GainLimiter(double factor);

    double factor() const { return factor_; }
    double knee() const { return knee_; }

    qint16 apply(qint16 sample) const;
    // Writes apply(in[i]) to out[i]; the spans must have the same size (they may be the same).
    void apply(std::span<const qint16> in, std::span<qint16> out) const;

private:
    double factor_;
    double knee_;  // magnitude, in sample units, where limiting starts
};
