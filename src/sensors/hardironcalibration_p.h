#ifndef HARDIRONCALIBRATION_P_H
#define HARDIRONCALIBRATION_P_H

#include <QVector3D>


/*
 * The magnetometer's hard-iron offset (the phone's own constant field), from
 * the least and greatest reading seen on each axis as the device turns: an
 * axis that has swept at least MinimumSpan knows its offset, the middle of
 * the two. A tilt sweeps an axis as well without passing its ends, so the
 * offset counts only while it also fits the readings: the field's strength
 * less the offset stays within MaximumSpread of its mean over the last
 * readings kept, some apart from each other. What was learnt is kept in the application's settings
 * (QSettings, group "Skyglass"), so the next run starts calibrated.
 */
class HardIronCalibration
{
public:
    // Microtesla an axis must sweep before its offset counts: most of the
    // span a horizontal field of 20 microtesla gives in a half turn.
    static constexpr float MinimumSpan = 30;
    static constexpr float MaximumSpread = 0.08f; // standard deviation over mean
    static constexpr int Kept = 32;               // readings the fit is checked on

    HardIronCalibration();

    void add(const QVector3D &microtesla);
    // The offset to subtract: 0 on an axis that has not swept enough, and on
    // every axis while the offset does not fit the readings.
    QVector3D offset() const;
    // Whether each horizontal axis, of a device held as it is, knows its
    // offset: x and the one of y and z nearest the horizontal.
    bool isCalibrated(const QVector3D &up) const;
    // Writes what was learnt to the settings.
    void save() const;

private:
    QVector3D candidate() const;
    bool knows(int axis) const;
    bool keepIfNew(const QVector3D &microtesla);
    bool fits() const;
    void load();

    QVector3D minimum;
    QVector3D maximum;
    bool seen = false;
    bool changed = false;
    QVector3D kept[Kept];
    int keptCount = 0;
    int nextKept = 0;
    bool fitting = false; // an offset from the settings is trusted until readings say otherwise
};

#endif
