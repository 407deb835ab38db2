#include "compositefile_p.h"

#include <QBuffer>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QRandomGenerator>
#include <QStandardPaths>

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

// A hidden file of its own in `folder`, removed again unless it is kept.
// Created 0666 less the umask, as every program creates its files: a
// QTemporaryFile would be 0600, and setting a mode would ignore the umask.
class HiddenFile : public QFile
{
public:
    ~HiddenFile() override
    {
        if (!kept && !name.isEmpty())
            ::unlink(QFile::encodeName(name).constData());
    }

    bool create(const QString &folder)
    {
        for (;;) {
            const QString candidate = QDir(folder).filePath(
                QStringLiteral(".skyglass-%1").arg(QRandomGenerator::global()->generate(), 8, 16, QLatin1Char('0')));
            const int fd = ::open(QFile::encodeName(candidate).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC,
                                  0666);
            if (fd >= 0) {
                name = candidate;
                return open(fd, QIODevice::WriteOnly, QFileDevice::AutoCloseHandle);
            }
            if (errno != EEXIST) {
                setErrorString(qt_error_string(errno));
                return false;
            }
        }
    }

    // QFile forgets the name of a file it opens by its descriptor.
    QString path() const { return name; }
    void keep() { kept = true; }

private:
    QString name;
    bool kept = false;
};

// The whole picture in a hidden file of `folder`, on the disk.
bool writeWhole(HiddenFile *file, const QString &folder, const QByteArray &bytes, QString *error)
{
    if (!file->create(folder)) {
        *error = file->errorString();
        return false;
    }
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
    HiddenFile file;
    QString why;
    if (!writeWhole(&file, folder, bytes, &why)) {
        *error = QStringLiteral("Could not write %1: %2").arg(planned, why);
        return planned;
    }
    file.close();
    for (int copy = 1;; ++copy) {
        const QString name = QDir::toNativeSeparators(nameOf(stem, copy));
        const int failure = moveWithoutReplacing(file.path(), name);
        if (failure == 0) {
            file.keep();
            return name;
        }
        if (failure != EEXIST) {
            *error = QStringLiteral("Could not write %1: %2").arg(name, qt_error_string(failure));
            return name;
        }
    }
}

} // namespace CompositeFile
