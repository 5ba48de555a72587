/*
 * Fetches the bytes of a feed's stops.txt from a folder or a zip and hands them to readGtfsStops.
 * What the path is on disk picks the reader, not its extension. Both readers gather the file in
 * chunks and test the cap before each append, so the buffer never holds more than the cap. A
 * failure comes back as an Error whose reason load passes on unchanged.
 */
#include "map/geocoding/GtfsFeed.h"

#include <zip.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <memory>

namespace {

constexpr qint64 kChunk = 256 * 1024;

QString tooLarge(qint64 cap) {
    return QStringLiteral("stops.txt inflates past %1 MB").arg(cap / (1024 * 1024));
}

Result<QByteArray> readFolder(const QString& path, qint64 cap) {
    QFile file(QDir(path).filePath(QStringLiteral("stops.txt")));
    if (!file.open(QIODevice::ReadOnly))
        return Error{QStringLiteral("cannot read %1: %2").arg(file.fileName(), file.errorString())};
    QByteArray bytes;
    while (!file.atEnd()) {
        const QByteArray chunk = file.read(kChunk);
        // An empty chunk counts as a failure only if the file reports an error too; otherwise
        // atEnd decides whether to go on.
        if (chunk.isEmpty() && file.error() != QFile::NoError)
            return Error{
                QStringLiteral("cannot read %1: %2").arg(file.fileName(), file.errorString())};
        // A file of exactly the cap is accepted: at 64 MB, 256 full chunks fit and one more byte
        // fails.
        if (bytes.size() + chunk.size() > cap) return Error{tooLarge(cap)};
        bytes += chunk;
    }
    return bytes;
}

struct ZipCloser {
    // The archive is only read, so it is dropped without the write-back that zip_close would
    // attempt.
    void operator()(zip_t* z) const { zip_discard(z); }
};
struct ZipFileCloser {
    void operator()(zip_file_t* f) const { zip_fclose(f); }
};

Result<QByteArray> readZip(const QString& path, qint64 cap) {
    int code = 0;
    std::unique_ptr<zip_t, ZipCloser> archive(
        zip_open(QFile::encodeName(path).constData(), ZIP_RDONLY, &code));
    if (!archive) {
        // There is no archive to ask for its error, so the text is built from the code. It is
        // copied into a QString before zip_error_fini frees it.
        zip_error_t error;
        zip_error_init_with_code(&error, code);
        const QString reason = QString::fromUtf8(zip_error_strerror(&error));
        zip_error_fini(&error);
        return Error{QStringLiteral("cannot open %1 as a zip: %2").arg(path, reason)};
    }
    // Feeds are zipped both flat and inside one folder.
    zip_int64_t index = zip_name_locate(archive.get(), "stops.txt", ZIP_FL_NOCASE);
    // The first lookup matches the whole entry name, so a stops.txt at the top level wins over one
    // in a folder. Only when there is none are folder names ignored.
    if (index < 0)
        index = zip_name_locate(archive.get(), "stops.txt", ZIP_FL_NOCASE | ZIP_FL_NODIR);
    if (index < 0) return Error{QStringLiteral("%1 holds no stops.txt").arg(path)};
    // Declared after archive and so destroyed before it: the entry is closed while its archive is
    // still open.
    std::unique_ptr<zip_file_t, ZipFileCloser> entry(
        zip_fopen_index(archive.get(), zip_uint64_t(index), 0));
    if (!entry)
        return Error{QStringLiteral("cannot read stops.txt in %1: %2")
                         .arg(path, QString::fromUtf8(zip_strerror(archive.get())))};
    QByteArray bytes;
    QByteArray chunk(kChunk, Qt::Uninitialized);
    for (;;) {
        // A read may fill only part of the chunk, so got, not the chunk's size, is what gets
        // counted and appended.
        const zip_int64_t got = zip_fread(entry.get(), chunk.data(), zip_uint64_t(chunk.size()));
        if (got < 0)
            return Error{QStringLiteral("cannot read stops.txt in %1: %2")
                             .arg(path, QString::fromUtf8(zip_file_strerror(entry.get())))};
        if (got == 0) break;
        if (bytes.size() + got > cap) return Error{tooLarge(cap)};
        bytes.append(chunk.constData(), qsizetype(got));
    }
    return bytes;
}

}  // namespace

Result<QByteArray> GtfsFeed::readStopsFile(const QString& path, qint64 cap) {
    const QFileInfo info(path);
    if (info.isDir()) return readFolder(path, cap);
    if (!info.exists()) return Error{QStringLiteral("%1 does not exist").arg(path)};
    return readZip(path, cap);
}

Result<GtfsStops> GtfsFeed::load(const QString& path) {
    const Result<QByteArray> bytes = readStopsFile(path);
    if (!bytes) return Error{bytes.error()};
    return readGtfsStops(*bytes);
}
