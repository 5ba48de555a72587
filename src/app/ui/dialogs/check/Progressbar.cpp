#include "app/ui/dialogs/check/Progressbar.h"

#include <algorithm>
#include <cmath>

#include "map/view/MapOverlay.h"
#include "stage/Art.h"
#include "stage/ArtLibrary.h"

Progressbar::Progressbar() : art_(ArtLibrary::create(QStringLiteral("Progressbar"))) {
    setName(QStringLiteral("progressbar_mc"));
    addChild(art_.get());
    bar_mc = art_->part(QStringLiteral("bar_mc"));
    // Decoration only: taps go to whatever lies beneath.
    setSubtreeMouseEnabled(this, false);
    if (!bar_mc) return;
    barHomeX_ = bar_mc->x();
    // The track: the fill's own box at its full position, with round ends.
    const QRectF track(bar_mc->x(), bar_mc->y(), bar_mc->width(), bar_mc->height());
    clip_.beginFill(Qt::black);
    clip_.drawRoundRect(track.x(), track.y(), track.width(), track.height(),
                        CornerRadii::all(track.height() / 2));
    clip_.endFill();
    art_->addChild(&clip_);
    bar_mc->setMask(&clip_);
    resetBar();
}

Progressbar::~Progressbar() {
    if (bar_mc) bar_mc->setMask(nullptr);
}

double Progressbar::fillWidth() const {
    return bar_mc ? bar_mc->width() : 0.0;
}

double Progressbar::fillOffset() const {
    return bar_mc ? bar_mc->x() - barHomeX_ : 0.0;
}

void Progressbar::resetBar() {
    setProgress(0);
}

void Progressbar::setProgress(double progress) {
    if (!bar_mc) return;
    // Keeps the fill inside the track and never hands the display a value it
    // would refuse (a NaN from a broken reference distance, say).
    const double p = std::isnan(progress) ? 0.0 : std::clamp(progress, 0.0, 1.0);
    const double w = fillWidth();
    bar_mc->setX(barHomeX_ - w + w * p);
}
