// How every geocoder's answers travel: on the Runtime's scheduler when there
// is one (the program and the application tests alike), else on the Qt event
// loop; never inside geocode(), and never after the geocoder is gone.
#include <gtest/gtest.h>

#include <memory>

#include "map/geocoding/AddressGeocoder.h"
#include "map/support/EventLoopWait.h"
#include "stage/Runtime.h"

namespace {

// Smallest geocoder that drives both delivery paths: empty text goes through deliverFailure, other
// text through deliverSuccess with the text itself as the address. The echo lets a test tell which
// request an answer belongs to, and so check order as well as arrival.
class EchoGeocoder final : public AddressGeocoder {
public:
    void geocode(const QString& text) override {
        if (text.isEmpty())
            deliverFailure(QStringLiteral("empty"));
        else
            deliverSuccess({GeocodeResult{text, GeoPoint(43.0, 11.0)}});
    }
};

struct Answers {
    QStringList seen;
    // The callbacks keep a pointer to this object, so it must stay alive and in place while the
    // geocoder can still answer. value(0) yields a default result for an empty list instead of
    // asserting.
    void listen(AddressGeocoder& g) {
        g.onSuccess = [this](const QList<GeocodeResult>& r) { seen << r.value(0).address; };
        g.onFailure = [this](const QString& reason) {
            seen << QStringLiteral("failed: ") + reason;
        };
    }
};

}  // namespace

TEST(GeocoderDelivery, AnswersAtTheSchedulersNextTurnInOrder) {
    Runtime runtime;
    EchoGeocoder geocoder;
    Answers answers;
    answers.listen(geocoder);
    geocoder.geocode(QStringLiteral("Prato"));
    // A failure queued right after a success shows that both kinds share one order.
    geocoder.geocode(QString());
    EXPECT_TRUE(answers.seen.isEmpty()) << "answered inside the call";
    runtime.scheduler().advance(0);
    EXPECT_EQ(answers.seen,
              QStringList({QStringLiteral("Prato"), QStringLiteral("failed: empty")}));
}

TEST(GeocoderDelivery, ADestroyedGeocoderAnswersNothing) {
    Runtime runtime;
    Answers answers;
    auto geocoder = std::make_unique<EchoGeocoder>();
    answers.listen(*geocoder);
    geocoder->geocode(QStringLiteral("Prato"));
    geocoder.reset();
    runtime.scheduler().advance(0);
    EXPECT_TRUE(answers.seen.isEmpty());
    EXPECT_FALSE(runtime.scheduler().nextDue().has_value()) << "a cancelled answer stays queued";
}

TEST(GeocoderDelivery, WithoutARuntimeAnswersOnTheEventLoop) {
    Answers answers;
    {
        // Dies with its answer still pending. That answer was requested first, so if it survived,
        // "Firenze" would show up in the final comparison beside or instead of "Prato".
        EchoGeocoder gone;
        answers.listen(gone);
        gone.geocode(QStringLiteral("Firenze"));
    }
    EchoGeocoder geocoder;
    answers.listen(geocoder);
    geocoder.geocode(QStringLiteral("Prato"));
    EXPECT_TRUE(answers.seen.isEmpty());
    ASSERT_TRUE(runEventLoopUntil([&] { return !answers.seen.isEmpty(); }));
    EXPECT_EQ(answers.seen, QStringList({QStringLiteral("Prato")}));
}
