#include "shell/rehearse/RehearseTool.h"

#include <QFile>
#include <QLocale>
#include <QRegularExpression>
#include <cmath>

#include "map/geocoding/Gazetteer.h"
#include "map/geocoding/GazetteerGeocoder.h"
#include "map/position/ReplayPositionSensor.h"
#include "shell/rehearse/RehearseOptions.h"
#include "trip/TripRehearsal.h"

namespace {

QString optionalNumber(const std::optional<double>& value) {
    return value ? QString::number(*value, 'f', QLocale::FloatingPointShortest) : QString();
}

qint64 whole(double value) {
    return std::llround(value);
}

}  // namespace

RehearseTool::RehearseTool(QString dataDirectory) : dataDirectory_(std::move(dataDirectory)) {}

int RehearseTool::run(const QStringList& arguments, QTextStream& out, QTextStream& err) {
    const Result<RehearseOptions> options = RehearseOptions::parse(arguments);
    if (!options) {
        err << "torvel-rehearse: " << options.error() << "\n"
            << "Try torvel-rehearse --help.\n";
        return kUsageError;
    }
    if (!options->information.isEmpty()) {
        out << options->information;
        return 0;
    }
    const Result<Track> track = readTrack(options->track);
    if (!track) {
        err << "torvel-rehearse: " << track.error() << "\n";
        return kUsageError;
    }
    if (!track->error.isEmpty())
        err << "torvel-rehearse: " << options->track << ": " << track->error
            << " (the fixes before it are kept)\n";
    if (options->listFixes) {
        printFixes(track->fixes, out);
        return 0;
    }
    const Result<GeoPoint> to = findPlace(options->place, options->stopFeeds);
    if (!to) {
        err << "torvel-rehearse: " << to.error() << "\n";
        return kUsageError;
    }
    rehearse(*options, *track, *to, out);
    return 0;
}

Result<Track> RehearseTool::readTrack(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return Result<Track>::failure(
            QStringLiteral("cannot read %1: %2").arg(path, file.errorString()));
    Track track = ReplayPositionSensor::readTrack(file.readAll());
    if (track.fixes.isEmpty())
        return Result<Track>::failure(
            QStringLiteral("%1 holds no fix (%2 records skipped)%3")
                .arg(path)
                .arg(track.skipped)
                .arg(track.error.isEmpty() ? QString() : QStringLiteral(": ") + track.error));
    return track;
}

Result<GeoPoint> RehearseTool::findPlace(const QString& place, const QStringList& stopFeeds) const {
    static const QRegularExpression latLon(
        QStringLiteral(R"(^\s*([-+]?\d+(?:\.\d+)?)\s*,\s*([-+]?\d+(?:\.\d+)?)\s*$)"));
    const QRegularExpressionMatch m = latLon.match(place);
    if (m.hasMatch()) {
        const double lat = m.captured(1).toDouble();
        const double lon = m.captured(2).toDouble();
        if (lat < -90 || lat > 90 || lon < -180 || lon > 180)
            return Result<GeoPoint>::failure(
                QStringLiteral("%1 is not a place on Earth (LAT in -90..90, LON in -180..180)")
                    .arg(place));
        return GeoPoint(lat, lon);
    }
    Gazetteer gazetteer;
    if (const Result<void> loaded = gazetteer.loadDirectory(dataDirectory_); !loaded)
        return Result<GeoPoint>::failure(QStringLiteral("cannot read the gazetteer: ") +
                                         loaded.error());
    GazetteerGeocoder::addStopFeeds(gazetteer, stopFeeds);
    const QList<GeocodeResult> found = gazetteer.search(place, 1);
    if (found.isEmpty())
        return Result<GeoPoint>::failure(QStringLiteral("no place called \"%1\"").arg(place));
    return found.first().point;
}

void RehearseTool::printFixes(const QList<TrackFix>& fixes, QTextStream& out) {
    const QList<qint64> times = TripRehearsal::trackTimes(fixes);
    out << "t_ms,lat,lon,accuracy_m,speed_mps\n";
    for (qsizetype i = 0; i < fixes.size(); ++i) {
        const TrackFix& f = fixes[i];
        out << times[i] << ',' << QString::number(f.latitude, 'f', 7) << ','
            << QString::number(f.longitude, 'f', 7) << ',' << optionalNumber(f.accuracyM) << ','
            << optionalNumber(f.speedMps) << '\n';
    }
}

void RehearseTool::rehearse(const RehearseOptions& options, const Track& track, const GeoPoint& to,
                            QTextStream& out) const {
    RehearsalSetup setup;
    setup.destination = to;
    setup.radiusM = options.radiusM;
    setup.rule = options.rule;
    setup.speedFactor = options.speedFactor;
    const RehearsalResult result = TripRehearsal::run(track.fixes, setup);
    out << "fixes: " << track.fixes.size() << " read, " << track.skipped << " skipped\n";
    out << "closest approach: " << whole(result.closestM) << " m at "
        << whole(result.closestTrackSeconds) << " s\n";
    if (!result.alarm) {
        out << "no alarm\n";
        return;
    }
    const RehearsalAlarm& a = *result.alarm;
    out << "alarm at " << whole(a.trackSeconds) << " s: " << arrivalReasonName(a.reason) << ", "
        << whole(a.distanceM) << " m from the destination, "
        << whole(result.closestTrackSeconds - a.trackSeconds) << " s before the closest approach\n";
}
