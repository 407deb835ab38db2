#ifndef CAMERADEVICE_P_H
#define CAMERADEVICE_P_H

#include "capturerequests_p.h"
#include "frameobserver.h"
#include "qnativecamera.h"
#include "viewfindercapture_p.h"

#include <QAtomicInt>
#include <QObject>
#include <QStringList>
#include <QThread>
#include <QTimer>

#include <mutex>

class QCamera;
class QSize;
class QString;
#if QT_VERSION >= QT_VERSION_CHECK(6, 0, 0)
class QMediaCaptureSession;
class QMediaDevices;
class QVideoSink;
#else
class QMediaRecorder;
class VideoSurface;
#endif

/*
    One open camera of a QNativeCamera: the QCamera, its capture control and
    the viewfinder, connected to the item. The one class whose code differs
    between Qt 5 (cameradevice5.cpp: a QAbstractVideoSurface, QCameraInfo,
    QCameraImageCapture) and Qt 6 (cameradevice6.cpp: a QVideoSink on a
    QMediaCaptureSession, QMediaDevices, QImageCapture).

    Every signal and frame of the camera reaches the item through this object,
    so it knows when the item's code runs inside one of the camera's own
    emissions. release() cuts the item off and closes the device at once, then
    deletes everything, or leaves that to the event loop when it was asked from
    inside such an emission (the camera must outlive it). The frames a backend
    still presents after that, from whichever thread, end here.

    On Qt 5 the viewfinder surface lives on a thread of its own. A GStreamer backend
    hands each frame to the surface's thread and waits for it there; were that
    the GUI thread, unloading the camera (which waits for the streaming thread)
    could wait for ever for a thread that waits for it.
*/
class CameraDevice : public QObject, public FrameObserver
{
    Q_OBJECT

public:
    using ImageCapture = CaptureRequests::ImageCapture;
    // A picture asked for with capture(QString()) arrives through the
    // control's PictureArrived as a Picture: on Qt 5 a frame of JPEG bytes, on
    // Qt 6 an image. A capture that fails is reported through the control's
    // CaptureFailed(id, error, message). Both carry the control's ids; this
    // object's pictureArrived() and requestFailed() carry the request's.
#if QT_VERSION >= QT_VERSION_CHECK(6, 0, 0)
    using Picture = QImage;
    static constexpr auto PictureArrived = &QImageCapture::imageCaptured;
    // Qt 6.4's GStreamer viewfinder can stall for good when a picture is
    // asked for right after the last has come (measured here: with one
    // viewfinder frame between them it does, with three it does not).
    static constexpr auto RequestPacing = CaptureRequests::Pacing::AfterViewfinderFrames;
    static constexpr auto CaptureFailed = &QImageCapture::errorOccurred;
#else
    using Picture = QVideoFrame;
    static constexpr auto PictureArrived = &QCameraImageCapture::imageAvailable;
    static constexpr auto RequestPacing = CaptureRequests::Pacing::AsReady;
    static constexpr auto CaptureFailed =
        QOverload<int, QCameraImageCapture::Error, const QString &>::of(&QCameraImageCapture::error);
#endif

    //! The cameras' names, in the platform's order, each once.
    static QStringList deviceNames();

    //! Opens `name` for `item`, its QObject parent, set up to capture at `resolution` (none for 0 x 0).
    CameraDevice(const QString &name, const QSize &resolution, QNativeCamera *item);
    ~CameraDevice() override;

    QNativeCamera::State state() const;
    ImageCapture *imageCapture() const { return m_capture; }
    void setExposureCompensation(qreal value);
    //! What the exposure diagnostic shows: the aperture on Qt 5, the compensation on Qt 6 (no aperture there).
    qreal exposureReading() const;
    /*!
        A picture to `fileName`, or, when it is empty, to imageAvailable() (Qt 5)
        or imageCaptured() (Qt 6): taken now, or once the pictures before it are.
        Returns the request's id, or -1 when the control refused it at once.
    */
    int capture(const QString &fileName);
    //! Why capture() would be refused now; empty when it would be taken.
    QString captureRefusal() const;
    //! Every picture asked for and not arrived fails with `message`, through requestFailed().
    void abandonCaptures(const QString &message);
    //! Starts the camera after `ms`, through the event loop, unless it is released first.
    void startAfter(int ms);

    //! Nothing reaches the item any more and the device is closed; deleted now or from the event loop.
    void release();
    //! Nothing reaches the item any more; the device stays open until release().
    void cutOff();
    //! As cutOff(), and the device is no longer the item's child.
    void detach();

    bool updateFrame(const QVideoFrame &frame) override;

Q_SIGNALS:
    // Emitted whether or not the item is still connected.
    void pictureArrived(int request, const CameraDevice::Picture &picture);
    void requestFailed(int request, const QString &message);

private:
    // Counts one call into the item for as long as it runs.
    class CallIntoItem
    {
    public:
        explicit CallIntoItem(QAtomicInt &calls) : calls(calls) { calls.ref(); }
        ~CallIntoItem() { calls.deref(); }
        CallIntoItem(const CallIntoItem &) = delete;
        CallIntoItem &operator=(const CallIntoItem &) = delete;

    private:
        QAtomicInt &calls;
    };

    void setUpCapture(const QSize &resolution);
    // Hands one picture to the control now, or to the viewfinder where the
    // control's would come out wrong; the picture's id, or -1.
    int send(const QString &fileName);
    // Whether the platform's capture is known to come out wrong on this camera.
    bool capturesFromViewfinder() const;
    // A picture of the viewfinder announced through the capture control's own
    // signals, as the control announces its pictures.
    void deliverViewfinderPicture(int id, const QVideoFrame &frame, const QImage &picture);
    void failViewfinderPicture(int id, const QString &message);
    void connectToItem();
    // The capture's signals, which Qt 5 and Qt 6 share.
    void relayCapture();
    // Stops the camera at once.
    void close();
    // Connects `signal` to `handler(item, arguments...)`, for as long as the item is connected.
    template <typename Sender, typename Signal, typename Handler>
    void relay(Sender *sender, Signal signal, Handler handler)
    {
        connect(sender, signal, this, [this, handler](const auto &...arguments) {
            if (!m_item)
                return;
            const CallIntoItem call(m_callsIntoItem);
            handler(m_item, arguments...);
        });
    }

#if QT_VERSION < QT_VERSION_CHECK(6, 0, 0)
    // Deleted in this order: the capture control and the recorder use the
    // camera's media service; the viewfinder thread ends before the camera
    // (whose backend may keep objects on it) and the surface goes last, as
    // the backend presents to it until the camera is gone.
    QThread m_viewfinderThread;
    VideoSurface *m_surface = nullptr;
#endif
    QCamera *m_camera = nullptr;
    ImageCapture *m_capture = nullptr;
#if QT_VERSION >= QT_VERSION_CHECK(6, 0, 0)
    QMediaCaptureSession *m_session = nullptr;
    QVideoSink *m_sink = nullptr;
    QMediaDevices *m_devices = nullptr;
    // Qt 6.4's GStreamer backend reports no error when its pipeline fails:
    // the frames just stop, or never come, and the camera stays active.
    QTimer m_frameWatch;
    // Whether a frame came since the camera last became active.
    bool m_streaming = false;
    QString m_name;
    // How often Qt listed the camera when last looked at, and whether it has gone.
    int m_listed = 0;
    bool m_unplugged = false;
    void open();
    void frameArrived(const QVideoFrame &frame);
    void framesMissing();
    void devicesChanged();
    void fail(const QString &message);
#else
    QMediaRecorder *m_recorder = nullptr;
    // Whether the camera is Qt's GStreamer camerabin.
    bool m_cameraBin = false;
#endif
    QTimer m_start;
    CaptureRequests *m_requests = nullptr;
    ViewfinderCapture *m_viewfinderPictures = new ViewfinderCapture(this);

    QNativeCamera *m_item = nullptr;
    // Held while a frame is handed to the item, so that release() waits for a
    // frame presented on another thread; recursive for the item's own thread.
    // A standard mutex, which ThreadSanitizer sees.
    std::recursive_mutex m_frameLock;
    // Calls into the item running now, inside the camera's emissions.
    QAtomicInt m_callsIntoItem;
};

#endif // CAMERADEVICE_P_H
