#ifndef SIMULATEDSENSORBACKEND_H
#define SIMULATEDSENSORBACKEND_H

#include <QElapsedTimer>
#include <QSensorBackend>
#include <QTimer>

/*!
    A simulated sensor: while started, a timer on the sensor's (GUI) thread
    takes a reading at the sensor's data rate (20 Hz unless set), the first
    one right away. Subclasses fill in their reading.
*/
class SimulatedSensorBackend : public QSensorBackend
{
    Q_OBJECT

public:
    explicit SimulatedSensorBackend(QSensor *sensor);

    void start() override;
    void stop() override;

protected:
    //! Whether the simulated device has this sensor now; starting one it has not fails.
    virtual bool isPresent() const { return true; }
    //! Fills the reading in from the simulated device; the time stamp is set already.
    virtual void updateReading() = 0;
    //! Time-stamps the reading registered with setReading, updates it and tells the sensor.
    void takeReading();

private:
    static constexpr int DefaultRateHz = 20;
    static constexpr int MaxRateHz = 100;

    QTimer m_timer;
    QElapsedTimer m_clock;
};

#endif // SIMULATEDSENSORBACKEND_H
