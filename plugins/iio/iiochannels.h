#ifndef IIOCHANNELS_H
#define IIOCHANNELS_H

#include "iioattribute.h"
#include "mountmatrix.h"

#include <QString>

/*
 * The x, y and z channels of one kind ("accel", "anglvel", "magn") on one
 * IIO device, read as the kernel's sysfs-bus-iio ABI documents them: each
 * value is (raw + offset) * scale in the kernel's unit (m/s^2, rad/s,
 * gauss), where offset and scale are the channel's own attribute or the one
 * the kind shares, 0 and 1 when the driver gives neither; then turned into
 * the device's axes by the mount matrix.
 */
class IioChannels
{
public:
    IioChannels(const QString &deviceFolder, const QString &kind);

    // The highest rate the device samples at (its sampling_frequency), at
    // most `limit`; `limit` where the device does not say. False when the
    // frequency is there but cannot be read or is not a number.
    bool maximumRate(int limit, int *rate, IioAttribute::Error *error) const;

    // Reads offsets, scales and the mount matrix; false when one is there
    // but cannot be read or makes no sense.
    bool open(IioAttribute::Error *error);
    // One reading of the three channels, in the device's axes.
    bool read(IioVector *value, IioAttribute::Error *error) const;

private:
    QString attribute(const QString &name) const;
    QString channelAttribute(char axis, const char *what) const;
    bool readCalibration(const char *what, double fallback, IioVector *values, IioAttribute::Error *error) const;
    bool readMountMatrix(IioAttribute::Error *error);

    QString m_folder;
    QString m_kind;
    IioVector m_offset{};
    IioVector m_scale{};
    MountMatrix m_mount;
};

#endif // IIOCHANNELS_H
