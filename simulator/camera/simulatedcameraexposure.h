#ifndef SIMULATEDCAMERAEXPOSURE_H
#define SIMULATEDCAMERAEXPOSURE_H

#include <QCameraExposureControl>
#include <QHash>

/*!
    Exposure compensation (-2 to +2 EV, continuous), aperture (f/2 to f/8) and
    ISO (100 to 1600). Aperture and ISO snap to the nearest listed value; a
    null value returns a parameter to automatic. QCameraExposure learns of
    changes only through actualValueChanged, so that is emitted whenever the
    value in effect changes.
*/
class SimulatedCameraExposure : public QCameraExposureControl
{
    Q_OBJECT

public:
    explicit SimulatedCameraExposure(QObject *parent = nullptr);

    bool isParameterSupported(ExposureParameter parameter) const override;
    QVariantList supportedParameterRange(ExposureParameter parameter, bool *continuous) const override;
    QVariant requestedValue(ExposureParameter parameter) const override;
    QVariant actualValue(ExposureParameter parameter) const override;
    bool setValue(ExposureParameter parameter, const QVariant &value) override;

private:
    //! The value a request results in: clamped or snapped into the range. Invalid if unusable.
    QVariant effectiveValue(ExposureParameter parameter, const QVariant &value) const;

    QHash<int, QVariant> m_requested;
};

#endif // SIMULATEDCAMERAEXPOSURE_H
