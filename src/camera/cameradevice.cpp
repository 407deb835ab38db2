/*
 * Passes a camera's frames, pictures and failures on to its item. Requests go out through
 * m_requests, which calls send(); the answers come back as signals of m_capture and have their ids
 * translated on the way. Pictures taken from viewfinder frames are emitted as signals of m_capture
 * too, and so share that path.
 */
#include "cameradevice_p.h"

void CameraDevice::startAfter(int ms)
{
    m_start.start(ms);
}

// Waits for a frame being handed over on another thread, so that on return none is inside the
// item. The mutex is recursive because a handler called from updateFrame() may end up here on the
// same thread.
void CameraDevice::cutOff()
{
    const std::lock_guard<std::recursive_mutex> frameHandedOver(m_frameLock);
    m_item = nullptr;
}

// The item is the camera's parent: without this, its destruction would delete the camera as well.
void CameraDevice::detach()
{
    cutOff();
    setParent(nullptr);
}

void CameraDevice::release()
{
    cutOff();
    // A delayed start still pending could switch the camera on again after close(), when the
    // deletion is put off.
    m_start.stop();
    close();
    // A handler of one of the camera's signals asked: the camera is still
    // emitting, and must outlive that.
    if (m_callsIntoItem.loadAcquire() > 0)
        deleteLater();
    else
        delete this;
}

int CameraDevice::capture(const QString &fileName)
{
    return m_requests->ask(fileName);
}

// The viewfinder's pictures go first, so that a later frame does not answer a request already
// given up.
void CameraDevice::abandonCaptures(const QString &message)
{
    m_viewfinderPictures->clear();
    m_requests->abandon(message);
}

QString CameraDevice::captureRefusal() const
{
    return m_requests->refusal();
}

// The item sees the requests' ids, never the control's.
void CameraDevice::relayCapture()
{
    using Item = QNativeCamera;
    m_requests = new CaptureRequests(
        m_capture, [this](const QString &fileName) { return send(fileName); }, RequestPacing, this);
    const auto request = [requests = m_requests](int id) { return requests->requestOf(id); };
    relay(m_capture, &ImageCapture::imageAvailable, [request](Item *item, int id, const QVideoFrame &frame) {
        item->imageAvailable(request(id), frame);
    });
    relay(m_capture, &ImageCapture::imageCaptured, [request](Item *item, int id, const QImage &preview) {
        item->imageCaptured(request(id), preview);
    });
    relay(m_capture, &ImageCapture::imageExposed, [request](Item *item, int id) { item->imageExposed(request(id)); });
    relay(m_capture, &ImageCapture::readyForCaptureChanged, [](Item *item, bool) { item->announceReadyForCapture(); });
    relay(m_capture, &ImageCapture::imageSaved, [request](Item *item, int id, const QString &fileName) {
        item->handleImageSaved(request(id), fileName);
    });

    connect(m_capture, PictureArrived, this,
            [this, request](int id, const Picture &picture) { Q_EMIT pictureArrived(request(id), picture); });
    // A failure without a request is not reported as one; its message still reaches the item
    // through the relay in connectToItem().
    connect(m_capture, CaptureFailed, this, [this, request](int id, ImageCapture::Error, const QString &message) {
        if (request(id) >= 0)
            Q_EMIT requestFailed(request(id), message);
    });
    connect(m_requests, &CaptureRequests::failed, this, &CameraDevice::requestFailed);
    // The item listens to this object's own signals, so failures from the capture and from
    // m_requests reach it the same way.
    relay(this, &CameraDevice::pictureArrived, [](Item *item, int id, const Picture &) { item->pictureDelivered(id); });
    relay(this, &CameraDevice::requestFailed,
          [](Item *item, int id, const QString &message) { item->captureRequestFailed(id, message); });

    connect(m_viewfinderPictures, &ViewfinderCapture::taken, this, &CameraDevice::deliverViewfinderPicture);
    connect(m_viewfinderPictures, &ViewfinderCapture::failed, this, &CameraDevice::failViewfinderPicture);
}

// A picture asked for before the item went still comes from the viewfinder.
bool CameraDevice::updateFrame(const QVideoFrame &frame)
{
    const std::lock_guard<std::recursive_mutex> handingOver(m_frameLock);
    m_viewfinderPictures->frameArrived(frame);
    if (!m_item)
        return true;
    // Counted so that a release() from within the item's handler defers the deletion.
    const CallIntoItem call(m_callsIntoItem);
    return m_item->updateFrame(frame);
}
