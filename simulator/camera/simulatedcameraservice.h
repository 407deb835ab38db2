#ifndef SIMULATEDCAMERASERVICE_H
#define SIMULATEDCAMERASERVICE_H

#include <QHash>
#include <QMediaService>

class SimulatedCameraControl;
class SimulatedCameraLocks;
class SimulatedDeviceSelector;
class SimulatedImageCapture;
class SimulatedViewfinder;

/*!
    The service behind one QCamera: owns every control and connects them to
    each other and to the simulated device. All controls exist from the start,
    since QCamera and its QCameraExposure look them up once, when constructed.
*/
class SimulatedCameraService : public QMediaService
{
    Q_OBJECT

public:
    explicit SimulatedCameraService(QObject *parent = nullptr);

    QMediaControl *requestControl(const char *name) override;
    void releaseControl(QMediaControl *control) override;

private:
    void addControl(const char *iid, QMediaControl *control);
    void connectControls();
    void connectDevice();
    void selectCamera(int index);

    QHash<QByteArray, QMediaControl *> m_controls;
    SimulatedCameraControl *m_camera = nullptr;
    SimulatedDeviceSelector *m_selector = nullptr;
    SimulatedViewfinder *m_viewfinder = nullptr;
    SimulatedImageCapture *m_capture = nullptr;
    SimulatedCameraLocks *m_locks = nullptr;
};

#endif // SIMULATEDCAMERASERVICE_H
