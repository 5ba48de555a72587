/*
 * Replays a recorded track against a destination and reports in plain text whether the arrival
 * alarm would ring. run() drives the steps in order: options, track, then either the list of fixes
 * or the search for the place and the rehearsal itself. Each step hands its result on as a value,
 * and a failed one ends the run with a message on err and kUsageError. Results go to out and
 * warnings to err, so a CSV list can be redirected without the two mixing.
 */
#include "shell/rehearse/RehearseTool.h"

#include <sys/stat.h>

#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <cmath>

#include "map/geocoding/Gazetteer.h"
#include "map/geocoding/GazetteerGeocoder.h"
#include "map/position/ReplayPositionSensor.h"
#include "shell/rehearse/RehearseOptions.h"
#include "trip/TripRehearsal.h"

namespace {

// A missing value becomes an empty CSV field, which keeps the columns in place and differs from a
// measured 0. The digits are the fewest that read back as the same double.
QString optionalNumber(const std::optional<double>& value) {
    return value ? QString::number(*value, 'f', QLocale::FloatingPointShortest) : QString();
}

qint64 whole(double value) {
    return std::llround(value);
}

// As the Check screen counts a distance and the radius rule compares it:
// whole metres, the fraction dropped.
qint64 wholeMetres(double metres) {
    // 499.9 gives 499 here, where whole() would give 500.
    return qint64(std::trunc(metres));
}

}  // namespace

RehearseTool::RehearseTool(QString dataDirectory) : dataDirectory_(std::move(dataDirectory)) {}

// Returns 0 once the rehearsal has been carried out, even if no alarm rang: a script must read the
// output to tell the two outcomes apart.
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
    if (const QString repaired = repairsLine(track->fixes); !repaired.isEmpty())
        err << "torvel-rehearse: " << options->track << ": " << repaired << "\n";
    // Has to come before findPlace(), because with --fixes the options hold no place.
    if (options->listFixes) {
        printFixes(track->fixes, out);
        return 0;
    }
    const Result<Place> to = findPlace(options->place, options->stopFeeds);
    if (!to) {
        err << "torvel-rehearse: " << to.error() << "\n";
        return kUsageError;
    }
    rehearse(*options, *track, *to, out);
    return 0;
}

Result<Track> RehearseTool::readTrack(const QString& path) {
    // Asked before the file is opened: a pipe with no writer would hold the
    // open forever, and a device such as /dev/zero never ends.
    const QFileInfo info(path);
    if (!info.exists())
        return Result<Track>::failure(QStringLiteral("cannot read %1: no such file").arg(path));
    if (info.isDir())
        return Result<Track>::failure(
            QStringLiteral("cannot read %1: it is a directory, not a track file").arg(path));
    if (!isRegularFile(path))
        return Result<Track>::failure(
            QStringLiteral("cannot read %1: not a regular file (a device, a pipe or a socket); "
                           "a track must be a file")
                .arg(path));
    const Result<Track> loaded = ReplayPositionSensor::loadTrack(path);
    if (!loaded) return loaded;
    // A track without fixes becomes a failure here, so that the later steps have at least one to
    // work on. Any error the loader noted is added to the message.
    if (loaded->fixes.isEmpty())
        return Result<Track>::failure(
            QStringLiteral("%1 holds no fix (%2 records skipped)%3")
                .arg(path)
                .arg(loaded->skipped)
                .arg(loaded->error.isEmpty() ? QString() : QStringLiteral(": ") + loaded->error));
    return loaded;
}

bool RehearseTool::isRegularFile(const QString& path) {
    // stat() follows symbolic links, so a link to an ordinary file passes. If the call itself
    // fails, the answer is false.
    struct stat st {};
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 && S_ISREG(st.st_mode);
}

// Returns an empty string if no timestamp was rewritten, which run() takes as nothing to say.
// Kinds with a count of 0 are left out: with total() 3 of 120 fixes, missing 2 and backwards 1,
// the line begins "3 of 120 timestamps rewritten (2 without a time, 1 going back in time)".
QString RehearseTool::repairsLine(const QList<TrackFix>& fixes) {
    const ReplayPositionSensor::Repairs r = ReplayPositionSensor::repairs(fixes);
    if (r.total() == 0) return {};
    QStringList why;
    if (r.missing) why << QStringLiteral("%1 without a time").arg(r.missing);
    if (r.repeated) why << QStringLiteral("%1 repeating the time before").arg(r.repeated);
    if (r.backwards) why << QStringLiteral("%1 going back in time").arg(r.backwards);
    if (r.leaps) why << QStringLiteral("%1 leaping more than a day ahead").arg(r.leaps);
    return QStringLiteral(
               "%1 of %2 timestamps rewritten (%3): each such fix comes one track "
               "second after the one before")
        .arg(r.total())
        .arg(fixes.size())
        .arg(why.join(QStringLiteral(", ")));
}

Result<RehearseTool::Place> RehearseTool::findPlace(const QString& place,
                                                    const QStringList& stopFeeds) const {
    // Two numbers with a comma between: coordinates, even when they are not
    // finite ("nan,nan"), so that they are refused as such and not searched.
    const QStringList parts = place.split(QLatin1Char(','));
    // "Paris, France" also has two parts, but they are not numbers, so it goes on to the search.
    if (parts.size() == 2) {
        bool latOk = false, lonOk = false;
        const double lat = parts[0].trimmed().toDouble(&latOk);
        const double lon = parts[1].trimmed().toDouble(&lonOk);
        if (latOk && lonOk) {
            // The isfinite() tests are needed beside the ranges: comparisons with NaN are false,
            // so "nan,nan" would pass the ranges alone.
            if (!std::isfinite(lat) || !std::isfinite(lon) || lat < -90 || lat > 90 || lon < -180 ||
                lon > 180)
                return Result<Place>::failure(
                    QStringLiteral("%1 is not a place on Earth (LAT in -90..90, LON in -180..180)")
                        .arg(place));
            return Place{place, GeoPoint(lat, lon)};
        }
    }
    // Loaded for names alone, so coordinates work without the data directory. The stop feeds must
    // be added before the search if it is to find them.
    Gazetteer gazetteer;
    if (const Result<void> loaded = gazetteer.loadDirectory(dataDirectory_); !loaded)
        return Result<Place>::failure(QStringLiteral("cannot read the gazetteer: ") +
                                      loaded.error());
    GazetteerGeocoder::addStopFeeds(gazetteer, stopFeeds);
    // The first hit is taken and an ambiguous name is not reported; the destination line of
    // rehearse() shows which address it was.
    const QList<GeocodeResult> found = gazetteer.search(place, 1);
    if (found.isEmpty())
        return Result<Place>::failure(QStringLiteral("no place called \"%1\"").arg(place));
    return Place{found.first().address, found.first().point};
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

void RehearseTool::rehearse(const RehearseOptions& options, const Track& track, const Place& to,
                            QTextStream& out) const {
    out << "destination: " << to.name << ", " << QString::number(to.point.lat(), 'f', 6) << ','
        << QString::number(to.point.lng(), 'f', 6) << '\n';
    RehearsalSetup setup;
    setup.destination = to.point;
    setup.radiusM = options.radiusM;
    setup.rule = options.rule;
    setup.speedFactor = options.speedFactor;
    setup.leadSeconds = options.leadSeconds;
    setup.firstCheckMs = options.firstCheckMs;
    setup.checkMs = RehearseOptions::kCheckMs;
    // Needed with --phases too, for the closest approach printed below; the alarm of this run is
    // then not reported.
    const RehearsalResult result = TripRehearsal::run(track.fixes, setup);
    out << "fixes: " << track.fixes.size() << " read, " << track.skipped << " skipped\n";
    out << "closest approach: " << whole(result.closestM) << " m at "
        << whole(result.closestTrackSeconds) << " s\n";
    if (options.phases > 0) {
        const PhaseSummary s = TripRehearsal::runPhases(track.fixes, setup, options.phases);
        out << "phases: " << s.rings << " of " << s.phases << " ring";
        if (s.rings > 0)
            out << ", earliest " << whole(s.earliestSeconds) << " s, latest "
                << whole(s.latestSeconds) << " s";
        out << '\n';
        return;
    }
    if (!result.alarm) {
        out << "no alarm\n";
        return;
    }
    const RehearsalAlarm& a = *result.alarm;
    // The last figure is rounded after the subtraction, so it can differ by one from the printed
    // seconds: 100.4 and 40.6 print as 100 and 41, their difference of 59.8 as 60. It is negative
    // when the alarm comes after the closest approach.
    out << "alarm at " << whole(a.trackSeconds) << " s: " << arrivalReasonName(a.reason) << ", "
        << wholeMetres(a.distanceM) << " m from the destination, "
        << whole(result.closestTrackSeconds - a.trackSeconds) << " s before the closest approach\n";
}
