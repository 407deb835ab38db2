#include "iconfile_p.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QUrl>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr qint64 LargestFile = 16 * 1024 * 1024;
// An absurd header must not cost a huge decode.
constexpr int LargestIcon = 4096;

// The type and size are taken from the opened file, so a name swapped for a
// FIFO after a check cannot block the read.
QByteArray readRegularFile(const QString &fileName)
{
    const int fd = ::open(QFile::encodeName(fileName).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return {};
    QFile file;
    if (!file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return {};
    }
    struct stat status;
    if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode) || status.st_size > LargestFile)
        return {};
    // One byte more than it had shows that it grew while it was read.
    const qint64 size = status.st_size;
    const QByteArray bytes = file.read(size + 1);
    return bytes.size() > size ? QByteArray() : bytes;
}

// Qt resources are compiled into the program: reading one never blocks.
QByteArray readResource(const QString &fileName)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly) || file.size() > LargestFile)
        return {};
    return file.readAll();
}

bool isResource(const QString &fileName)
{
    return fileName.startsWith(QLatin1Char(':'));
}

// What a pin's `source` names: a file: URL a local file, a qrc: URL a Qt
// resource, anything else a path (":/..." a resource).
QString localName(const QString &source)
{
    if (source.startsWith(QLatin1String("file:"), Qt::CaseInsensitive))
        return QUrl(source).toLocalFile();
    if (source.startsWith(QLatin1String("qrc:"), Qt::CaseInsensitive))
        return QLatin1Char(':') + QUrl(source).path();
    return source;
}

} // namespace

namespace IconFile {

Stamp stamp(const QString &source)
{
    const QFileInfo file(localName(source));
    return { file.lastModified(), file.exists() ? file.size() : -1 };
}

QImage read(const QString &source, const QSize &size)
{
    const QString fileName = localName(source);
    QByteArray bytes = isResource(fileName) ? readResource(fileName) : readRegularFile(fileName);
    if (bytes.isEmpty())
        return {};
    QBuffer buffer(&bytes);
    QImageReader reader(&buffer);
    const QSize original = reader.size();
    if (!original.isValid() || original.width() > LargestIcon || original.height() > LargestIcon)
        return {};
    // Decoded (or scaled right after decoding) once, to the size it is drawn at.
    reader.setScaledSize(size);
    const QImage image = reader.read();
    return image.isNull() ? image : image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

} // namespace IconFile
