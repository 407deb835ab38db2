/*
 * Collects requests for pictures as ids and answers them from one viewfinder frame. The list of
 * ids is guarded by a mutex, and an atomic flag tells whether it holds any. The next valid frame
 * takes the whole list and is posted with it to this object's thread, where one conversion serves
 * every id in it.
 */
#include "viewfindercapture_p.h"

#include "videoframecopy_p.h"

#include <QPointer>

ViewfinderCapture::ViewfinderCapture(QObject *parent)
    : QObject(parent)
{
}

int ViewfinderCapture::ask()
{
    const QMutexLocker held(&lock);
    wanted << ++lastId;
    anyWanted.store(true, std::memory_order_release);
    return lastId;
}

// Ids that a frame has already taken off the list are still answered.
void ViewfinderCapture::clear()
{
    const QMutexLocker held(&lock);
    wanted.clear();
    anyWanted.store(false, std::memory_order_release);
}

void ViewfinderCapture::frameArrived(const QVideoFrame &frame)
{
#if QT_VERSION < QT_VERSION_CHECK(6, 0, 0)
    lastFormat.store(frame.pixelFormat(), std::memory_order_relaxed);
#endif
    // An invalid frame uses up no request: the ids wait for the next one.
    if (!anyWanted.load(std::memory_order_acquire) || !frame.isValid())
        return;
    QList<int> ids;
    {
        const QMutexLocker held(&lock);
        // The list can be empty here, if clear() ran after the flag was read.
        ids.swap(wanted);
        anyWanted.store(false, std::memory_order_release);
    }
    // Converted from the event loop, off the presenting thread (which holds
    // the stream while it runs); the frame holds its buffer until then.
    if (!ids.isEmpty())
        QMetaObject::invokeMethod(this, [this, ids, frame] { take(ids, frame); }, Qt::QueuedConnection);
}

void ViewfinderCapture::take(const QList<int> &ids, const QVideoFrame &frame)
{
    // Stays null when the frame is not accepted, cannot be read or gets no memory; each id then
    // fails.
    QImage picture;
    if (VideoFrameCopy::accepts(frame)) {
        const VideoFrameCopy::Pixels pixels(frame);
        if (pixels.isReadable())
            picture = QImage(pixels.size(), QImage::Format_RGB32);
        if (!picture.isNull())
            pixels.copyInto(&picture);
    }
    // A handler may release the camera, and with it this object.
    const QPointer<ViewfinderCapture> self(this);
    for (const int id : ids) {
        if (picture.isNull())
            Q_EMIT failed(id, QStringLiteral("Could not read the viewfinder frame for the picture"));
        else
            Q_EMIT taken(id, frame, picture);
        if (!self)
            return;
    }
}
