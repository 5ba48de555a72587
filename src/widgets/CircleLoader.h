#pragma once
// The busy indicator: turns its graphic counter-clockwise, one full turn every
// 0.6 s, for as long as it is attached, and rests at angle 0 while detached.
// Its registration point is the centre of its art, so placing it at a point
// centres it there. The turns run on the Runtime's animator.
#include "widgets/ArtControl.h"

class CircleLoader : public ArtControl {
public:
    static constexpr double kTurnSeconds = 0.6;

    CircleLoader();

protected:
    void build() override;

private:
    void doTween();
    void stopTween();

    DisplayObject* loader_;
};
