#ifndef PENDINGCAPTURES_P_H
#define PENDINGCAPTURES_P_H

#include "cameradevice_p.h"
#include "compositejob_p.h"
#include "compositequeue_p.h"

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QTimer>

// What was set when a picture was asked for.
struct AskedPicture {
    QString folder;
    PinPainter::Pass pins;
    QRectF viewfinder;
    // Degrees, as the pins follow them.
    qreal pitch = 0;
    qreal roll = 0;
};

/*
 * The pictures an overlay item asked for and had not received when it was
 * destroyed. The item's camera lives on here, cut off from the item, until
 * each of them has arrived and been saved whole, or has failed, or five
 * seconds have passed; then the camera closes and this object goes. Nothing
 * is reported: there is no one left to tell.
 *
 * The application's quit does not wait for the event loop to delete it: it
 * finishes them there and then, within the quit's own five seconds, and once
 * the quit has begun an adopted camera is finished at once.
 */
class PendingCaptures : public QObject
{
    Q_OBJECT

public:
    // Takes over `device` for `asked`, by request id.
    static void adopt(CameraDevice *device, QHash<int, AskedPicture> asked);

    // The composite of a captured picture. On Qt 5 its JPEG bytes are
    // copied, as the frame's memory belongs to the capture control; Qt 6's
    // image is shared, and drawn into on the composite's own thread.
    static CompositeJob compositeOf(CameraDevice::Picture picture, PinPainter::Pass pins, const QRectF &viewfinder,
                                    const QString &folder);

private:
    PendingCaptures(CameraDevice *device, QHash<int, AskedPicture> asked);
    ~PendingCaptures() override;

    void arrived(int id, const CameraDevice::Picture &picture);
    void failed(int id);
    void finishWhenDone();
    // Waits for the pictures while the application quits, then goes.
    void finishAtQuit();

    CameraDevice *device;
    QHash<int, AskedPicture> asked;
    QTimer deadline;
    // Destroyed first: waits until the last composite is written.
    CompositeQueue composites;
};

#endif
