/*
 * Maps the list of simulated cameras onto Qt's device selection, keeping just the selected index.
 */
#include "simulateddeviceselector.h"

#include "simulatedcameras.h"

SimulatedDeviceSelector::SimulatedDeviceSelector(QObject *parent)
    : QVideoDeviceSelectorControl(parent)
{
}

int SimulatedDeviceSelector::deviceCount() const
{
    return SimulatedCameras::deviceNames().size();
}

QString SimulatedDeviceSelector::deviceName(int index) const
{
    // value() gives a default-constructed entry for an index out of range, so no check is needed
    // here.
    return QString::fromLatin1(SimulatedCameras::deviceNames().value(index));
}

QString SimulatedDeviceSelector::deviceDescription(int index) const
{
    return SimulatedCameras::description(index);
}

int SimulatedDeviceSelector::defaultDevice() const
{
    return 0;
}

int SimulatedDeviceSelector::selectedDevice() const
{
    return m_selected;
}

void SimulatedDeviceSelector::setSelectedDevice(int index)
{
    if (index == m_selected || index < 0 || index >= deviceCount())
        return;
    m_selected = index;
    // Both overloads are emitted, by index and by name, once the new index is stored.
    Q_EMIT selectedDeviceChanged(index);
    Q_EMIT selectedDeviceChanged(deviceName(index));
}
