#ifndef CAMERAFAULTS_H
#define CAMERAFAULTS_H

#include <atomic>
#include <mutex>
#include <utility>
#include <vector>

/*!
    The camera faults a test has injected, for every simulated camera of the
    process: the Qt camera plugin's on the GUI thread and the GStreamer
    element's on its pipeline's threads. SimulatedDevice is its API.
*/
class CameraFaults
{
public:
    //! Called on the thread that disconnects the cameras, with the data it was registered with.
    using DisconnectWatcher = void (*)(void *data);

    static CameraFaults &shared();

    bool startFails() const;
    void setStartFails(bool fails);
    bool captureFails() const;
    void setCaptureFails(bool fails);

    //! How often the cameras were disconnected: a stream started before the latest one has lost its camera.
    unsigned disconnects() const;
    //! Counts one more disconnection and tells every watcher.
    void disconnect();
    void watchDisconnect(DisconnectWatcher watcher, void *data);
    void unwatchDisconnect(DisconnectWatcher watcher, void *data);

    //! Cameras whose device is open, of either kind.
    int openCameras() const;
    void noteOpen(bool open);

    //! No start or capture fails any more; the counts stay.
    void reset();

private:
    CameraFaults() = default;

    std::atomic<bool> m_startFails { false };
    std::atomic<bool> m_captureFails { false };
    std::atomic<unsigned> m_disconnects { 0 };
    std::atomic<int> m_openCameras { 0 };
    // Held while the watchers are told, so that none is unwatched meanwhile.
    std::mutex m_watchersLock;
    std::vector<std::pair<DisconnectWatcher, void *>> m_watchers;
};

#endif // CAMERAFAULTS_H
