#include "compositefile_p.h"

#include <QBuffer>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QStandardPaths>
#include <QTemporaryFile>

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <unistd.h>

namespace {

QString stemOf(const QString &folder, const QDateTime &time)
{
    return QDir(folder).filePath(QStringLiteral("skyglass-") + time.toString(QStringLiteral("yyyyMMddhhmmss")));
}

// The first copy has no number.
QString nameOf(const QString &stem, int copy)
{
    const QString extension = QStringLiteral(".jpg");
    return copy == 1 ? stem + extension : stem + QLatin1Char('-') + QString::number(copy) + extension;
}

// Moves `from` to `to` unless something is there already, in one step of
// the file system. Returns 0, or the error (EEXIST: the name is taken).
int moveWithoutReplacing(const QString &from, const QString &to)
{
    const QByteArray source = QFile::encodeName(from);
    const QByteArray target = QFile::encodeName(to);
    if (::renameat2(AT_FDCWD, source.constData(), AT_FDCWD, target.constData(), RENAME_NOREPLACE) == 0)
        return 0;
    if (errno != EINVAL && errno != ENOSYS)
        return errno;
    // A file system without the flag (NFS, for one) still links only to a
    // name that is free.
    if (::link(source.constData(), target.constData()) != 0)
        return errno;
    ::unlink(source.constData());
    return 0;
}

// Encoded in memory, so that a failed write is the file's error, told as
// the system tells it, not the encoder's.
QByteArray jpegOf(const QImage &picture)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    return picture.save(&buffer, "jpeg", -1) ? bytes : QByteArray();
}

// The whole picture in a hidden file of `folder`, on the disk.
bool writeWhole(QTemporaryFile *file, const QByteArray &bytes, QString *error)
{
    if (!file->open()) {
        *error = file->errorString();
        return false;
    }
    file->setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup
                         | QFileDevice::ReadOther);
    // A write that fills the disk is cut short without an error; the next
    // one tells why.
    for (qint64 done = 0; done < bytes.size();) {
        const qint64 written = file->write(bytes.constData() + done, bytes.size() - done);
        if (written <= 0) {
            *error = file->errorString();
            return false;
        }
        done += written;
    }
    if (!file->flush()) {
        *error = file->errorString();
        return false;
    }
    if (::fdatasync(file->handle()) != 0) {
        *error = qt_error_string(errno);
        return false;
    }
    return true;
}

} // namespace

namespace CompositeFile {

QString folder()
{
    return QStandardPaths::writableLocation(QStandardPaths::PicturesLocation);
}

QString nextFileName(const QString &folder, const QDateTime &time)
{
    const QString stem = stemOf(folder, time);
    int copy = 1;
    while (QFileInfo::exists(nameOf(stem, copy)))
        ++copy;
    return QDir::toNativeSeparators(nameOf(stem, copy));
}

QString writeNext(const QImage &picture, const QString &folder, QString *error)
{
    const QString stem = stemOf(folder, QDateTime::currentDateTime());
    const QString planned = QDir::toNativeSeparators(nameOf(stem, 1));
    if (!QDir().mkpath(folder)) {
        *error = QStringLiteral("Could not create the folder %1").arg(folder);
        return planned;
    }
    const QByteArray bytes = jpegOf(picture);
    if (bytes.isEmpty()) {
        *error = QStringLiteral("Could not encode %1").arg(planned);
        return planned;
    }
    QTemporaryFile file(QDir(folder).filePath(QStringLiteral(".skyglass-XXXXXX")));
    QString why;
    if (!writeWhole(&file, bytes, &why)) {
        *error = QStringLiteral("Could not write %1: %2").arg(planned, why);
        return planned;
    }
    file.close();
    for (int copy = 1;; ++copy) {
        const QString name = QDir::toNativeSeparators(nameOf(stem, copy));
        const int failure = moveWithoutReplacing(file.fileName(), name);
        if (failure == 0) {
            file.setAutoRemove(false);
            return name;
        }
        if (failure != EEXIST) {
            *error = QStringLiteral("Could not write %1: %2").arg(name, qt_error_string(failure));
            return name;
        }
    }
}

} // namespace CompositeFile
