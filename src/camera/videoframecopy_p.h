#ifndef VIDEOFRAMECOPY_P_H
#define VIDEOFRAMECOPY_P_H

#include <QtGlobal>

class QImage;
class QVideoFrame;

/*
    A viewfinder frame into the item's held picture (QImage::Format_RGB32).
    What a frame may carry differs: videoframecopy5.cpp takes Qt 5's 32-bit
    RGB formats only, videoframecopy6.cpp copies Qt 6's BGRX8888 and
    BGRA8888 frames the same way and converts every other format.
*/
namespace VideoFrameCopy {

//! Whether the frame's pixels can become the picture; a frame that cannot is dropped untouched.
bool accepts(const QVideoFrame &frame);

//! The frame's pixels into `picture`, which has the frame's size; false when they cannot be read.
bool copy(const QVideoFrame &frame, QImage *picture);

//! Mapped 32-bit pixels of `bytesPerLine` a row, `mappedBytes` in all, into `picture`.
void copyBytes(const uchar *bits, int bytesPerLine, int mappedBytes, QImage *picture);

} // namespace VideoFrameCopy

#endif // VIDEOFRAMECOPY_P_H
