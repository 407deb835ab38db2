/*
 * Reads the SKYGLASS_SIM_ variables and passes each through readVariable(), which skips an unset
 * one and warns about a value that its lambda refuses. The parsers turn bad text into NaN, an
 * empty size or an invalid coordinate, so range checks can stay in the setters. applyScene() needs
 * only a SceneView and so works without a device, apply() fills in the device's own settings, and
 * frameLayout() returns its values instead of storing them.
 */
#include "simulatedenvironment.h"

#include "sceneview.h"
#include "simulateddevice.h"

#include <QDebug>
#include <QStringList>
#include <QtMath>

namespace {

// "a,b,c" into numbers; empty when any part is not a number or the count is wrong.
QList<qreal> parseNumbers(const QString &text, int minCount, int maxCount)
{
    // Empty parts are kept, so "1,,2" fails as a whole instead of passing as two numbers.
    const QStringList parts = text.split(QLatin1Char(','));
    QList<qreal> numbers;
    for (const QString &part : parts) {
        bool ok = false;
        const qreal value = part.trimmed().toDouble(&ok);
        if (!ok || !qIsFinite(value))
            return {};
        numbers.append(value);
    }
    // Surplus numbers are refused, not cut off. Callers ask for at least one, so an empty list can
    // only mean failure.
    if (numbers.size() < minCount || numbers.size() > maxCount)
        return {};
    return numbers;
}

// One number, or NaN, which every setter refuses.
qreal parseNumber(const QString &text)
{
    const QList<qreal> n = parseNumbers(text, 1, 1);
    return n.isEmpty() ? qQNaN() : n.first();
}

// "640x480" becomes 640 by 480. The x must be lower case, and failure gives the default QSize,
// which isFrameSize() refuses.
QSize parseSize(const QString &text)
{
    const QStringList parts = text.split(QLatin1Char('x'));
    if (parts.size() != 2)
        return {};
    bool okWidth = false;
    bool okHeight = false;
    const QSize size(parts[0].trimmed().toInt(&okWidth), parts[1].trimmed().toInt(&okHeight));
    return okWidth && okHeight ? size : QSize();
}

QGeoCoordinate parseCoordinate(const QString &text)
{
    const QList<qreal> n = parseNumbers(text, 2, 3);
    // A third number is the altitude. Latitude and longitude out of range, such as 95,0, make an
    // invalid coordinate, which apply() tests for.
    if (n.size() == 3)
        return QGeoCoordinate(n[0], n[1], n[2]);
    return n.size() == 2 ? QGeoCoordinate(n[0], n[1]) : QGeoCoordinate();
}

// Applies one variable when it is set; apply answers false for a value it cannot use.
template<typename Apply>
void readVariable(const char *name, Apply apply)
{
    // A variable set to nothing still counts as set, so an empty number is reported, not passed
    // over.
    if (!qEnvironmentVariableIsSet(name))
        return;
    const QString value = qEnvironmentVariable(name);
    if (!apply(value))
        qWarning().noquote() << "SimulatedDevice: ignoring" << name << "=" << value;
}

} // namespace

QList<QByteArray> SimulatedEnvironment::frameFormats()
{
    return {"BGRx", "BGRA", "RGBx", "xRGB", "xBGR", "RGB", "BGR", "NV12", "NV21", "YUY2", "I420"};
}

SimulatedEnvironment::FrameLayout SimulatedEnvironment::frameLayout()
{
    FrameLayout layout;
    readVariable("SKYGLASS_SIM_FRAME_FORMAT", [&layout](const QString &value) {
        // The comparison is exact, case included: "NV12" is taken and "nv12" refused, which leaves
        // the layout's default.
        if (!frameFormats().contains(value.toLatin1()))
            return false;
        layout.format = value.toLatin1();
        return true;
    });
    readVariable("SKYGLASS_SIM_FRAME_PADDING", [&layout](const QString &value) {
        bool ok = false;
        const int padding = value.toInt(&ok);
        // Only whole multiples of 4 pass: 0, 4 and 8 do, 6 does not.
        if (!ok || padding < 0 || padding > LargestLinePadding || padding % 4 != 0)
            return false;
        layout.padding = padding;
        return true;
    });
    return layout;
}

void SimulatedEnvironment::applyScene(SceneView *view)
{
    readVariable("SKYGLASS_SIM_HEADING", [view](const QString &value) {
        return view->setHeading(parseNumber(value));
    });
    readVariable("SKYGLASS_SIM_SWEEP", [view](const QString &value) {
        return view->setSweep(parseNumber(value));
    });
    // Pitch and roll each keep the other, so both variables take effect together.
    readVariable("SKYGLASS_SIM_PITCH", [view](const QString &value) {
        return view->setPitch(parseNumber(value));
    });
    readVariable("SKYGLASS_SIM_ROLL", [view](const QString &value) {
        return view->setRoll(parseNumber(value));
    });
    readVariable("SKYGLASS_SIM_FOV", [view](const QString &value) {
        return view->setFieldOfView(parseNumber(value));
    });
}

void SimulatedEnvironment::apply(SimulatedDevice *device)
{
    readVariable("SKYGLASS_SIM_HEADING_NOISE", [device](const QString &value) {
        return device->setHeadingNoise(parseNumber(value));
    });
    readVariable("SKYGLASS_SIM_SEED", [device](const QString &value) {
        bool ok = false;
        // Negative numbers and those above 4294967295 do not fit and are refused. No setter called
        // here draws a random number, so the first reading starts the seeded sequence.
        const quint32 seed = value.trimmed().toUInt(&ok);
        if (ok)
            device->setSeed(seed);
        return ok;
    });
    readVariable("SKYGLASS_SIM_POSITION", [device](const QString &value) {
        const QGeoCoordinate c = parseCoordinate(value);
        // setPosition() accepts an invalid coordinate, so bad text has to be stopped here.
        if (c.isValid())
            device->setPosition(c);
        return c.isValid();
    });
    readVariable("SKYGLASS_SIM_DECLINATION", [device](const QString &value) {
        // NaN, the model's declination, is the default and no value to set.
        const qreal degrees = parseNumber(value);
        return !qIsNaN(degrees) && device->setDeclination(degrees);
    });
    readVariable("SKYGLASS_SIM_POSITION_NOISE", [device](const QString &value) {
        return device->setPositionNoise(parseNumber(value));
    });
    readVariable("SKYGLASS_SIM_OUTLIERS", [device](const QString &value) {
        return device->setOutlierShare(parseNumber(value));
    });
    readVariable("SKYGLASS_SIM_OUTLIER_DISTANCE", [device](const QString &value) {
        return device->setOutlierDistance(parseNumber(value));
    });
    readVariable("SKYGLASS_SIM_NMEA", [device](const QString &value) {
        // Read after the position because both choose the mode: with both variables set the log is
        // replayed, and the coordinate is merely stored. The name is not checked here.
        device->setNmeaLog(value);
        return true;
    });
    readVariable("SKYGLASS_SIM_FRAME_RATE", [device](const QString &value) {
        bool ok = false;
        const int fps = value.toInt(&ok);
        // A whole number is needed: "29.97" fails to parse and never reaches the setter.
        return ok && device->setFrameRate(fps);
    });
    readVariable("SKYGLASS_SIM_FRAME_SIZE", [device](const QString &value) {
        return device->setFrameSize(parseSize(value));
    });
}
