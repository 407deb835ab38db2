#include "regularfile.h"

#include <QFile>

#include <cerrno>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

void fail(QString *error, const QString &text)
{
    if (error)
        *error = text;
}

QString tooLarge(const QString &fileName, qint64 maxBytes)
{
    constexpr qint64 MB = 1024 * 1024;
    const QString bound = maxBytes % MB == 0 ? QStringLiteral("%1 MB").arg(maxBytes / MB)
                                             : QStringLiteral("%1 bytes").arg(maxBytes);
    return QStringLiteral("%1 is larger than %2").arg(fileName, bound);
}

QString cannotRead(const QString &fileName, const QString &reason)
{
    return QStringLiteral("cannot read %1: %2").arg(fileName, reason);
}

bool isResource(const QString &fileName)
{
    return fileName.startsWith(QLatin1Char(':'));
}

// Qt resources are compiled into the program: opening one never blocks.
bool openResource(QFile *file, qint64 maxBytes, QString *error)
{
    if (!file->open(QIODevice::ReadOnly)) {
        fail(error, cannotRead(file->fileName(), file->errorString()));
        return false;
    }
    if (file->size() > maxBytes) {
        fail(error, tooLarge(file->fileName(), maxBytes));
        return false;
    }
    return true;
}

// O_NONBLOCK keeps the open of a FIFO without a writer from waiting for one;
// the type is then read from what was opened, not from the name.
bool openRegular(QFile *file, const QString &fileName, qint64 maxBytes, QString *error)
{
    const int fd = ::open(QFile::encodeName(fileName).constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        fail(error, cannotRead(fileName, qt_error_string(errno)));
        return false;
    }
    struct stat status;
    const bool statted = ::fstat(fd, &status) == 0;
    const int statError = errno;
    if (!statted || !S_ISREG(status.st_mode) || status.st_size > maxBytes) {
        ::close(fd);
        fail(error, !statted                   ? cannotRead(fileName, qt_error_string(statError))
                    : !S_ISREG(status.st_mode) ? QStringLiteral("%1 is not a regular file").arg(fileName)
                                               : tooLarge(fileName, maxBytes));
        return false;
    }
    if (!file->open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        fail(error, cannotRead(fileName, file->errorString()));
        return false;
    }
    return true;
}

bool open(QFile *file, const QString &fileName, qint64 maxBytes, QString *error)
{
    if (isResource(fileName)) {
        file->setFileName(fileName);
        return openResource(file, maxBytes, error);
    }
    return openRegular(file, fileName, maxBytes, error);
}

} // namespace

namespace RegularFile {

bool check(const QString &fileName, qint64 maxBytes, QString *error)
{
    QFile file;
    return open(&file, fileName, maxBytes, error);
}

bool read(const QString &fileName, qint64 maxBytes, QByteArray *bytes, QString *error)
{
    QFile file;
    if (!open(&file, fileName, maxBytes, error))
        return false;
    // Asking for the bound at once would allocate all of it.
    const qint64 size = file.size();
    QByteArray content = file.read(size + 1);
    // It grew since it was opened: the rest, up to one byte past the bound.
    if (content.size() > size)
        content.append(file.read(maxBytes + 1 - content.size()));
    if (file.error() != QFileDevice::NoError) {
        fail(error, cannotRead(fileName, file.errorString()));
        return false;
    }
    if (content.size() > maxBytes) {
        fail(error, tooLarge(fileName, maxBytes));
        return false;
    }
    *bytes = content;
    return true;
}

} // namespace RegularFile
