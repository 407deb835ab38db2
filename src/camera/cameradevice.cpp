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
    setParent(nullptr);
}

void CameraDevice::release()
{
    cutOff();
    m_start.stop();
    close();
    // A handler of one of the camera's signals asked: the camera is still
    // emitting, and must outlive that.
    if (m_callsIntoItem.loadAcquire() > 0)
        deleteLater();
    else
        delete this;
}

bool CameraDevice::updateFrame(const QVideoFrame &frame)
{
    const std::lock_guard<std::recursive_mutex> handingOver(m_frameLock);
    if (!m_item)
        return true;
    const CallIntoItem call(m_callsIntoItem);
    return m_item->updateFrame(frame);
}
