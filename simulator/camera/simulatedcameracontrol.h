#ifndef SIMULATEDCAMERACONTROL_H
#define SIMULATEDCAMERACONTROL_H

#include <QCameraControl>

/*!
    The camera's state machine. Changes are synchronous: the status follows the
    state at once (Unloaded, Loaded, Active). A failing start (see
    SimulatedDevice::setCameraStartFails) reports the error and stays unloaded.
*/
class SimulatedCameraControl : public QCameraControl
{
    Q_OBJECT

public:
    explicit SimulatedCameraControl(QObject *parent = nullptr);
    //! A camera deleted while loaded closes its device.
    ~SimulatedCameraControl() override;

    QCamera::State state() const override;
    void setState(QCamera::State state) override;
    QCamera::Status status() const override;
    QCamera::CaptureModes captureMode() const override;
    void setCaptureMode(QCamera::CaptureModes mode) override;
    bool isCaptureModeSupported(QCamera::CaptureModes mode) const override;
    bool canChangeProperty(PropertyChangeType changeType, QCamera::Status status) const override;

    //! Reports \a error and unloads, as a camera that stopped working does.
    void fail(QCamera::Error error, const QString &errorString);
    //! The device vanished: a camera that is in use fails with QCamera::CameraError.
    void disconnectDevice();

private:
    void moveTo(QCamera::State state);

    QCamera::State m_state = QCamera::UnloadedState;
    QCamera::Status m_status = QCamera::UnloadedStatus;
    QCamera::CaptureModes m_captureMode = QCamera::CaptureStillImage;
};

#endif // SIMULATEDCAMERACONTROL_H
