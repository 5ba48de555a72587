/*
 * Looks each text up in the scripted answers, then in the failures, and otherwise queues it for
 * answer() or fail().
 */
#include "ScriptedGeocoder.h"

// Answers go through the base's delivery, the path the real geocoders take.
void ScriptedGeocoder::geocode(const QString& text) {
    requests_ << text;
    if (answers_.contains(text))
        deliverSuccess(answers_.value(text));
    else if (failures_.contains(text))
        deliverFailure(QStringLiteral("scripted failure"));
    else
        waiting_ << text;
}

void ScriptedGeocoder::answer(const QList<GeocodeResult>& results) {
    // An empty queue is allowed: the result is then delivered without a waiting request.
    if (!waiting_.isEmpty()) waiting_.removeFirst();
    deliverSuccess(results);
}

void ScriptedGeocoder::fail(const QString& reason) {
    if (!waiting_.isEmpty()) waiting_.removeFirst();
    deliverFailure(reason);
}
