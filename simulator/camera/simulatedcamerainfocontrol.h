#ifndef SIMULATEDCAMERAINFOCONTROL_H
#define SIMULATEDCAMERAINFOCONTROL_H

#include <QCameraInfoControl>

//! Position and orientation of the simulated cameras, for QCameraInfo(const QCamera &).
class SimulatedCameraInfoControl : public QCameraInfoControl
{
    Q_OBJECT

public:
    explicit SimulatedCameraInfoControl(QObject *parent = nullptr);

    QCamera::Position cameraPosition(const QString &deviceName) const override;
    int cameraOrientation(const QString &deviceName) const override;
};

#endif // SIMULATEDCAMERAINFOCONTROL_H
