#include "ScriptedGeocoder.h"

#include "stage/Runtime.h"

void ScriptedGeocoder::geocode(const QString& text) {
    requests_ << text;
    if (answers_.contains(text)) {
        const QList<GeocodeResult> results = answers_.value(text);
        Runtime::current().scheduler().schedule(0, [this, results] {
            if (onSuccess) onSuccess(results);
        });
    } else if (failures_.contains(text)) {
        Runtime::current().scheduler().schedule(0, [this] {
            if (onFailure) onFailure(QStringLiteral("scripted failure"));
        });
    } else {
        waiting_ << text;
    }
}

void ScriptedGeocoder::answer(const QList<GeocodeResult>& results) {
    if (!waiting_.isEmpty()) waiting_.removeFirst();
    if (onSuccess) onSuccess(results);
}

void ScriptedGeocoder::fail(const QString& reason) {
    if (!waiting_.isEmpty()) waiting_.removeFirst();
    if (onFailure) onFailure(reason);
}
