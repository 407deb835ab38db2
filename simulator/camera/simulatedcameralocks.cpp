/*
 * Takes focus and exposure locks from searching to locked or back to unlocked. m_requested holds
 * the locks asked for; the timer, lockRequested and failRequested all act on that set, and only
 * unlock shrinks it.
 */
#include "simulatedcameralocks.h"

#include <simulateddevice.h>

namespace {

const QCamera::LockType LockTypes[] = { QCamera::LockFocus, QCamera::LockExposure };

} // namespace

SimulatedCameraLocks::SimulatedCameraLocks(QObject *parent)
    : QCameraLocksControl(parent)
{
    m_autoLock.setSingleShot(true);
    connect(&m_autoLock, &QTimer::timeout, this, &SimulatedCameraLocks::lockRequested);
}

QCamera::LockTypes SimulatedCameraLocks::supportedLocks() const
{
    return QCamera::LockFocus | QCamera::LockExposure;
}

QCamera::LockStatus SimulatedCameraLocks::lockStatus(QCamera::LockType lock) const
{
    return m_status.value(lock, QCamera::Unlocked);
}

void SimulatedCameraLocks::searchAndLock(QCamera::LockTypes locks)
{
    // Unsupported locks are dropped, and a request with nothing left changes nothing.
    locks &= supportedLocks();
    if (!locks)
        return;
    m_requested |= locks;
    setStatus(locks, QCamera::Searching, QCamera::UserRequest);
    const int delay = SimulatedDevice::instance()->autoLockDelay();
    // A negative delay leaves the locks searching until lockRequested or failRequested is called.
    // Starting a running timer restarts it, so a second request delays the first one too.
    if (delay >= 0)
        m_autoLock.start(delay);
}

void SimulatedCameraLocks::unlock(QCamera::LockTypes locks)
{
    locks &= m_requested;
    m_requested &= ~locks;
    // The timer keeps running while another requested lock remains.
    if (!m_requested)
        m_autoLock.stop();
    setStatus(locks, QCamera::Unlocked, QCamera::UserRequest);
}

void SimulatedCameraLocks::lockRequested()
{
    m_autoLock.stop();
    setStatus(m_requested, QCamera::Locked, QCamera::LockAcquired);
}

void SimulatedCameraLocks::failRequested()
{
    m_autoLock.stop();
    setStatus(m_requested, QCamera::Unlocked, QCamera::LockFailed);
}

void SimulatedCameraLocks::setStatus(QCamera::LockTypes locks, QCamera::LockStatus status,
                                     QCamera::LockChangeReason reason)
{
    for (QCamera::LockType lock : LockTypes) {
        // A lock already in the wanted status sends no signal, so repeated calls are quiet.
        if (!(locks & lock) || lockStatus(lock) == status)
            continue;
        m_status.insert(lock, status);
        Q_EMIT lockStatusChanged(lock, status, reason);
    }
}
