#ifndef VIDEOFRAMECOPY_P_H
#define VIDEOFRAMECOPY_P_H

#include <QImage>
#include <QSize>
#include <QVideoFrame>

/*
    A viewfinder frame into the item's held picture (QImage::Format_RGB32).
    What a frame may carry differs: videoframecopy5.cpp takes Qt 5's 32-bit
    RGB formats only, videoframecopy6.cpp maps Qt 6's BGRX8888 and
    BGRA8888 frames the same way and converts every other format.
*/
namespace VideoFrameCopy {

//! Whether the frame's pixels can become the picture; a frame that cannot is dropped untouched.
bool accepts(const QVideoFrame &frame);

/*!
    A frame's pixels, readable as the bytes of QImage::Format_RGB32 for as
    long as this lives: the frame mapped, or converted where its bytes are
    others. Made before the picture is touched, so that a frame that cannot
    be read changes nothing.
*/
class Pixels
{
public:
    explicit Pixels(const QVideoFrame &frame);
    ~Pixels();
    Pixels(const Pixels &) = delete;
    Pixels &operator=(const Pixels &) = delete;

    bool isReadable() const { return readable; }
    QSize size() const { return converted.isNull() ? mapped.size() : converted.size(); }
    //! Into `picture`, which has this size.
    void copyInto(QImage *picture) const;

private:
    QVideoFrame mapped;
    QImage converted;
    bool readable = false;
};

//! Mapped 32-bit pixels of `bytesPerLine` a row, `mappedBytes` in all, into `picture`.
void copyBytes(const uchar *bits, int bytesPerLine, int mappedBytes, QImage *picture);

} // namespace VideoFrameCopy

#endif // VIDEOFRAMECOPY_P_H
