/*
 * Turns pictures that come in late into composite jobs and then deletes itself. Each id leaves
 * `asked` when its frame arrives or its capture fails, and the object goes once that hash is empty
 * or the deadline fires, whichever comes first. Frames go through compositeOf() into `composites`,
 * which outlives the destructor's body.
 */
#include "pendingcaptures_p.h"

#include "cameradevice_p.h"
#include "skyglasslogging_p.h"

#include <utility>

namespace {

constexpr int LongestWaitMs = 5000;

} // namespace

void PendingCaptures::adopt(CameraDevice *device, QCameraImageCapture *capture, QHash<int, AskedPicture> asked)
{
    // Owns itself: it goes once its pictures are done.
    new PendingCaptures(device, capture, std::move(asked));
}

CompositeJob PendingCaptures::compositeOf(QVideoFrame frame, PinPainter::Pass pins, const QRectF &viewfinder,
                                          const QString &folder)
{
    QByteArray jpeg;
    QString failure;
    // A frame that cannot be mapped still gives a job, with no bytes and the failure text. Mapping
    // changes the frame, hence the parameter by value.
    if (frame.map(QAbstractVideoBuffer::ReadOnly)) {
        jpeg = QByteArray(reinterpret_cast<const char *>(frame.bits()), frame.mappedBytes());
        frame.unmap();
    } else {
        qCDebug(lcOverlay) << "Error during mapping";
        failure = QStringLiteral("Could not read the captured picture");
    }
    return CompositeJob(std::move(jpeg), std::move(pins), viewfinder, folder, std::move(failure));
}

PendingCaptures::PendingCaptures(CameraDevice *device, QCameraImageCapture *capture, QHash<int, AskedPicture> asked)
    : device(device)
    , asked(std::move(asked))
{
    connect(capture, &QCameraImageCapture::imageAvailable, this, &PendingCaptures::arrived);
    connect(capture, qOverload<int, QCameraImageCapture::Error, const QString &>(&QCameraImageCapture::error), this,
            &PendingCaptures::failed);
    deadline.setSingleShot(true);
    connect(&deadline, &QTimer::timeout, this, &QObject::deleteLater);
    deadline.start(LongestWaitMs);
}

PendingCaptures::~PendingCaptures()
{
    if (!asked.isEmpty())
        qCDebug(lcOverlay) << "SkyglassCamera: pictures that never arrived:" << asked.size();
    // Runs before the members are destroyed, so the camera is released before `composites` waits;
    // its jobs hold their own bytes.
    device->release();
}

void PendingCaptures::arrived(int id, const QVideoFrame &frame)
{
    if (!asked.contains(id))
        return;
    // Taken out first, so that finishWhenDone() finds the hash empty after the last picture.
    AskedPicture picture = asked.take(id);
    composites.add(compositeOf(frame, std::move(picture.pins), picture.viewfinder, picture.folder));
    finishWhenDone();
}

void PendingCaptures::failed(int id)
{
    asked.remove(id);
    finishWhenDone();
}

void PendingCaptures::finishWhenDone()
{
    // From the event loop: the capture control is still emitting.
    if (asked.isEmpty())
        deleteLater();
}
