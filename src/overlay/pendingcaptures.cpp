#include "pendingcaptures_p.h"

#include "applicationquit_p.h"
#include "skyglasslogging_p.h"

#include <utility>

namespace {

constexpr int LongestWaitMs = 5000;

} // namespace

void PendingCaptures::adopt(CameraDevice *device, QHash<int, AskedPicture> asked)
{
    // Owns itself: it goes once its pictures are done.
    auto *pending = new PendingCaptures(device, std::move(asked));
    if (ApplicationQuit::hasBegun())
        pending->finishAtQuit();
    else
        connect(ApplicationQuit::instance(), &ApplicationQuit::finishing, pending, &PendingCaptures::finishAtQuit);
}

CompositeJob PendingCaptures::compositeOf(CameraDevice::Picture picture, PinPainter::Pass pins,
                                          const QRectF &viewfinder, const QString &folder)
{
#if QT_VERSION >= QT_VERSION_CHECK(6, 0, 0)
    return CompositeJob(std::move(picture), std::move(pins), viewfinder, folder);
#else
    QVideoFrame &frame = picture;
    // A picture the camera's own capture would have taken wrong comes from the viewfinder, as pixels.
    if (frame.pixelFormat() != QVideoFrame::Format_Jpeg)
        return CompositeJob(frame.image(), std::move(pins), viewfinder, folder);
    QByteArray jpeg;
    QString failure;
    if (frame.map(QAbstractVideoBuffer::ReadOnly)) {
        jpeg = QByteArray(reinterpret_cast<const char *>(frame.bits()), frame.mappedBytes());
        frame.unmap();
    } else {
        qCDebug(lcOverlay) << "Error during mapping";
        failure = QStringLiteral("Could not read the captured picture");
    }
    return CompositeJob(std::move(jpeg), std::move(pins), viewfinder, folder, std::move(failure));
#endif
}

PendingCaptures::PendingCaptures(CameraDevice *device, QHash<int, AskedPicture> asked)
    : device(device)
    , asked(std::move(asked))
{
    connect(device, &CameraDevice::pictureArrived, this, &PendingCaptures::arrived);
    connect(device, &CameraDevice::requestFailed, this, &PendingCaptures::failed);
    // No timer once the quit has begun: the quit itself waits for the
    // pictures, and no event loop may run after it.
    if (ApplicationQuit::hasBegun())
        return;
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

void PendingCaptures::arrived(int id, const CameraDevice::Picture &frame)
{
    if (!asked.contains(id))
        return;
    AskedPicture picture = asked.take(id);
    composites.add(compositeOf(frame, std::move(picture.pins), picture.viewfinder, picture.folder));
    finishWhenDone();
}

void PendingCaptures::failed(int id)
{
    asked.remove(id);
    finishWhenDone();
}

void PendingCaptures::finishAtQuit()
{
    // The event loop may delete it while it waits, once the last has arrived.
    const QPointer<PendingCaptures> self(this);
    if (const ApplicationQuit *quit = ApplicationQuit::instance())
        quit->waitUntil([&self] { return !self || self->asked.isEmpty(); });
    delete self.data();
}

void PendingCaptures::finishWhenDone()
{
    // From the event loop: the capture control is still emitting.
    if (asked.isEmpty())
        deleteLater();
}
