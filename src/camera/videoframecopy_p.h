#ifndef VIDEOFRAMECOPY_P_H
#define VIDEOFRAMECOPY_P_H

#include <QImage>
#include <QSize>
#include <QVector>
#include <QVideoFrame>

/*
    A viewfinder frame into the item's held picture (QImage::Format_RGB32).
    Frames whose bytes are those of the picture are copied as they are; the
    others (the YUV and 24-bit RGB formats a phone's camera hands over) are
    converted by Qt, once their planes are seen to hold the rows Qt's
    conversion reads. videoframecopy5.cpp and videoframecopy6.cpp name the
    formats of each Qt version.
*/
namespace VideoFrameCopy {

//! Whether the frame's pixels can become the picture; a frame that cannot is dropped untouched.
bool accepts(const QVideoFrame &frame);

//! Whether the frame's bytes are those of QImage::Format_RGB32, copied as they are.
bool hasPictureBytes(const QVideoFrame &frame);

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
    //! The pixels as a picture without a copy, where they can be one: the
    //! converted picture, or one that reads the mapped bytes and keeps the
    //! frame mapped for as long as it lives. Null where the mapped rows are
    //! not a picture's (a stride of no whole pixels, bytes short of the last
    //! row): those are copied.
    QImage sharedPicture() const;

private:
    void convert();

    QVideoFrame mapped;
    QImage converted;
    bool readable = false;
};

//! Mapped 32-bit pixels of `bytesPerLine` a row, `mappedBytes` in all, into `picture`.
void copyBytes(const uchar *bits, int bytesPerLine, int mappedBytes, QImage *picture);

//! How a plane of a format samples the picture: bytes for each sample of so many columns and rows.
struct PlaneShape {
    int bytesPerSample;
    int columnsPerSample;
    int rowsPerSample;
};

//! One mapped plane: where it starts, its stride, and the bytes mapped from its start (-1: not known).
struct MappedPlane {
    const uchar *bits;
    int bytesPerLine;
    qint64 bytes;
};

//! The planes of each shape for a frame of the format, none for a format without known planes.
QVector<PlaneShape> planeShapes(const QVideoFrame &frame);

//! Whether the plane holds every row of `shape` at `size`: a stride long enough, and rows inside what is mapped.
bool holdsRows(const MappedPlane &plane, const PlaneShape &shape, const QSize &size);

//! Whether the frame's size is a whole number of samples of each of its format's shapes.
bool hasWholeSamples(const QVideoFrame &frame);

//! Whether a mapped frame's planes hold every row of its format's shapes, at a
//! size of whole samples of each.
bool holdsPlanes(const QVideoFrame &mapped);

//! The plane of a mapped frame, as holdsRows() looks at it.
MappedPlane mappedPlane(const QVideoFrame &mapped, int plane);

} // namespace VideoFrameCopy

#endif // VIDEOFRAMECOPY_P_H
