#ifndef VIEWFINDERCAPTURE_P_H
#define VIEWFINDERCAPTURE_P_H

#include <QImage>
#include <QList>
#include <QMutex>
#include <QObject>
#include <QString>
#include <QVideoFrame>

#include <atomic>

/*
    Pictures taken from the viewfinder's own frames, for a camera whose
    platform capture is known to come out wrong (CameraDevice decides which).
    A picture asked for is the next frame the viewfinder hands over, at the
    size the camera streams, which the device sets up to be the capture
    resolution; it is converted as the item converts the frames it shows, so
    the picture is the one the viewfinder showed.

    ask(), clear() and the signals belong to this object's thread;
    frameArrived() runs on whichever thread presents the frames, and the
    conversion on this object's thread.
*/
class ViewfinderCapture : public QObject
{
    Q_OBJECT

public:
    //! Its ids start here, apart from a capture control's (which count up from 0 or 1).
    static constexpr int FirstId = 1 << 30;

    explicit ViewfinderCapture(QObject *parent = nullptr);

    //! A picture of the next frame; its id.
    int ask();
    //! The pictures asked for and not yet taken are forgotten.
    void clear();
    //! Each frame the viewfinder hands over.
    void frameArrived(const QVideoFrame &frame);
#if QT_VERSION < QT_VERSION_CHECK(6, 0, 0)
    //! The format of the last frame handed over; Format_Invalid before any.
    QVideoFrame::PixelFormat lastPixelFormat() const { return lastFormat.load(std::memory_order_relaxed); }
#endif

Q_SIGNALS:
    //! The picture, as the viewfinder showed it, and the frame it was taken from.
    void taken(int id, const QVideoFrame &frame, const QImage &picture);
    void failed(int id, const QString &message);

private:
    void take(const QList<int> &ids, const QVideoFrame &frame);

    QMutex lock;
    QList<int> wanted; // under the lock
    // Whether any is wanted: the frames that none is waiting for pass without the lock.
    std::atomic<bool> anyWanted{false};
    int lastId = FirstId - 1;
#if QT_VERSION < QT_VERSION_CHECK(6, 0, 0)
    std::atomic<QVideoFrame::PixelFormat> lastFormat{QVideoFrame::Format_Invalid};
#endif
};

#endif // VIEWFINDERCAPTURE_P_H
