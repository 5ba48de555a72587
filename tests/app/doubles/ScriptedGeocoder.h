#pragma once
// A geocoder for app tests: records every text it is asked for and answers from
// a table (text to results, or a failure) through the same delivery as the
// real geocoders (the next turn of the Runtime's scheduler). A text missing
// from the table gets no answer until answer() or fail() is called, as a slow
// service would; that answer too arrives at the scheduler's next turn.
#include <QHash>
#include <QStringList>
#include <optional>

#include "map/geocoding/AddressGeocoder.h"

class ScriptedGeocoder final : public AddressGeocoder {
public:
    void geocode(const QString& text) override;

    void setAnswer(const QString& text, const QList<GeocodeResult>& results) {
        answers_[text] = results;
    }
    void setFailure(const QString& text) { failures_ << text; }
    // Answers the oldest unanswered request, at the scheduler's next turn.
    void answer(const QList<GeocodeResult>& results);
    void fail(const QString& reason = QStringLiteral("scripted failure"));

    const QStringList& requests() const { return requests_; }
    int unanswered() const { return static_cast<int>(waiting_.size()); }

private:
    QStringList requests_;
    QStringList waiting_;
    QHash<QString, QList<GeocodeResult>> answers_;
    QStringList failures_;
};
