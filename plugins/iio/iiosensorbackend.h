#ifndef IIOSENSORBACKEND_H
#define IIOSENSORBACKEND_H

#include "iiochannels.h"

#include <QSensorBackend>
#include <QTimer>

#include <optional>

/*
 * A sensor polled from one kind of IIO channel: while started, a timer on
 * the sensor's thread reads the channels at the sensor's data rate (at most
 * the device's sampling frequency and MaxRateHz), the first reading right
 * after start. A device that is missing, unreadable or gone gives one
 * warning naming the file, sensorError with an errno value, and the sensor
 * stops: nothing is retried until it is started again.
 */
class IioSensorBackend : public QSensorBackend
{
    Q_OBJECT

public:
    static constexpr int MaxRateHz = 200;
    static constexpr int DefaultRateHz = 20;

    IioSensorBackend(QSensor *sensor, const QString &kind);

    void start() override;
    void stop() override;

protected:
    //! Fills the registered reading in from a value in the kernel's unit.
    virtual void setValue(const IioVector &value) = 0;

private:
    void poll();
    void fail(const IioAttribute::Error &error);

    QString m_kind;
    QString m_device;
    std::optional<IioChannels> m_channels;
    // A sampling frequency that could not be read, reported at start.
    std::optional<IioAttribute::Error> m_rateError;
    QTimer m_timer;
};

#endif // IIOSENSORBACKEND_H
