#include "iconfile_p.h"

#include "regularfile.h"

#include <QBuffer>
#include <QFileInfo>
#include <QImageReader>
#include <QUrl>

namespace {

constexpr qint64 LargestFile = 16 * 1024 * 1024;
// An absurd header must not cost a huge decode.
constexpr int LargestIcon = 4096;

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

// The file's bytes, where it is one that may be read and its header names a
// picture of a size that may be decoded.
bool readUsable(const QString &source, QByteArray *bytes)
{
    if (!RegularFile::read(localName(source), LargestFile, bytes) || bytes->isEmpty())
        return false;
    QBuffer buffer(bytes);
    QImageReader reader(&buffer);
    const QSize original = reader.size();
    return original.isValid() && original.width() <= LargestIcon && original.height() <= LargestIcon;
}

} // namespace

namespace IconFile {

Stamp stamp(const QString &source)
{
    const QFileInfo file(localName(source));
    return { file.lastModified(), file.exists() ? file.size() : -1 };
}

bool isUsable(const QString &source)
{
    QByteArray bytes;
    return readUsable(source, &bytes);
}

QImage read(const QString &source, const QSize &size)
{
    QByteArray bytes;
    if (!readUsable(source, &bytes))
        return {};
    QBuffer buffer(&bytes);
    QImageReader reader(&buffer);
    // Decoded (or scaled right after decoding) once, to the size it is drawn at.
    reader.setScaledSize(size);
    const QImage image = reader.read();
    return image.isNull() ? image : image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

} // namespace IconFile
