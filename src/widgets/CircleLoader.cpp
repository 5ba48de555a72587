/*
 * Spins the art's loader_mc part by chaining tweens between attach and detach: doTween() starts a
 * turn whose completion calls it again, and stopTween() breaks the chain.
 */
#include "widgets/CircleLoader.h"

#include "stage/Runtime.h"

CircleLoader::CircleLoader()
    : ArtControl(QStringLiteral("CircleLoader")), loader_(part(QStringLiteral("loader_mc"))) {
    const QPointF centre = art()->localBounds().center();
    // Bounds running from 0 to 40 have their centre at 20, so the art moves to -20.
    art()->setPosition(-centre.x(), -centre.y());
    // Every attach starts a turn, the first one included, so the build has nothing to add.
    addEventListener(Event::ADDED_TO_STAGE, [this](Event&) { doTween(); });
    addEventListener(Event::REMOVED_FROM_STAGE, [this](Event&) { stopTween(); });
}

void CircleLoader::build() {}

void CircleLoader::doTween() {
    if (!loader_) return;
    TweenOptions options;
    options.ease = Ease::Linear;
    options.onComplete = [this] { doTween(); };
    Runtime::current().animator().to(
        loader_, kTurnSeconds, {{Prop::Rotation, loader_->rotation() - 360}}, std::move(options));
}

void CircleLoader::stopTween() {
    if (!loader_) return;
    // Killed before the reset, so that no running turn moves the angle off 0 again.
    Runtime::current().animator().killTweensOf(loader_);
    loader_->setRotation(0);
}
