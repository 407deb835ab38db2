#ifndef IIODEVICE_H
#define IIODEVICE_H

#include <QString>

/*
 * The IIO devices the kernel lists under /sys/bus/iio/devices. A kind of
 * channel is named as in the attributes: "accel", "anglvel", "magn". A chip
 * with two kinds (an accelerometer with a gyroscope) is found for each.
 */
namespace IioDevice {

// The folder of the first device, in the kernel's numbering, with x, y and z
// raw channels of the kind; empty when there is none.
QString find(const QString &kind);

// The device's "name" attribute (the driver's chip name), or its folder's
// name where it has none.
QString name(const QString &deviceFolder);

} // namespace IioDevice

#endif // IIODEVICE_H
