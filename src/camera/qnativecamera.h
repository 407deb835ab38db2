#ifndef QNATIVECAMERA_H
#define QNATIVECAMERA_H

#include "frameobserver.h"
#include "skyglass_export.h"
#include "skyglassmajor.h"

#include <QImage>
#include <QQuickPaintedItem>
#include <QSize>
#include <QString>
#include <QStringList>
#include <QVideoFrame>

#include <memory>

class CameraDevice;
class QNativeCameraPrivate;
namespace VideoFrameCopy {
class Pixels;
}

/*!
    A QML item that shows the live viewfinder of one camera and takes still
    pictures.

    QML lists the cameras with availableDevices, opens one with start(name)
    and closes it with stop(). The camera itself starts one second after
    start(), through the event loop. Viewfinder frames are copied into the item
    as they arrive, at most one waiting for a paint; by default the picture is
    painted unscaled and centred, with black strips left and right (fillMode).
    The item is opaque: whatever the picture does not cover is black. The
    scaled fill modes are smoothed while smooth is true (the default).

    Handlers of the item's signals may stop or restart the camera or delete
    the item; the destructor emits nothing.

    Hooks for subclasses: paint() draws the viewfinder picture, so an override
    calls it first and draws over it. captureImage() and imageAvailable() are
    virtual slots connected to the capture control by start(), so overrides
    receive the control's signals. imageCaptured() and imageExposed() are
    virtual as well.
*/
class SKYGLASS_EXPORT QNativeCamera : public QQuickPaintedItem, public FrameObserver
{
    Q_OBJECT
    //! The camera's state; UnloadedState while no device is open.
    Q_PROPERTY(State cameraState READ cameraState NOTIFY cameraStateChanged)
    //! Names of the camera devices, in the platform's order; the first is the back camera.
    //! Looked at again by start() and after a camera error, which announce a change.
    Q_PROPERTY(QStringList availableDevices READ availableDevices NOTIFY availableDevicesChanged)
    //! Name of the open device; empty while none is open.
    Q_PROPERTY(QString currentDevice READ currentDevice NOTIFY currentDeviceChanged)
    //! True after start() with any name but the first listed one; kept after stop().
    Q_PROPERTY(bool frontCamera READ frontCamera NOTIFY frontCameraChanged)
    //! Still-capture resolution, 1024 x 768 by default; applied at the next start(), 0 x 0 applies none.
    Q_PROPERTY(QSize resolution READ resolution WRITE setResolution NOTIFY resolutionChanged)
    //! The last value written, 0 by default; not read back from the camera.
    Q_PROPERTY(qreal exposureCompensation READ exposureCompensation WRITE setExposureCompensation
                   NOTIFY exposureCompensationChanged)
    //! How the picture fills the item; Unscaled by default.
    Q_PROPERTY(FillMode fillMode READ fillMode WRITE setFillMode NOTIFY fillModeChanged)
    //! Whether captureImage() would be taken now: a camera is open and its capture control is ready.
    Q_PROPERTY(bool readyForCapture READ isReadyForCapture NOTIFY readyForCaptureChanged)

public:
    //! Same values as Qt 5's QCamera::State. Qt 6 has no LoadedState: an open camera is active or unloaded.
    enum State { UnloadedState = 0, SKYGLASS_QNATIVECAMERA_QT5_STATES ActiveState = 2 };
    Q_ENUM(State)

    //! As for VideoOutput, plus Unscaled: the picture 1:1, centred, black strips left and right.
    enum FillMode { Unscaled, Stretch, PreserveAspectFit, PreserveAspectCrop };
    Q_ENUM(FillMode)

    explicit QNativeCamera(QQuickItem *parent = nullptr);
    ~QNativeCamera() override;

    State cameraState() const;
    QStringList availableDevices() const;
    QString currentDevice() const;
    bool frontCamera() const;
    QSize resolution() const;
    void setResolution(const QSize &resolution);
    qreal exposureCompensation() const;
    //! Without an open camera the value is only stored and announced.
    void setExposureCompensation(qreal value);
    FillMode fillMode() const;
    void setFillMode(FillMode mode);
    bool isReadyForCapture() const;

    /*!
        Where the viewfinder picture is painted, in item pixels, under the
        current fillMode: may reach past the item's edges (Unscaled,
        PreserveAspectCrop). The item's rectangle while there is no picture.
    */
    QRectF viewfinderRect() const;

    //! Closes the open device, if any, and clears the picture; abandons a start() under way.
    void destroyResources();

    //! Copies the frame into the item unless one is still waiting to be painted.
    //! Safe on any thread: the backend's presenting thread, the GUI thread.
    bool updateFrame(const QVideoFrame &frame) override;
    void paint(QPainter *painter) override;

Q_SIGNALS:
    //! Qt 5 only: digitalZoomChanged(), flashModeChanged(), locked(), lockFailed(),
    //! isoValueChanged() and whiteBalanceModeChanged().
    SKYGLASS_QNATIVECAMERA_QT5_SIGNALS
    void resolutionChanged(QSize resolution);
    void maximumDigitalZoomChanged();
    void exposureCompensationChanged();
    void exposureModeChanged();
    void supportedExposureModesChanged();
    void supportedFlashModesChanged();
    void supportedIsoValuesChanged();
    void imageSaved(QString fileName);
    void cameraStateChanged();
    void supportedWhiteBalanceModesChanged();
    void currentDeviceChanged();
    void frontCameraChanged();
    void fillModeChanged();
    void availableDevicesChanged();
    //! start() with a name not in availableDevices, or an error of the camera or its capture control.
    void errorOccurred(const QString &message);
    void readyForCaptureChanged();
    //! A capture that was refused, or (on the overlay item) no composite saved; `message` tells why.
    void captureFailed(const QString &message);
    /*!
        The end of the capture whose id captureImage() returned, once for each,
        after its imageSaved() or captureFailed(). `fileName` names the file
        written, and is empty on failure (`errorString` then says why) and for
        a picture delivered to a buffer only, which ends one event-loop pass
        after it arrived. On this item a capture the control fails is announced
        by errorOccurred() first. Pictures not arrived when the camera is
        stopped or started again fail: "The camera was closed before the
        picture was taken".
    */
    void captureFinished(int requestId, const QString &fileName, const QString &errorString);

public:
    /*!
        Announces every camera setting when the camera becomes active. Not a
        slot: in the meta-object it would share its name with the signal
        cameraStateChanged(), and QML would then find the slot under that name,
        so onCameraStateChanged handlers and connect() would not see the signal.
    */
    void cameraStateChanged(State state);

    /*!
        A file the capture control saved itself, announced by imageSaved() one
        event-loop pass later. Not a slot: only the capture control reports
        saved files, never QML.
    */
    void handleImageSaved(int id, const QString &fileName);
    //! Emits imageSaved() with the name last reported; not a slot, as above.
    void emitImageSavedSignal();

public Q_SLOTS:
    /*!
        Closes the open device, then opens `device` unless it is not listed
        (errorOccurred() then). A handler of a signal it emits may stop(),
        start() again or delete the item: this start() is then abandoned.
    */
    void start(const QString &device);
    void stop();
    /*!
        Asks the capture control for one picture, into a buffer: it arrives
        through imageAvailable(), and this item saves nothing. The name passed,
        the local time as "yyyy-MM-dd-hh-mm-ss.jpg", serves a backend that
        writes a file of its own as well, reported by imageSaved(). A request
        asked while the camera is busy with an earlier one waits its turn, up
        to eight. Returns the request's id, or -1 when it is refused (no open
        camera, not readyForCapture and none under way, eight waiting, or the
        control refuses it at once), with captureFailed().
    */
    virtual int captureImage();
    //! The captured picture, as the capture control delivers it to a buffer.
    virtual void imageAvailable(int id, QVideoFrame frame);
    virtual void imageCaptured(int id, const QImage &preview);
    virtual void imageExposed(int id);

protected:
    QSGNode *updatePaintNode(QSGNode *oldNode, UpdatePaintNodeData *data) override;
    /*!
        Hands the open device over to the caller, who must release() it: the
        camera stays open, and nothing of it reaches this item any more.
        Null while no device is open.
    */
    CameraDevice *takeDevice();
    /*!
        No frame or signal of the open device reaches this item any more; the
        device stays open until stop() or destruction. A backend may present
        frames on another thread until then, calling updateFrame() virtually:
        a subclass calls this first in its destructor, before its own part of
        the object goes.
    */
    void stopFrames();

    /*!
        Asks for a picture that is not written to a file: it comes to
        imageAvailable() as a JPEG on Qt 5 (as RGB32 pixels from a YUV camera
        on camerabin, whose JPEG of it comes out wrong, see README) and to
        imageCaptured() as a QImage on Qt 6, now or once the pictures asked
        before it have come.
        Returns the request's id, or -1 when it is refused (captureRefusal()
        says why, or captureErrorString() when that is empty).
    */
    int capturePicture();
    //! The capture control's latest error; empty while no device is open.
    QString captureErrorString() const;
    //! Why capturePicture() would be refused now; empty when it would be taken or wait its turn.
    QString captureRefusal() const;
    /*!
        A request that the capture control failed, or refused when its turn
        came: on this item, the end of a captureImage(), reported from the
        event loop. A subclass that takes its own pictures reports their end.
    */
    virtual void captureRequestFailed(int id, const QString &message);

    /*!
        Emits captureFailed() from the event loop, as a capture's outcome is
        reported, and then, for an `id` of 0 or more, captureFinished() for it.
    */
    void reportCaptureFailed(const QString &failure, int id = -1);

private:
    friend class CameraDevice;
    friend class QNativeCameraPrivate;
    //! Lists the devices again, announcing availableDevices when they differ from the list last read.
    QStringList recheckDevices();
    //! A failure of the open camera: the list looked at again, the diagnostic and errorOccurred().
    void reportCameraFailure(const QString &message);
    //! Announces readyForCapture when it differs from what was last announced.
    void announceReadyForCapture();
    //! A picture of request `id` arrived; the end of a captureImage() that writes no file.
    void pictureDelivered(int id);
    //! Emits captureFinished() from the event loop for a captureImage() not finished yet.
    void finishCapture(int id, const QString &fileName, const QString &failure);
    void releaseDevice();
    void closeAndAnnounce();
    bool takeFrame(const VideoFrameCopy::Pixels &pixels);
    bool holdPictureOf(const QSize &size);
    void requestPaint();
    void paintUnscaled(QPainter *painter, const QRectF &bounds);
    bool drawsWithTextureMaterials() const;
    bool drawnTexelForPixel(const QSize &texture) const;

    std::unique_ptr<QNativeCameraPrivate> const d;
};

#endif // QNATIVECAMERA_H
