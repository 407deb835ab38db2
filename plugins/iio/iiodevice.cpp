/*
 * Finds the sysfs folder of a device that offers a kind of channel, and a readable name for it.
 * find lists and sorts the device folders on each call and returns the first that passes
 * hasChannels. Nothing is cached, so two calls can differ when a device comes or goes.
 */
#include "iiodevice.h"

#include "iioattribute.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>
#include <utility>

namespace {

const QString DevicesFolder = QStringLiteral("/sys/bus/iio/devices");

bool hasChannels(const QDir &device, const QString &kind)
{
    for (const char axis : {'x', 'y', 'z'}) {
        if (!QFileInfo::exists(device.filePath(QStringLiteral("in_%1_%2_raw").arg(kind).arg(QLatin1Char(axis)))))
            return false;
    }
    return true;
}

// iio:device2 before iio:device10.
bool inKernelOrder(const QString &a, const QString &b)
{
    // The names share a prefix, so the shorter one has fewer digits and the smaller number.
    return a.size() != b.size() ? a.size() < b.size() : a < b;
}

} // namespace

namespace IioDevice {

QString find(const QString &kind)
{
    QStringList devices = QDir(DevicesFolder).entryList({QStringLiteral("iio:device*")}, QDir::Dirs | QDir::NoDotAndDotDot);
    std::sort(devices.begin(), devices.end(), inKernelOrder);
    for (const QString &device : std::as_const(devices)) {
        const QDir folder(DevicesFolder + QLatin1Char('/') + device);
        if (hasChannels(folder, kind))
            return folder.path();
    }
    return {};
}

QString name(const QString &deviceFolder)
{
    QByteArray text;
    IioAttribute::Error error;
    // A failed read is not reported: the name only serves for display.
    if (IioAttribute::read(deviceFolder + QStringLiteral("/name"), &text, &error) == IioAttribute::Result::Read && !text.isEmpty())
        return QString::fromUtf8(text);
    return QFileInfo(deviceFolder).fileName();
}

} // namespace IioDevice
