/*
 * Keeps the flags and counts as lone atomics any thread may poll, while disconnections are also
 * pushed to registered callbacks under a mutex.
 */
#include "camerafaults.h"

#include <algorithm>

CameraFaults &CameraFaults::shared()
{
    static CameraFaults faults;
    return faults;
}

bool CameraFaults::startFails() const
{
    return m_startFails;
}

void CameraFaults::setStartFails(bool fails)
{
    m_startFails = fails;
}

bool CameraFaults::captureFails() const
{
    return m_captureFails;
}

void CameraFaults::setCaptureFails(bool fails)
{
    m_captureFails = fails;
}

unsigned CameraFaults::disconnects() const
{
    return m_disconnects;
}

void CameraFaults::disconnect()
{
    // Counted before the callbacks run, so a watcher that reads disconnects() already sees the new
    // number.
    ++m_disconnects;
    // The mutex is not recursive: a watcher must not register or unregister from inside its
    // callback.
    const std::lock_guard<std::mutex> lock(m_watchersLock);
    for (const auto &watcher : m_watchers)
        watcher.first(watcher.second);
}

void CameraFaults::watchDisconnect(DisconnectWatcher watcher, void *data)
{
    const std::lock_guard<std::mutex> lock(m_watchersLock);
    m_watchers.emplace_back(watcher, data);
}

void CameraFaults::unwatchDisconnect(DisconnectWatcher watcher, void *data)
{
    const std::lock_guard<std::mutex> lock(m_watchersLock);
    // Removes every entry equal to this pair, so one call undoes repeated registrations; an
    // unknown pair changes nothing.
    m_watchers.erase(std::remove(m_watchers.begin(), m_watchers.end(), std::make_pair(watcher, data)),
                     m_watchers.end());
}

int CameraFaults::openCameras() const
{
    return m_openCameras;
}

void CameraFaults::noteOpen(bool open)
{
    // Nothing clamps this, so each open needs exactly one matching close.
    m_openCameras += open ? 1 : -1;
}

void CameraFaults::reset()
{
    m_startFails = false;
    m_captureFails = false;
}
