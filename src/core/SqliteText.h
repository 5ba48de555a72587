#pragma once
// How text goes into and comes out of an SQLite file, so that every QString
// comes back with the very code units it went in with. Text that UTF-8 can
// spell is plain UTF-8, byte for byte what QString::toUtf8 gives, so files
// written before read the same. Two things that Qt's own conversions would
// change are kept: a leading byte-order mark is text like any other (not a
// marker to drop), and a surrogate without its other half is written as the
// three bytes of its code unit (as WTF-8 does), where toUtf8 would write "?".
// SQLite's own UTF-16 interface is no way out: it drops a leading mark, reads
// U+FFFE as a byte-swap marker and joins a lone surrogate with its neighbour.
// Stateless.
#include <QByteArray>
#include <QString>

class SqliteText {
public:
    static QByteArray encode(QStringView text);
    // Bytes that are no UTF-8 (written by some other program) read as U+FFFD, one per byte.
    static QString decode(const char* bytes, qsizetype size);
};
