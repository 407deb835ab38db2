/*
 * Reads one small sysfs file into memory and, on request, turns its text into a finite number.
 * readNumber goes through read, so both share three outcomes: Read, Missing when open gives
 * ENOENT, and Failed with *error filled in. On Missing neither the output nor *error is written,
 * so a caller can preset a default and keep it.
 */
#include "iioattribute.h"

#include <QFile>

#include <cerrno>
#include <cmath>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using IioAttribute::Error;
using IioAttribute::Result;

Result fail(Error *error, int code, const QString &message)
{
    *error = Error{code, message};
    return Result::Failed;
}

Result cannotRead(const QString &fileName, int code, Error *error)
{
    return fail(error, code, QStringLiteral("cannot read %1: %2").arg(fileName, qt_error_string(code)));
}

// Reads until end of file or until the buffer is full; EINTR is retried.
qint64 readBounded(int fd, char *buffer, qint64 capacity)
{
    // One read may return fewer bytes than asked for, so the loop goes on behind what it already
    // has.
    qint64 total = 0;
    while (total < capacity) {
        const ssize_t n = ::read(fd, buffer + total, size_t(capacity - total));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return -1;
        if (n == 0)
            break;
        total += n;
    }
    return total;
}

} // namespace

namespace IioAttribute {

Result read(const QString &fileName, QByteArray *text, Error *error)
{
    // O_NONBLOCK: a FIFO in place of an attribute must not hold the poll.
    const int fd = ::open(QFile::encodeName(fileName).constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        return errno == ENOENT ? Result::Missing : cannotRead(fileName, errno, error);
    struct stat status;
    if (::fstat(fd, &status) != 0) {
        // close may overwrite errno, so the value fstat left is saved first.
        const int statError = errno;
        ::close(fd);
        return cannotRead(fileName, statError, error);
    }
    if (!S_ISREG(status.st_mode)) {
        ::close(fd);
        return fail(error, EINVAL, QStringLiteral("%1 is not a regular file").arg(fileName));
    }
    // One byte past the bound tells a long file from one that fits.
    char buffer[MaxBytes + 1];
    // The buffer holds 257 bytes: a 256-byte file gives 256 and passes, a longer one gives 257 and
    // is refused.
    const qint64 size = readBounded(fd, buffer, sizeof buffer);
    // Means something only when size is -1.
    const int readError = errno;
    ::close(fd);
    if (size < 0)
        return cannotRead(fileName, readError, error);
    if (size > MaxBytes)
        return fail(error, EINVAL, QStringLiteral("%1 is longer than %2 bytes").arg(fileName).arg(MaxBytes));
    *text = QByteArray(buffer, int(size)).trimmed();
    return Result::Read;
}

Result readNumber(const QString &fileName, double *value, Error *error)
{
    QByteArray text;
    const Result result = read(fileName, &text, error);
    if (result != Result::Read)
        return result;
    bool ok = false;
    const double number = text.toDouble(&ok);
    if (!ok || !std::isfinite(number))
        return fail(error, EINVAL, QStringLiteral("%1 is not a number").arg(fileName));
    *value = number;
    return Result::Read;
}

} // namespace IioAttribute
