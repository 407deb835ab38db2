#ifndef HEADINGWATCH_P_H
#define HEADINGWATCH_P_H

#include <QCompass>

#include <functional>

/*
 * Tells when the compass delivers a reading. CompassInfo keeps every reading
 * to itself (its filter passes none on, and the sensor emits nothing), so
 * this filter runs ahead of it and passes each reading on untouched.
 */
class HeadingWatch : public QCompassFilter
{
public:
    explicit HeadingWatch(std::function<void()> onReading);

    // Puts this filter ahead of `filter` on `sensor`.
    void watchAhead(QCompass *sensor, QCompassFilter *filter);

    bool filter(QCompassReading *reading) override;

private:
    std::function<void()> onReading;
};

#endif
