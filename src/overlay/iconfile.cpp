#include "iconfile_p.h"

#include "regularfile.h"

#include <QBuffer>
#include <QFileInfo>
#include <QImageReader>

namespace {

constexpr qint64 LargestFile = 16 * 1024 * 1024;
// An absurd header must not cost a huge decode.
constexpr int LargestIcon = 4096;

} // namespace

namespace IconFile {

Stamp stamp(const QString &fileName)
{
    const QFileInfo file(fileName);
    return { file.lastModified(), file.exists() ? file.size() : -1 };
}

QImage read(const QString &fileName, const QSize &size)
{
    QByteArray bytes;
    if (!RegularFile::read(fileName, LargestFile, &bytes) || bytes.isEmpty())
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
