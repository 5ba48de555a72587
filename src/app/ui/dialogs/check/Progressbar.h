#pragma once
// The trip's progress bar on the Check screen: a framed track whose fill
// (`bar_mc`, as wide as the track) slides in from the left, clipped to the
// track, so that it shows the fraction of the trip already done. The screen
// owns it; it owns its art and the clip.
#include <memory>

#include "stage/DisplayContainer.h"
#include "stage/Shape.h"

class Art;

class Progressbar final : public DisplayContainer {
public:
    Progressbar();
    ~Progressbar() override;

    // Empty.
    void resetBar();
    // Shows the fraction `progress` of the bar: 0 or less empty, 1 or more
    // full. A value that is not a number shows an empty bar.
    void setProgress(double progress);

    // The fill, a part of the art; null if the art lacks it.
    DisplayObject* bar_mc = nullptr;
    double fillWidth() const;
    // How far the fill lies left of its full position: -fillWidth() empty, 0 full.
    double fillOffset() const;

private:
    std::unique_ptr<Art> art_;
    Shape clip_;
    double barHomeX_ = 0;
};
