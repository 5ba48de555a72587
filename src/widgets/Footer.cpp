/*
 * Puts real buttons over the art's OK and Cancel marks and turns their pointer events into
 * FooterEvents through fire(). The constructor makes both, measures the gap between the marks and
 * places the buttons. On the first attach build() adds the option button if it has a text, then
 * sets widths, captions and listeners.
 */
#include "widgets/Footer.h"

#include "stage/InputEvents.h"
#include "widgets/Button.h"
#include "widgets/FooterEvent.h"

Footer::Footer(QString ok, QString cancel, QString option)
    : ArtControl(QStringLiteral("Footer")),
      okText_(std::move(ok)),
      cancelText_(std::move(cancel)),
      optionText_(std::move(option)),
      ok_(std::make_unique<Button>()),
      cancel_(std::make_unique<Button>()),
      cancelPlace_(part(QStringLiteral("cancel"))) {
    DisplayObject* okPlace = part(QStringLiteral("ok"));
    if (okPlace && cancelPlace_) gap_ = cancelPlace_->x() - (okPlace->x() + okPlace->width());
    replacePlaceholder(okPlace, ok_.get());
    replacePlaceholder(cancelPlace_, cancel_.get());
}

// Defined here because unique_ptr needs the complete Button type to delete it, and the header only
// declares it.
Footer::~Footer() = default;

void Footer::build() {
    const bool withOption = !optionText_.isEmpty();
    const double width = withOption ? kThreeButtonWidth : kTwoButtonWidth;
    if (withOption) {
        option_ = std::make_unique<Button>(optionText_, kThreeButtonWidth);
        const double right = cancelPlace_ ? cancelPlace_->x() + cancelPlace_->width() : 468;
        option_->setPosition(right - kThreeButtonWidth, cancel_->y());
        option_->addEventListener(PointerEvent::CLICK,
                                  [this](Event&) { fire(FooterEvent::OPTION); });
        art()->addChild(option_.get());
        // Placed from the right end: with the fallback 468 and a gap of 8, the option starts at
        // 322 and Cancel at 168.
        cancel_->setX(option_->x() - gap_ - kThreeButtonWidth);
    }
    // A button's own first build applies its default width; this listener comes after it.
    for (Button* b : {ok_.get(), cancel_.get()})
        b->addEventListener(Event::ADDED_TO_STAGE, [b, width](Event&) { b->setWidth(width); });
    ok_->addEventListener(PointerEvent::MOUSE_UP, [this](Event&) { fire(FooterEvent::OK); });
    ok_->setLabel(okText_);
    cancel_->addEventListener(PointerEvent::MOUSE_UP,
                              [this](Event&) { fire(FooterEvent::CANCEL); });
    cancel_->setLabel(cancelText_);
}

void Footer::fire(const QString& type) {
    // The event lives only for this call, so a listener must not keep a reference to it.
    FooterEvent e(type);
    dispatchEvent(e);
}
