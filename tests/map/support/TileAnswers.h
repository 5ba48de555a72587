#pragma once
// Records what a TileSource answers, in order, for the tile source tests.
#include <QImage>
#include <QList>
#include <QString>

#include "map/tiles/TileSource.h"

struct TileAnswers {
    struct Answer {
        TileKey key;
        QImage image;    // null for a failure
        QString reason;  // empty for a tile
    };
    QList<Answer> answers;

    explicit TileAnswers(TileSource& source) {
        QObject::connect(&source, &TileSource::tileReady, &source,
                         [this](const TileKey& k, const QImage& i) {
                             answers.append({k, i, {}});
                         });
        QObject::connect(&source, &TileSource::tileFailed, &source,
                         [this](const TileKey& k, const QString& r) {
                             answers.append({k, QImage(), r.isEmpty() ? QStringLiteral("?") : r});
                         });
    }
    qsizetype count() const { return answers.size(); }
    qsizetype readyCount() const {
        qsizetype n = 0;
        for (const Answer& a : answers) n += a.reason.isEmpty();
        return n;
    }
};
