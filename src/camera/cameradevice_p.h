#ifndef CAMERADEVICE_P_H
#define CAMERADEVICE_P_H

#include "frameobserver.h"

#include <QAtomicInt>
#include <QObject>
#include <QThread>
#include <QTimer>

#include <mutex>

class QCamera;
class QCameraImageCapture;
class QMediaRecorder;
class QNativeCamera;
class QSize;
class QString;
class VideoSurface;

/*
    One open camera of a QNativeCamera: the QCamera, its capture control and
    recorder, and the viewfinder surface, connected to the item.

    Every signal and frame of the camera reaches the item through this object,
    so it knows when the item's code runs inside one of the camera's own
    emissions. release() cuts the item off and closes the device at once, then
    deletes everything, or leaves that to the event loop when it was asked from
    inside such an emission (the camera must outlive it). The frames a backend
    still presents after that, from whichever thread, end here.

    The viewfinder surface lives on a thread of its own. A GStreamer backend
    hands each frame to the surface's thread and waits for it there; were that
    the GUI thread, unloading the camera (which waits for the streaming thread)
    could wait for ever for a thread that waits for it.
*/
class CameraDevice : public QObject, public FrameObserver
{
    Q_OBJECT

public:
    //! Opens `name` for `item`, its QObject parent, set up to capture at `resolution` (none for 0 x 0).
    CameraDevice(const QString &name, const QSize &resolution, QNativeCamera *item);
    ~CameraDevice() override;

    QCamera *camera() const { return m_camera; }
    QCameraImageCapture *imageCapture() const { return m_capture; }
    //! Starts the camera after `ms`, through the event loop, unless it is released first.
    void startAfter(int ms);

    //! Nothing reaches the item any more and the device is closed; deleted now or from the event loop.
    void release();
    //! Nothing reaches the item any more; the device stays open until release().
    void cutOff();
    //! As cutOff(), and the device is no longer the item's child.
    void detach();

    bool updateFrame(const QVideoFrame &frame) override;

private:
    void setUpCapture(const QSize &resolution);
    void connectToItem();
    // Connects `signal` to `handler(item, arguments...)`, for as long as the item is connected.
    template <typename Sender, typename Signal, typename Handler>
    void relay(Sender *sender, Signal signal, Handler handler);

    // Deleted in this order: the capture control and the recorder use the
    // camera's media service; the viewfinder thread ends before the camera
    // (whose backend may keep objects on it) and the surface goes last, as
    // the backend presents to it until the camera is gone.
    QThread m_viewfinderThread;
    VideoSurface *m_surface = nullptr;
    QCamera *m_camera = nullptr;
    QCameraImageCapture *m_capture = nullptr;
    QMediaRecorder *m_recorder = nullptr;
    QTimer m_start;

    QNativeCamera *m_item = nullptr;
    // Held while a frame is handed to the item, so that release() waits for a
    // frame presented on another thread; recursive for the item's own thread.
    // A standard mutex, which ThreadSanitizer sees.
    std::recursive_mutex m_frameLock;
    // Calls into the item running now, inside the camera's emissions.
    QAtomicInt m_callsIntoItem;
};

#endif // CAMERADEVICE_P_H
