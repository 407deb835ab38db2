#ifndef ACCELEROMETERINFO_P_H
#define ACCELEROMETERINFO_P_H

// Not part of the library's interface: the state of an AccelerometerInfo,
// kept out of the installed header so that it may change without an ABI
// break. The tests hold a reading through it.

#include "accelerometerinfo.h"

class AccelerometerInfoPrivate
{
public:
    explicit AccelerometerInfoPrivate(AccelerometerInfo *filter) : sensor(new QAccelerometer(filter)) {}

    static AccelerometerInfoPrivate *get(const AccelerometerInfo *filter) { return filter->d.get(); }

    qreal tiltX = 0.0;
    qreal tiltY = 0.0;
    qreal tiltZ = 0.0;
    QVector3D gravity;
    QAccelerometer *const sensor;
};

#endif
