/*
 * Keeps the exposure values that were asked for and reports the ones in effect. setValue turns a
 * request into a usable value, stores it in m_requested and signals what changed. A parameter
 * without an entry there is automatic and reads from automaticValue, which also decides what
 * counts as supported, so a new parameter needs a case there as well as a range.
 */
#include "simulatedcameraexposure.h"

#include <QtMath>

namespace {

constexpr qreal MinCompensation = -2;
constexpr qreal MaxCompensation = 2;

// What the automatic exposure settles on for the simulated daylight scene.
QVariant automaticValue(QCameraExposureControl::ExposureParameter parameter)
{
    switch (parameter) {
    case QCameraExposureControl::ExposureCompensation:
        return qreal(0);
    case QCameraExposureControl::Aperture:
        return qreal(2.8);
    case QCameraExposureControl::ISO:
        return 100;
    default:
        return {};
    }
}

// Only a strictly smaller distance replaces the best, so a tie goes to the earlier value: ISO 300
// is 100 away from both 200 and 400 and gives 200. An empty list gives an invalid variant.
QVariant nearest(const QVariantList &values, qreal wanted)
{
    QVariant best;
    for (const QVariant &value : values) {
        if (!best.isValid() || qAbs(value.toReal() - wanted) < qAbs(best.toReal() - wanted))
            best = value;
    }
    return best;
}

} // namespace

SimulatedCameraExposure::SimulatedCameraExposure(QObject *parent)
    : QCameraExposureControl(parent)
{
}

bool SimulatedCameraExposure::isParameterSupported(ExposureParameter parameter) const
{
    return automaticValue(parameter).isValid();
}

QVariantList SimulatedCameraExposure::supportedParameterRange(ExposureParameter parameter,
                                                              bool *continuous) const
{
    const bool isCompensation = parameter == ExposureCompensation;
    // The pointer may be null, as in the call from effectiveValue.
    if (continuous)
        *continuous = isCompensation;
    switch (parameter) {
    case ExposureCompensation:
        // These are the two ends of a range, whereas the lists below name each allowed value.
        return { MinCompensation, MaxCompensation };
    case Aperture:
        return { qreal(2.0), qreal(2.8), qreal(4.0), qreal(5.6), qreal(8.0) };
    case ISO:
        return { 100, 200, 400, 800, 1600 };
    default:
        return {};
    }
}

QVariant SimulatedCameraExposure::requestedValue(ExposureParameter parameter) const
{
    return m_requested.value(parameter);
}

QVariant SimulatedCameraExposure::actualValue(ExposureParameter parameter) const
{
    const QVariant requested = m_requested.value(parameter);
    return requested.isValid() ? requested : automaticValue(parameter);
}

bool SimulatedCameraExposure::setValue(ExposureParameter parameter, const QVariant &value)
{
    if (!isParameterSupported(parameter))
        return false;
    const QVariant effective = effectiveValue(parameter, value);
    // effectiveValue gives an invalid result both for a null request and for an unusable one. Only
    // the second, such as text that is no number, is refused; the first goes on and clears the
    // entry.
    if (value.isValid() && !effective.isValid())
        return false;
    // Both values are read before the change because they can change separately: asking for ISO
    // 100 while automatic changes the requested value, but the actual one was 100 already.
    const QVariant before = actualValue(parameter);
    const QVariant requestedBefore = m_requested.value(parameter);
    if (effective.isValid())
        m_requested.insert(parameter, effective);
    else
        m_requested.remove(parameter);
    if (requestedBefore != m_requested.value(parameter))
        Q_EMIT requestedValueChanged(parameter);
    if (before != actualValue(parameter))
        Q_EMIT actualValueChanged(parameter);
    return true;
}

QVariant SimulatedCameraExposure::effectiveValue(ExposureParameter parameter, const QVariant &value) const
{
    bool ok = false;
    const qreal number = value.toReal(&ok);
    if (!value.isValid() || !ok || !qIsFinite(number))
        return {};
    // A request for 3.5 becomes 2.
    if (parameter == ExposureCompensation)
        return qBound(MinCompensation, number, MaxCompensation);
    return nearest(supportedParameterRange(parameter, nullptr), number);
}
