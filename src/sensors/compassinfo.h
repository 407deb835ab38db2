#ifndef COMPASSINFO_H
#define COMPASSINFO_H

#include "skyglass_export.h"

#include <QCompass>
#include <QObject>

#include <memory>

class CompassInfoPrivate;

/*
 * Runs the device's compass and keeps the azimuth of its latest reading, in
 * degrees, exactly as reported: no smoothing and no handling of the wrap at
 * north. Holders read azimuth() when they need the heading.
 *
 * The filter swallows every reading, so the sensor's own reading() stays
 * empty and readingChanged() is never emitted; azimuthChanged() tells when a
 * reading brings another azimuth, readingTaken() of every reading.
 */
class SKYGLASS_EXPORT CompassInfo : public QObject, public QCompassFilter
{
    Q_OBJECT

public:
    explicit CompassInfo(QObject *parent = nullptr);
    ~CompassInfo() override;

    bool filter(QCompassReading *reading) override;

    // Degrees, as the latest reading gave it; 0 before a reading.
    qreal azimuth() const;
    QCompass *sensor() const;

Q_SIGNALS:
    void azimuthChanged();
    void readingTaken();

private:
    std::unique_ptr<CompassInfoPrivate> const d;
};

#endif
