/*
 * Turns the raw x, y and z attributes of one channel kind into a vector in the device's axes. open
 * loads offsets, scales and the mount matrix into members, and read applies them to fresh raw
 * values on each call. open must succeed before read: the scales start at zero, so without it a
 * reading would come out as zero. maximumRate depends only on the folder and the kind, so it can
 * be called before open.
 */
#include "iiochannels.h"

#include <QStringList>

#include <algorithm>
#include <cerrno>
#include <cmath>

namespace {

constexpr char Axes[3] = {'x', 'y', 'z'};

} // namespace

IioChannels::IioChannels(const QString &deviceFolder, const QString &kind)
    : m_folder(deviceFolder)
    , m_kind(kind)
{
}

bool IioChannels::maximumRate(int limit, int *rate, IioAttribute::Error *error) const
{
    *rate = limit;
    // The rate is rounded down and held between 1 and limit: with a limit of 200, 12.5 Hz gives
    // 12, 0.5 Hz gives 1 and 1600 Hz gives 200.
    for (const QString &name : {QStringLiteral("in_%1_sampling_frequency").arg(m_kind), QStringLiteral("sampling_frequency")}) {
        double hz = 0;
        const IioAttribute::Result result = IioAttribute::readNumber(attribute(name), &hz, error);
        if (result == IioAttribute::Result::Failed)
            return false;
        // 0 is what some drivers show while the chip samples on demand.
        if (result == IioAttribute::Result::Read && hz > 0)
            *rate = int(std::clamp<double>(std::floor(hz), 1, limit));
        // A file that was read ends the search even when it holds 0; the rate then stays at limit.
        if (result == IioAttribute::Result::Read)
            break;
    }
    return true;
}

bool IioChannels::open(IioAttribute::Error *error)
{
    // && stops at the first failure, so *error keeps the message of the file that caused it.
    return readCalibration("offset", 0.0, &m_offset, error) && readCalibration("scale", 1.0, &m_scale, error)
        && readMountMatrix(error);
}

bool IioChannels::read(IioVector *value, IioAttribute::Error *error) const
{
    IioVector sensor;
    for (size_t i = 0; i < 3; ++i) {
        const QString fileName = channelAttribute(Axes[i], "raw");
        double raw = 0;
        const IioAttribute::Result result = IioAttribute::readNumber(fileName, &raw, error);
        // A raw value has no default, unlike offset and scale, and Missing leaves *error unset, so
        // it is filled in here.
        if (result == IioAttribute::Result::Missing)
            *error = {ENODEV, QStringLiteral("cannot read %1: the device is gone").arg(fileName)};
        if (result != IioAttribute::Result::Read)
            return false;
        // With offset 10 and scale 0.01, a raw value of 990 gives (990 + 10) * 0.01 = 10.
        sensor[i] = (raw + m_offset[i]) * m_scale[i];
    }
    *value = m_mount.map(sensor);
    return true;
}

QString IioChannels::attribute(const QString &name) const
{
    return m_folder + QLatin1Char('/') + name;
}

QString IioChannels::channelAttribute(char axis, const char *what) const
{
    return attribute(QStringLiteral("in_%1_%2_%3").arg(m_kind).arg(QLatin1Char(axis)).arg(QLatin1String(what)));
}

// Each axis takes its own attribute (in_accel_x_scale), else the one the
// kind shares (in_accel_scale), else the fallback.
bool IioChannels::readCalibration(const char *what, double fallback, IioVector *values, IioAttribute::Error *error) const
{
    // A missing file leaves the preset value alone. With in_accel_scale at 0.01 and
    // in_accel_x_scale at 0.02 as the only own scale, x takes 0.02 while y and z take 0.01.
    double shared = fallback;
    const QString sharedName = attribute(QStringLiteral("in_%1_%2").arg(m_kind, QLatin1String(what)));
    if (IioAttribute::readNumber(sharedName, &shared, error) == IioAttribute::Result::Failed)
        return false;
    for (size_t i = 0; i < 3; ++i) {
        double own = shared;
        if (IioAttribute::readNumber(channelAttribute(Axes[i], what), &own, error) == IioAttribute::Result::Failed)
            return false;
        (*values)[i] = own;
    }
    return true;
}

// The kind's own matrix comes first, then the device's.
bool IioChannels::readMountMatrix(IioAttribute::Error *error)
{
    const QStringList names = {QStringLiteral("in_%1_mount_matrix").arg(m_kind), QStringLiteral("in_mount_matrix"),
                               QStringLiteral("mount_matrix")};
    for (const QString &name : names) {
        const QString fileName = attribute(name);
        QByteArray text;
        const IioAttribute::Result result = IioAttribute::read(fileName, &text, error);
        if (result == IioAttribute::Result::Missing)
            continue;
        if (result == IioAttribute::Result::Failed)
            return false;
        QString why;
        // The first file that exists decides: if its text does not parse, open fails instead of
        // trying the next name.
        if (!MountMatrix::parse(text, &m_mount, &why)) {
            *error = {EINVAL, QStringLiteral("%1 %2").arg(fileName, why)};
            return false;
        }
        return true;
    }
    // Back to the identity, so that opening again does not keep a matrix from an earlier open.
    m_mount = MountMatrix();
    return true;
}
