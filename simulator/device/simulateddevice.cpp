/*
 * Answers for the simulated phone from shared and private state. Heading, sweep, gravity, field of
 * view and stall pass through to SceneView and camera faults to CameraFaults, while noise,
 * position and frame settings stay in m_settings. Setters with bounds check before they store, and
 * signals go out after the store, so a slot reads the new value. A compass reading runs from
 * heading() through the noise to the declination. A fix runs through received(), which also
 * records the place the declination is worked out for. Both noises draw from one generator, so the
 * order of calls decides what a seed gives.
 */
#include "simulateddevice.h"

#include "camerafaults.h"
#include "panoramarenderer.h"
#include "sceneview.h"
#include "simulatedmotion.h"
#include "simulatedenvironment.h"

#include <magneticmodel.h>

#include <QCoreApplication>
#include <QDateTime>
#include <QDebug>
#include <QPointer>
#include <QtMath>

#include <cmath>

namespace {

// Metres the position moves before the declination is worked out again, as the overlay does.
constexpr qreal RecomputeDistance = 10000;

} // namespace

SimulatedDevice *SimulatedDevice::instance()
{
    // Owned by the application when there is one, so it goes before Qt's
    // globals do; a later call after that makes a fresh one.
    static QPointer<SimulatedDevice> device;
    // The QPointer turns null when the application deletes the device, which is how a later call
    // knows to make another.
    if (!device) {
        device = new SimulatedDevice(QCoreApplication::instance());
        // The pointer is set before the settings are applied, so an instance() call from a slot or
        // setter on the way finds this device instead of making a second.
        SimulatedEnvironment::apply(device);
    }
    return device;
}

SimulatedDevice::SimulatedDevice(QObject *parent)
    : QObject(parent)
    , m_renderer(std::make_unique<PanoramaRenderer>())
{
    // The scene outlives a device, so a fresh one would otherwise start with whatever heading and
    // tilt the last one left. The other variables follow in instance(), once the object is
    // complete.
    SceneView::shared().restoreEnvironment();
}

SimulatedDevice::~SimulatedDevice() = default;

void SimulatedDevice::reset()
{
    // Replacing the whole struct also forgets the delivered position, so knownPosition() starts
    // from the default coordinate again. The random generator is not in it and runs on; a test
    // that needs repeatable noise calls setSeed() as well.
    m_settings = Settings();
    m_declination = Declination();
    SceneView::shared().reset();
    CameraFaults::shared().reset();
    SimulatedMotion::instance()->reset();
    // Signals wait until every store is back at its defaults, so that no slot sees a mixture of
    // old and new.
    Q_EMIT headingChanged();
    Q_EMIT gravityChanged();
    Q_EMIT positionChanged();
    Q_EMIT positionSilentChanged();
    Q_EMIT frameRateChanged();
    Q_EMIT frameSizeChanged();
}

bool SimulatedDevice::isHeading(qreal degrees)
{
    return qIsFinite(degrees);
}

bool SimulatedDevice::isHeadingSweep(qreal degreesPerSecond)
{
    return qAbs(degreesPerSecond) <= FastestSweep; // false for NaN
}

bool SimulatedDevice::isFrameRate(int fps)
{
    return fps > 0 && fps <= FastestFrameRate;
}

bool SimulatedDevice::isFrameSize(const QSize &size)
{
    // isEmpty() holds when either side is below 1, which refuses 0 x 480 as well as the default
    // QSize of -1 x -1.
    return !size.isEmpty() && size.width() <= LargestFrameSide && size.height() <= LargestFrameSide;
}

bool SimulatedDevice::isFieldOfView(qreal degrees)
{
    // NaN fails both comparisons and is refused. 0 passes as the view without a lens.
    return degrees >= 0 && degrees < WidestFieldOfView;
}

bool SimulatedDevice::isPitch(qreal degrees)
{
    return qAbs(degrees) < SteepestPitch;
}

bool SimulatedDevice::isRoll(qreal degrees)
{
    return qAbs(degrees) <= LargestRoll;
}

bool SimulatedDevice::isHeadingNoise(qreal degrees)
{
    return degrees >= 0 && degrees <= LargestHeadingNoise;
}

bool SimulatedDevice::isDeclination(qreal degrees)
{
    return qAbs(degrees) <= LargestDeclination;
}

bool SimulatedDevice::isPositionNoise(qreal metres)
{
    return metres >= 0 && metres <= LargestPositionNoise;
}

bool SimulatedDevice::isOutlierShare(qreal share)
{
    // Both ends are of use: 0 throws no fix away and 1 throws every one.
    return share >= 0 && share <= 1;
}

bool SimulatedDevice::isOutlierDistance(qreal metres)
{
    return metres > 0 && metres <= FarthestOutlier;
}

qreal SimulatedDevice::heading() const
{
    return SceneView::shared().heading();
}

bool SimulatedDevice::setHeading(qreal degrees)
{
    if (!SceneView::shared().setHeading(degrees))
        return false;
    Q_EMIT headingChanged();
    return true;
}

qreal SimulatedDevice::headingSweep() const
{
    return SceneView::shared().sweep();
}

bool SimulatedDevice::setHeadingSweep(qreal degreesPerSecond)
{
    if (!SceneView::shared().setSweep(degreesPerSecond))
        return false;
    Q_EMIT headingChanged();
    return true;
}

qreal SimulatedDevice::headingNoise() const
{
    return m_settings.headingNoise;
}

bool SimulatedDevice::setHeadingNoise(qreal degrees)
{
    if (!isHeadingNoise(degrees))
        return false;
    m_settings.headingNoise = degrees;
    return true;
}

void SimulatedDevice::setSeed(quint32 seed)
{
    // Compass noise, position noise and outliers share this generator, so a run repeats only if
    // readings and fixes are asked for in the same order.
    m_random.seed(seed);
}

qreal SimulatedDevice::noisyHeading()
{
    // Without noise nothing is drawn, so compass readings do not shift the numbers that the
    // position noise gets.
    if (m_settings.headingNoise == 0)
        return heading();
    // A normal distribution may hold back a second value for its next call. Made afresh here, it
    // carries none over a setSeed().
    std::normal_distribution<qreal> noise(0, m_settings.headingNoise);
    // Noise can cross north: 359.5 with a draw of 1.2 makes 360.7, which wraps to 0.7.
    return SceneView::normalisedDegrees(heading() + noise(m_random));
}

qreal SimulatedDevice::compassAzimuth()
{
    return magneticAzimuth(noisyHeading());
}

qreal SimulatedDevice::magneticAzimuth(qreal trueAzimuth) const
{
    // With magnetic north 12 degrees east, a true azimuth of 10 gives -2, which wraps to 358.
    return SceneView::normalisedDegrees(trueAzimuth - declination());
}

qreal SimulatedDevice::declination() const
{
    // NaN stands for "not set", so a declination fixed at 0 still overrides the model.
    if (!qIsNaN(m_settings.declination))
        return m_settings.declination;
    const QGeoCoordinate at = knownPosition();
    if (!at.isValid())
        return 0;
    const QDate today = QDateTime::currentDateTimeUtc().date();
    Declination &known = m_declination;
    // The distance counts from where the value was worked out, not from the last call, so short
    // moves add up: 6 km keeps the value, another 6 km straight on makes 12 km and works it out
    // again.
    if (known.at.isValid() && known.on == today && known.at.distanceTo(at) <= RecomputeDistance)
        return known.degrees;
    // A coordinate without altitude reports NaN, which would spread through the calculation.
    const qreal altitude = qIsNaN(at.altitude()) ? 0 : at.altitude();
    const double year = MagneticModel::decimalYear(today);
    known = Declination{at, today, MagneticModel::declination(at.latitude(), at.longitude(), altitude, year)};
    return known.degrees;
}

bool SimulatedDevice::setDeclination(qreal degrees)
{
    // NaN has to get past the range check, which refuses it, because it is how a caller hands the
    // declination back to the model.
    if (!qIsNaN(degrees) && !isDeclination(degrees))
        return false;
    m_settings.declination = degrees;
    return true;
}

QGeoCoordinate SimulatedDevice::knownPosition() const
{
    // A delivered fix outranks the mode's own data, even after setPosition() or setTrack(), until
    // received() gets another valid one or reset() clears it.
    if (m_settings.delivered.isValid())
        return m_settings.delivered;
    if (m_settings.positionMode == TrackPosition && !m_settings.track.isEmpty())
        return m_settings.track.first().coordinate();
    // An NMEA log or an empty track gives no position before the first fix; declination() then
    // answers 0.
    return m_settings.positionMode == FixedPosition ? m_settings.coordinate : QGeoCoordinate();
}

QVector3D SimulatedDevice::gravity() const
{
    return SceneView::shared().gravity();
}

qreal SimulatedDevice::pitch() const
{
    return SceneView::shared().pitch();
}

qreal SimulatedDevice::roll() const
{
    return SceneView::shared().roll();
}

bool SimulatedDevice::setPitch(qreal degrees)
{
    if (!SceneView::shared().setPitch(degrees))
        return false;
    Q_EMIT gravityChanged();
    return true;
}

bool SimulatedDevice::setRoll(qreal degrees)
{
    if (!SceneView::shared().setRoll(degrees))
        return false;
    Q_EMIT gravityChanged();
    return true;
}

void SimulatedDevice::setGravity(const QVector3D &metresPerSecond2)
{
    SceneView::shared().setGravity(metresPerSecond2);
    Q_EMIT gravityChanged();
}

SimulatedDevice::PositionMode SimulatedDevice::positionMode() const
{
    return m_settings.positionMode;
}

QGeoPositionInfo SimulatedDevice::position() const
{
    return QGeoPositionInfo(m_settings.coordinate, QDateTime::currentDateTimeUtc());
}

void SimulatedDevice::setPosition(const QGeoCoordinate &coordinate)
{
    // The track and the log stay stored; only the mode decides which of the three is in use.
    m_settings.coordinate = coordinate;
    m_settings.positionMode = FixedPosition;
    Q_EMIT positionChanged();
}

QList<QGeoPositionInfo> SimulatedDevice::track() const
{
    return m_settings.track;
}

void SimulatedDevice::setTrack(const QList<QGeoPositionInfo> &track)
{
    m_settings.track = track;
    m_settings.positionMode = TrackPosition;
    Q_EMIT positionChanged();
}

QString SimulatedDevice::nmeaLog() const
{
    return m_settings.nmeaLog;
}

void SimulatedDevice::setNmeaLog(const QString &fileName)
{
    m_settings.nmeaLog = fileName;
    m_settings.positionMode = NmeaPosition;
    Q_EMIT positionChanged();
}

bool SimulatedDevice::isPositionSilent() const
{
    return m_settings.positionSilent;
}

void SimulatedDevice::setPositionSilent(bool silent)
{
    m_settings.positionSilent = silent;
    Q_EMIT positionSilentChanged();
}

qreal SimulatedDevice::positionNoise() const
{
    return m_settings.positionNoise;
}

bool SimulatedDevice::setPositionNoise(qreal metres)
{
    if (!isPositionNoise(metres))
        return false;
    m_settings.positionNoise = metres;
    return true;
}

qreal SimulatedDevice::outlierShare() const
{
    return m_settings.outlierShare;
}

bool SimulatedDevice::setOutlierShare(qreal share)
{
    if (!isOutlierShare(share))
        return false;
    m_settings.outlierShare = share;
    return true;
}

qreal SimulatedDevice::outlierDistance() const
{
    return m_settings.outlierDistance;
}

bool SimulatedDevice::setOutlierDistance(qreal metres)
{
    if (!isOutlierDistance(metres))
        return false;
    m_settings.outlierDistance = metres;
    return true;
}

QGeoPositionInfo SimulatedDevice::received(const QGeoPositionInfo &info)
{
    // Recorded before any noise is added, so the declination does not wander with it. An invalid
    // fix leaves the last good place standing.
    if (info.coordinate().isValid())
        m_settings.delivered = info.coordinate();
    if ((m_settings.positionNoise == 0 && m_settings.outlierShare == 0) || !info.coordinate().isValid())
        return info;
    // Working on a copy keeps the time stamp and the other attributes; only the coordinate and the
    // horizontal accuracy are replaced.
    QGeoPositionInfo fix = info;
    fix.setCoordinate(disturbed(info.coordinate()));
    fix.setAttribute(QGeoPositionInfo::HorizontalAccuracy, m_settings.positionNoise);
    return fix;
}

QGeoCoordinate SimulatedDevice::disturbed(const QGeoCoordinate &coordinate)
{
    std::normal_distribution<qreal> noise(0, m_settings.positionNoise);
    // Two statements fix the order of the draws; as arguments of one call their order would be up
    // to the compiler, and a seed could give different fixes.
    const qreal north = noise(m_random);
    const qreal east = noise(m_random);
    // atan2(east, north) gives the azimuth clockwise from north: 3 m north and 4 m east is a move
    // of 5 m towards 53.1 degrees.
    QGeoCoordinate moved = coordinate.atDistanceAndAzimuth(std::hypot(north, east), qRadiansToDegrees(std::atan2(east, north)));
    // The draw lies in [0, 1), so a share of 0 never passes and 1 does each time. An outlier is
    // thrown from the already noisy place, and only then is a direction drawn.
    if (std::uniform_real_distribution<qreal>(0, 1)(m_random) < m_settings.outlierShare) {
        const qreal direction = std::uniform_real_distribution<qreal>(0, 360)(m_random);
        moved = moved.atDistanceAndAzimuth(m_settings.outlierDistance, direction);
    }
    // The noise is horizontal: the given altitude goes back unchanged, and a fix without one stays
    // without.
    moved.setAltitude(coordinate.altitude());
    return moved;
}

int SimulatedDevice::frameRate() const
{
    return m_settings.frameRate;
}

bool SimulatedDevice::setFrameRate(int fps)
{
    if (!isFrameRate(fps))
        return false;
    m_settings.frameRate = fps;
    Q_EMIT frameRateChanged();
    return true;
}

QSize SimulatedDevice::frameSize() const
{
    return m_settings.frameSize;
}

bool SimulatedDevice::setFrameSize(const QSize &size)
{
    if (!isFrameSize(size))
        return false;
    // The same size is accepted but not announced, since an active camera restarts its surface on
    // this signal.
    if (size != m_settings.frameSize) {
        m_settings.frameSize = size;
        Q_EMIT frameSizeChanged();
    }
    return true;
}

qreal SimulatedDevice::fieldOfView() const
{
    return SceneView::shared().fieldOfView();
}

bool SimulatedDevice::setFieldOfView(qreal degrees)
{
    // There is no signal for the lens; the next picture drawn uses the new angle.
    return SceneView::shared().setFieldOfView(degrees);
}

QImage SimulatedDevice::renderScene(const QSize &size) const
{
    QImage image(size, QImage::Format_ARGB32);
    renderSceneInto(&image);
    return image;
}

void SimulatedDevice::renderSceneInto(QImage *image, qreal azimuthOffset) const
{
    // The device's own renderer keeps its strips between calls, so drawing changes it although
    // this method is const.
    SceneView::shared().render(*m_renderer, azimuthOffset, image);
}

bool SimulatedDevice::cameraStartFails() const
{
    return CameraFaults::shared().startFails();
}

void SimulatedDevice::setCameraStartFails(bool fails)
{
    CameraFaults::shared().setStartFails(fails);
}

void SimulatedDevice::disconnectCamera()
{
    // CameraFaults is told first, so slots of the signal run when it already knows.
    CameraFaults::shared().disconnect();
    Q_EMIT cameraDisconnectRequested();
}

void SimulatedDevice::emitLocked()
{
    // No request is stored: without a camera listening at this moment it is lost.
    Q_EMIT lockRequested();
}

void SimulatedDevice::emitLockFailed()
{
    Q_EMIT lockFailRequested();
}

int SimulatedDevice::autoLockDelay() const
{
    return m_settings.autoLockDelay;
}

void SimulatedDevice::setAutoLockDelay(int ms)
{
    // Taken unchecked, as a negative delay is a setting of its own.
    m_settings.autoLockDelay = ms;
}

bool SimulatedDevice::captureFails() const
{
    return CameraFaults::shared().captureFails();
}

void SimulatedDevice::setCaptureFails(bool fails)
{
    CameraFaults::shared().setCaptureFails(fails);
}

int SimulatedDevice::framesInFlight() const
{
    return m_settings.framesInFlight;
}

void SimulatedDevice::setFramesInFlight(int count)
{
    // A negative count becomes 0 instead of being refused, so there is no answer to check.
    m_settings.framesInFlight = qMax(0, count);
}

bool SimulatedDevice::cameraStalled() const
{
    return SceneView::shared().isStalled();
}

void SimulatedDevice::setCameraStalled(bool stalled)
{
    SceneView::shared().setStalled(stalled);
}

int SimulatedDevice::openCameras() const
{
    return CameraFaults::shared().openCameras();
}

void SimulatedDevice::noteCameraOpen(bool open)
{
    CameraFaults::shared().noteOpen(open);
}
