#include "videoframecopy_p.h"

#include <QImage>

#include <cstring>

namespace {

// Rows of different strides: each row's pixels on their own, as far as the
// mapped bytes reach. A stride that is not positive describes no rows at all.
void copyRows(const uchar *bits, int bytesPerLine, int mappedBytes, QImage *image)
{
    const int rowBytes = qMin(bytesPerLine, image->bytesPerLine());
    if (rowBytes <= 0)
        return;
    for (int row = 0, offset = 0; row < image->height() && offset < mappedBytes;
         ++row, offset += bytesPerLine) {
        std::memcpy(image->scanLine(row), bits + offset, size_t(qMin(rowBytes, mappedBytes - offset)));
    }
}

} // namespace

VideoFrameCopy::Pixels::~Pixels()
{
    if (mapped.isMapped())
        mapped.unmap();
}

void VideoFrameCopy::copyBytes(const uchar *bits, int bytesPerLine, int mappedBytes, QImage *picture)
{
    if (bytesPerLine != picture->bytesPerLine()) {
        copyRows(bits, bytesPerLine, mappedBytes, picture);
        return;
    }
    const qsizetype bytes = qMin<qsizetype>(mappedBytes, picture->sizeInBytes());
    // A frame of no pixels leaves a null picture, whose bits are null.
    if (bytes > 0)
        std::memcpy(picture->bits(), bits, size_t(bytes));
}
