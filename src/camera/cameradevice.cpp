/*
 * Holds the device code that is the same on Qt 5 and Qt 6: the delayed start, the way of frames
 * and capture signals to the item, and the parting from it. m_item is the switch: once cutOff()
 * has cleared it, frames and relayed signals stop here.
 */
#include "cameradevice_p.h"

void CameraDevice::startAfter(int ms)
{
    m_start.start(ms);
}

void CameraDevice::cutOff()
{
    const std::lock_guard<std::recursive_mutex> frameHandedOver(m_frameLock);
    m_item = nullptr;
}

void CameraDevice::detach()
{
    cutOff();
    // Without a parent the device is no longer deleted along with the item, so release() has to be
    // called for it.
    setParent(nullptr);
}

void CameraDevice::release()
{
    cutOff();
    // Stopped before closing, so that a pending start cannot open the camera again while deletion
    // waits for the event loop.
    m_start.stop();
    close();
    // A handler of one of the camera's signals asked: the camera is still
    // emitting, and must outlive that.
    if (m_callsIntoItem.loadAcquire() > 0)
        deleteLater();
    else
        delete this;
}

void CameraDevice::relayCapture()
{
    using Item = QNativeCamera;
    relay(m_capture, &ImageCapture::imageAvailable,
          [](Item *item, int id, const QVideoFrame &frame) { item->imageAvailable(id, frame); });
    relay(m_capture, &ImageCapture::imageCaptured,
          [](Item *item, int id, const QImage &preview) { item->imageCaptured(id, preview); });
    relay(m_capture, &ImageCapture::imageExposed, [](Item *item, int id) { item->imageExposed(id); });
    relay(m_capture, &ImageCapture::readyForCaptureChanged, [](Item *item, bool) { item->announceReadyForCapture(); });
    relay(m_capture, &ImageCapture::imageSaved,
          [](Item *item, int id, const QString &fileName) { item->handleImageSaved(id, fileName); });
}

bool CameraDevice::updateFrame(const QVideoFrame &frame)
{
    const std::lock_guard<std::recursive_mutex> handingOver(m_frameLock);
    if (!m_item)
        return true;
    // Counted so that a release() from within the item's frame handler defers the deletion; the
    // lock held here is a member of this object.
    const CallIntoItem call(m_callsIntoItem);
    return m_item->updateFrame(frame);
}
