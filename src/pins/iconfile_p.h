#ifndef ICONFILE_P_H
#define ICONFILE_P_H

#include <QDateTime>
#include <QImage>
#include <QSize>
#include <QString>

/*
 * Reading one pin icon from disk. Icons come from data feeds, so a name may
 * point anywhere: only a regular file is read, opened without blocking (a
 * FIFO without a writer, a device or a folder gives no icon), of at most
 * 16 MB, whose picture is at most 4096 x 4096 pixels by its header; a Qt
 * resource (":/...") is read as it is, since it lives in memory. A name is
 * a path or a URL: "file:" for a local file, "qrc:" for a resource. Either
 * call may block on a slow file system, so neither runs on the paint path.
 */
namespace IconFile {

// What tells that a file changed: its time stamp and size (-1: no file).
struct Stamp {
    QDateTime modified;
    qint64 size = -1;

    bool operator==(const Stamp &other) const { return modified == other.modified && size == other.size; }
    bool operator!=(const Stamp &other) const { return !(*this == other); }
};

Stamp stamp(const QString &source);

// Whether read() can find a picture there, by its header: the picture is
// not decoded.
bool isUsable(const QString &source);

// The icon scaled to `size` pixels, premultiplied for drawing; a null image
// when the file cannot be used.
QImage read(const QString &source, const QSize &size);

} // namespace IconFile

#endif
