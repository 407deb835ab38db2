/*
 * Moves a camera between unloaded, loaded and active and tells the shared simulated device when it
 * opens or closes. Requests through setState and failures through fail both end in moveTo, the one
 * place that assigns the state, so state, status and the device's open notice change together.
 */
#include "simulatedcameracontrol.h"

#include <simulateddevice.h>

namespace {

QCamera::Status statusOf(QCamera::State state)
{
    switch (state) {
    case QCamera::ActiveState:
        return QCamera::ActiveStatus;
    case QCamera::LoadedState:
        return QCamera::LoadedStatus;
    case QCamera::UnloadedState:
        break;
    }
    return QCamera::UnloadedStatus;
}

} // namespace

SimulatedCameraControl::SimulatedCameraControl(QObject *parent)
    : QCameraControl(parent)
{
}

SimulatedCameraControl::~SimulatedCameraControl()
{
    // No signals are sent here; only the device hears that the camera closed.
    if (m_state != QCamera::UnloadedState)
        SimulatedDevice::instance()->noteCameraOpen(false);
}

QCamera::State SimulatedCameraControl::state() const
{
    return m_state;
}

void SimulatedCameraControl::setState(QCamera::State state)
{
    if (state == m_state)
        return;
    // Only activation can fail this way; loading still succeeds. A loaded camera that fails to
    // start drops to unloaded.
    if (state == QCamera::ActiveState && SimulatedDevice::instance()->cameraStartFails()) {
        fail(QCamera::CameraError, QStringLiteral("The simulated camera failed to start"));
        return;
    }
    moveTo(state);
}

QCamera::Status SimulatedCameraControl::status() const
{
    return m_status;
}

QCamera::CaptureModes SimulatedCameraControl::captureMode() const
{
    return m_captureMode;
}

void SimulatedCameraControl::setCaptureMode(QCamera::CaptureModes mode)
{
    if (mode == m_captureMode || !isCaptureModeSupported(mode))
        return;
    m_captureMode = mode;
    Q_EMIT captureModeChanged(mode);
}

bool SimulatedCameraControl::isCaptureModeSupported(QCamera::CaptureModes mode) const
{
    // Any combination that contains video is refused, even together with still images.
    return !(mode & QCamera::CaptureVideo);
}

bool SimulatedCameraControl::canChangeProperty(PropertyChangeType, QCamera::Status) const
{
    // Everything applies to the running stream, so QCamera never has to restart it.
    return true;
}

void SimulatedCameraControl::fail(QCamera::Error error, const QString &errorString)
{
    // The error goes out before the unload, so its receivers still see the old state. The this->
    // is needed because the parameter hides the signal of the same name.
    Q_EMIT this->error(error, errorString);
    moveTo(QCamera::UnloadedState);
}

void SimulatedCameraControl::disconnectDevice()
{
    if (m_state != QCamera::UnloadedState)
        fail(QCamera::CameraError, QStringLiteral("The simulated camera was disconnected"));
}

void SimulatedCameraControl::moveTo(QCamera::State state)
{
    if (state == m_state)
        return;
    const bool wasOpen = m_state != QCamera::UnloadedState;
    m_state = state;
    // The device hears only of crossings between unloaded and the rest: Unloaded to Active reports
    // true, Loaded to Active reports nothing.
    if (wasOpen != (state != QCamera::UnloadedState))
        SimulatedDevice::instance()->noteCameraOpen(!wasOpen);
    // Both members are set before either signal, so a slot never reads a new state with an old
    // status.
    m_status = statusOf(state);
    Q_EMIT stateChanged(state);
    Q_EMIT statusChanged(m_status);
}
