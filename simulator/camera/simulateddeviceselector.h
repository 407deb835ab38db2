#ifndef SIMULATEDDEVICESELECTOR_H
#define SIMULATEDDEVICESELECTOR_H

#include <QVideoDeviceSelectorControl>

//! Which of the simulated cameras a QCamera uses; QCamera selects by name through it.
class SimulatedDeviceSelector : public QVideoDeviceSelectorControl
{
    Q_OBJECT

public:
    explicit SimulatedDeviceSelector(QObject *parent = nullptr);

    int deviceCount() const override;
    QString deviceName(int index) const override;
    QString deviceDescription(int index) const override;
    int defaultDevice() const override;
    int selectedDevice() const override;
    void setSelectedDevice(int index) override;

private:
    int m_selected = 0;
};

#endif // SIMULATEDDEVICESELECTOR_H
