/*
 * Estimates a constant magnetometer offset from the extremes on each axis. add() widens the
 * extremes, keeps a ring of spread-out readings and rechecks the fit when either changes; offset()
 * and isCalibrated() only read the result. The constructor loads earlier extremes, which later
 * readings widen, while writing them back is left to save().
 */
#include "hardironcalibration_p.h"

#include "skyglasslogging_p.h"

#include <QSettings>
#include <QVariantList>

#include <cmath>

namespace {

const QString MinimumKey = QStringLiteral("Skyglass/hardIronMinimum");
const QString MaximumKey = QStringLiteral("Skyglass/hardIronMaximum");

// Microtesla between the readings kept: a turn in a field of 20 microtesla
// gives some 25.
constexpr float KeptApart = 5;
constexpr int MinimumKept = 8;

QVariantList toList(const QVector3D &v)
{
    return {double(v.x()), double(v.y()), double(v.z())};
}

// A missing value fails too, as it converts to an empty list. On failure `v` may be partly
// written, so load() passes locals.
bool fromList(const QVariant &value, QVector3D *v)
{
    const QVariantList list = value.toList();
    if (list.size() != 3)
        return false;
    for (int i = 0; i < 3; ++i) {
        bool ok = false;
        const double d = list.at(i).toDouble(&ok);
        if (!ok || !std::isfinite(d) || std::abs(d) > 1e4)
            return false;
        (*v)[i] = float(d);
    }
    return true;
}

} // namespace

HardIronCalibration::HardIronCalibration()
{
    load();
}

void HardIronCalibration::add(const QVector3D &microtesla)
{
    if (!seen) {
        minimum = maximum = microtesla;
        seen = true;
    }
    bool moved = false;
    for (int i = 0; i < 3; ++i) {
        if (microtesla[i] < minimum[i] || microtesla[i] > maximum[i]) {
            minimum[i] = std::min(minimum[i], microtesla[i]);
            maximum[i] = std::max(maximum[i], microtesla[i]);
            moved = true;
        }
    }
    changed = changed || moved;
    // Called on its own line, since inside the condition below `||` would skip it whenever an end
    // had moved.
    const bool added = keepIfNew(microtesla);
    if ((moved || added) && keptCount >= MinimumKept)
        fitting = fits();
}

// Readings close to one kept say nothing new about the offset.
bool HardIronCalibration::keepIfNew(const QVector3D &microtesla)
{
    for (int i = 0; i < keptCount; ++i) {
        if ((microtesla - kept[i]).length() < KeptApart)
            return false;
    }
    kept[nextKept] = microtesla;
    // After slot 31 comes slot 0, so the oldest reading is overwritten.
    nextKept = (nextKept + 1) % Kept;
    keptCount = std::min(keptCount + 1, Kept);
    return true;
}

bool HardIronCalibration::fits() const
{
    const QVector3D middle = candidate();
    double sum = 0;
    double squares = 0;
    for (int i = 0; i < keptCount; ++i) {
        const double strength = (kept[i] - middle).length();
        sum += strength;
        squares += strength * strength;
    }
    const double mean = sum / keptCount;
    // Rounding can make the difference slightly negative, which would turn the square root into
    // NaN.
    const double variance = std::max(0.0, squares / keptCount - mean * mean);
    // With a mean of 50 microtesla the deviation may reach 4.
    return mean > 0 && std::sqrt(variance) <= MaximumSpread * mean;
}

QVector3D HardIronCalibration::offset() const
{
    return fitting ? candidate() : QVector3D();
}

QVector3D HardIronCalibration::candidate() const
{
    QVector3D middle;
    // Ends of -10 and 40 span 50 and give 15; ends 20 apart give 0.
    for (int i = 0; i < 3; ++i)
        middle[i] = knows(i) ? (minimum[i] + maximum[i]) / 2 : 0.0f;
    return middle;
}

bool HardIronCalibration::isCalibrated(const QVector3D &up) const
{
    // When y is nearer the vertical than z, z is the horizontal axis to check beside x.
    const int other = std::abs(up.y()) > std::abs(up.z()) ? 2 : 1;
    return fitting && knows(0) && knows(other);
}

void HardIronCalibration::save() const
{
    if (!seen || !changed)
        return;
    QSettings settings;
    settings.setValue(MinimumKey, toList(minimum));
    settings.setValue(MaximumKey, toList(maximum));
}

bool HardIronCalibration::knows(int axis) const
{
    return seen && maximum[axis] - minimum[axis] >= MinimumSpan;
}

void HardIronCalibration::load()
{
    const QSettings settings;
    // Having neither key is no error and stays silent; one without the other fails in fromList()
    // and is warned about.
    if (!settings.contains(MinimumKey) && !settings.contains(MaximumKey))
        return;
    QVector3D least;
    QVector3D greatest;
    if (!fromList(settings.value(MinimumKey), &least) || !fromList(settings.value(MaximumKey), &greatest)) {
        qCWarning(lcSensors) << "ignoring the magnetometer calibration in" << settings.fileName()
                             << ": not three numbers each";
        return;
    }
    minimum = least;
    maximum = greatest;
    seen = true;
    fitting = true;
}
