#include "cameradevice_p.h"

void CameraDevice::startAfter(int ms)
{
    m_start.start(ms);
}

void CameraDevice::release()
{
    {
        const QMutexLocker frameHandedOver(&m_frameLock);
        m_item = nullptr;
    }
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
    const QMutexLocker handingOver(&m_frameLock);
    if (!m_item)
        return true;
    const CallIntoItem call(m_callsIntoItem);
    return m_item->updateFrame(frame);
}
