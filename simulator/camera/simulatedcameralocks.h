#ifndef SIMULATEDCAMERALOCKS_H
#define SIMULATEDCAMERALOCKS_H

#include <QCameraLocksControl>
#include <QHash>
#include <QTimer>

/*!
    Focus and exposure locks. searchAndLock puts the requested locks into
    Searching; they lock by themselves after SimulatedDevice::autoLockDelay(),
    or when the device's emitLocked() / emitLockFailed() says so, which is
    how tests reach QCamera's locked() and lockFailed().
*/
class SimulatedCameraLocks : public QCameraLocksControl
{
    Q_OBJECT

public:
    explicit SimulatedCameraLocks(QObject *parent = nullptr);

    QCamera::LockTypes supportedLocks() const override;
    QCamera::LockStatus lockStatus(QCamera::LockType lock) const override;
    void searchAndLock(QCamera::LockTypes locks) override;
    void unlock(QCamera::LockTypes locks) override;

    //! The requested locks lock.
    void lockRequested();
    //! The requested locks fail and fall back to Unlocked.
    void failRequested();

private:
    void setStatus(QCamera::LockTypes locks, QCamera::LockStatus status, QCamera::LockChangeReason reason);

    QHash<QCamera::LockType, QCamera::LockStatus> m_status;
    QCamera::LockTypes m_requested;
    QTimer m_autoLock;
};

#endif // SIMULATEDCAMERALOCKS_H
