#ifndef SIMULATEDDEVICE_H
#define SIMULATEDDEVICE_H

#include <skyglass_simulator_export.h>

#include <QGeoPositionInfo>
#include <QImage>
#include <QList>
#include <QObject>
#include <QSize>
#include <QString>
#include <QGeoCoordinate>
#include <QVector3D>

#include <memory>
#include <random>

class PanoramaRenderer;

/*!
    The simulated phone: what its compass, accelerometer, GPS and camera see.

    One instance per process, shared by the simulator's camera, sensors and
    positioning plugins and by any code of the process that links this library
    (the viewer, the tests). Everything lives on the GUI thread, except what
    the picture depends on (heading, sweep, field of view, gravity), which
    SceneView holds for any thread, so that a GStreamer streaming thread
    draws the same scene.

    On first use the instance reads its settings from the environment
    (SimulatedEnvironment lists the variables), so a host application can be
    steered without code.

    Each setter is the one check of its value: it answers whether it took the
    value, and keeps the old one when it did not. The bounds are published
    here, for callers that check a value before there is a device.
*/
class SKYGLASS_SIMULATOR_EXPORT SimulatedDevice : public QObject
{
    Q_OBJECT

public:
    //! Where the positioning source takes its positions from.
    enum PositionMode {
        FixedPosition, //!< position(), delivered on every update
        TrackPosition, //!< track(), one entry per update, then the last entry repeated
        NmeaPosition   //!< nmeaLog(), replayed through QNmeaPositionInfoSource
    };
    Q_ENUM(PositionMode)

    // What the device takes, so that no sum or pixel count overflows.
    static constexpr qreal FastestSweep = 3600;   //!< degrees per second, either way
    static constexpr int FastestFrameRate = 240;  //!< frames per second, from 1
    static constexpr int LargestFrameSide = 8192; //!< pixels, each way
    static constexpr qreal WidestFieldOfView = 180; //!< degrees, not reached: a pinhole sees less
    static constexpr qreal SteepestPitch = 90;    //!< degrees up or down, not reached: the lens would look along its own axis
    static constexpr qreal LargestRoll = 180;     //!< degrees either way
    static constexpr qreal LargestHeadingNoise = 90; //!< degrees, the noise's standard deviation
    static constexpr qreal LargestDeclination = 180; //!< degrees either way
    static constexpr qreal LargestPositionNoise = 1000; //!< metres, the noise's standard deviation
    static constexpr qreal FarthestOutlier = 100000; //!< metres

    static bool isHeading(qreal degrees);
    static bool isHeadingSweep(qreal degreesPerSecond);
    static bool isFrameRate(int fps);
    static bool isFrameSize(const QSize &size);
    static bool isFieldOfView(qreal degrees);
    static bool isPitch(qreal degrees);
    static bool isRoll(qreal degrees);
    static bool isHeadingNoise(qreal degrees);
    static bool isDeclination(qreal degrees);
    static bool isPositionNoise(qreal metres);
    static bool isOutlierShare(qreal share);
    static bool isOutlierDistance(qreal metres);

    static SimulatedDevice *instance();
    ~SimulatedDevice() override;

    //! Compass heading in degrees, [0, 360). With a sweep it moves with time.
    qreal heading() const;
    //! Fixes the heading; keeps a running sweep going from the new value. Any finite value.
    bool setHeading(qreal degrees);
    qreal headingSweep() const;
    //! Degrees per second the heading turns by (negative: anticlockwise), at most FastestSweep either way; 0 stops it.
    bool setHeadingSweep(qreal degreesPerSecond);

    //! Standard deviation, in degrees, of the Gaussian noise on each compass reading; 0: none.
    qreal headingNoise() const;
    bool setHeadingNoise(qreal degrees);
    //! Starts the noise's random numbers afresh from \a seed, so that a run repeats exactly.
    void setSeed(quint32 seed);
    //! The heading with a fresh draw of the noise.
    qreal noisyHeading();
    //! What the compass reads: magneticAzimuth() of the noisy heading.
    qreal compassAzimuth();
    //! The azimuth from magnetic north of a true one: less the declination, [0, 360).
    qreal magneticAzimuth(qreal trueAzimuth) const;

    /*!
        Degrees the magnetic north lies east of true north, for the compass:
        the set value, or else the World Magnetic Model's at the position a
        source delivered last (before any: the fixed position, or the track's
        first entry) on today's date, 0 where none is known. Like the
        overlay's, it is worked out again only after a move of more than
        10 km or on another day, so that both stay the same between.
    */
    qreal declination() const;
    //! A fixed declination, at most LargestDeclination either way; NaN: the model's again (the default).
    bool setDeclination(qreal degrees);

    //! The accelerometer reading (x, y, z) in m/s^2.
    QVector3D gravity() const;
    //! Any reading; pitch() and roll() follow from it.
    void setGravity(const QVector3D &metresPerSecond2);
    //! Degrees the back camera looks above the horizon: atan2(-z, sqrt(x^2 + y^2)) of the gravity.
    qreal pitch() const;
    //! Degrees the device is turned clockwise as its user sees the screen: atan2(-x, y) of the gravity.
    qreal roll() const;
    //! Sets the gravity of a device held still at that pitch (keeping the roll); below SteepestPitch either way.
    bool setPitch(qreal degrees);
    //! Sets the gravity of a device held still at that roll (keeping the pitch); at most LargestRoll either way.
    bool setRoll(qreal degrees);

    PositionMode positionMode() const;
    //! The fixed position, time-stamped now. Its coordinate may be invalid.
    QGeoPositionInfo position() const;
    //! Switches to FixedPosition. An invalid coordinate gives invalid updates.
    void setPosition(const QGeoCoordinate &coordinate);
    QList<QGeoPositionInfo> track() const;
    //! Switches to TrackPosition; each started source replays it from the start.
    void setTrack(const QList<QGeoPositionInfo> &track);
    QString nmeaLog() const;
    //! Switches to NmeaPosition; each started source replays the file from the start.
    void setNmeaLog(const QString &fileName);
    bool isPositionSilent() const;
    //! While silent, sources deliver nothing (requestUpdate then times out).
    void setPositionSilent(bool silent);

    //! Standard deviation, in metres north and east, of the Gaussian noise on each fix; 0: none (the default).
    qreal positionNoise() const;
    //! At most LargestPositionNoise.
    bool setPositionNoise(qreal metres);
    //! The share of fixes, 0 to 1, thrown outlierDistance() away in a random direction (default 0).
    qreal outlierShare() const;
    bool setOutlierShare(qreal share);
    //! Metres an outlier lies off, above 0 and at most FarthestOutlier (default 80).
    qreal outlierDistance() const;
    bool setOutlierDistance(qreal metres);
    /*!
        For the positioning plugin: the fix \a info as the receiver reports it.
        With noise or outliers set, it is moved by a fresh draw of both and
        reports the noise's standard deviation as its horizontal accuracy, as a
        receiver that does not know an outlier from a good fix. The fix as
        given is the device's position for declination().
    */
    QGeoPositionInfo received(const QGeoPositionInfo &info);

    int frameRate() const;
    //! Viewfinder frames per second, 1 to FastestFrameRate.
    bool setFrameRate(int fps);
    QSize frameSize() const;
    //! Viewfinder frame size, at most LargestFrameSide pixels each way. An active camera restarts its surface with the new size.
    bool setFrameSize(const QSize &size);

    qreal fieldOfView() const;
    //! The camera's horizontal angle, above 0 and below WidestFieldOfView degrees; 0 for the 4 pixels per degree view.
    bool setFieldOfView(qreal degrees);

    /*!
        The camera's view at the current heading, ARGB32: a 360 degree panorama at
        4 pixels per degree for a 640 pixel wide view (scaled with the width), the
        heading at the horizontal centre, so azimuth a lies at
        x = width / 2 + (a - heading) * 4 * width / 640. With a fieldOfView, a
        pinhole lens of that angle: x = width / 2 + (width / 2) tan(a - heading)
        / tan(fieldOfView / 2).
    */
    QImage renderScene(const QSize &size) const;
    /*!
        Draws the view of \a image's size into an existing ARGB32 image, looking
        \a azimuthOffset degrees right of the heading (180 for the front camera,
        which sees the pitch and roll the other way round: looking down and
        turned anticlockwise while the back camera looks up and turns clockwise).
        Reuses the image's memory when it is not shared.
    */
    void renderSceneInto(QImage *image, qreal azimuthOffset = 0) const;

    // Fault injection for tests, for the Qt camera plugin's cameras and the
    // GStreamer ones (skyglasssrc and its device provider) alike, except
    // where said otherwise.
    bool cameraStartFails() const;
    /*!
        While set, starting a camera ends in an error and UnloadedState instead
        of ActiveState. A GStreamer camera fails its start with an error
        message, which Qt 6.4's backend does not pass on: QNativeCamera reports
        a camera that delivers no frame.
    */
    void setCameraStartFails(bool fails);
    /*!
        An active camera reports QCamera::CameraError and goes to
        UnloadedState. The GStreamer cameras end their streams with an error,
        and their device provider takes every camera off its list and lists
        it again, in the same order, as a connection that is reset.
    */
    void disconnectCamera();
    //! The open camera reports the locks requested with searchAndLock as locked / as failed.
    void emitLocked();
    void emitLockFailed();
    int autoLockDelay() const;
    //! Milliseconds after searchAndLock until the locks lock by themselves (default 200); negative: never.
    void setAutoLockDelay(int ms);
    bool captureFails() const;
    /*!
        While set, still captures report QCameraImageCapture::ResourceError
        instead of an image. The Qt camera plugin's cameras only: Qt 6's
        GStreamer backend takes the still picture from the viewfinder stream,
        and nothing of the camera can make it fail.
    */
    void setCaptureFails(bool fails);
    int framesInFlight() const;
    /*!
        Frames a camera still presents to its viewfinder surface, from the event
        loop, after its stream has stopped (default 0), as a GStreamer pipeline
        presents the frames it holds after the camera has let the surface go.
        Each one then reports frameInFlightDelivered().
    */
    void setFramesInFlight(int count);

    bool cameraStalled() const;
    /*!
        While set, the GStreamer cameras (skyglasssrc) make no frames, as a
        camera whose stream stalls, and the pipeline stays playing; cleared,
        they go on with the frame that is due by the pipeline's clock.
    */
    void setCameraStalled(bool stalled);

    //! Simulated cameras whose device is open: loaded or active, or a GStreamer camera started.
    int openCameras() const;
    //! For the camera plugin: a camera's device opened (loaded) or closed (unloaded or gone).
    void noteCameraOpen(bool open);

    //! Back to the defaults (the environment is not read again). For tests' init().
    void reset();

Q_SIGNALS:
    //! Emitted by setHeading and setHeadingSweep, not as a sweep moves.
    void headingChanged();
    void gravityChanged();
    //! The position mode or any of its data changed.
    void positionChanged();
    void positionSilentChanged();
    void frameRateChanged();
    void frameSizeChanged();
    // Requests to the open camera; the camera plugin listens to these.
    void cameraDisconnectRequested();
    void lockRequested();
    void lockFailRequested();
    //! A frame in flight was presented to its surface, or found the surface gone.
    void frameInFlightDelivered(bool presented);

private:
    explicit SimulatedDevice(QObject *parent = nullptr);
    QGeoCoordinate knownPosition() const;
    QGeoCoordinate disturbed(const QGeoCoordinate &coordinate);

    // Everything else reset() restores, with its default; SceneView holds what the picture depends on.
    struct Settings {
        qreal headingNoise = 0;
        PositionMode positionMode = FixedPosition;
        QGeoCoordinate coordinate { 48.8584, 2.2945 };
        QList<QGeoPositionInfo> track;
        QString nmeaLog;
        bool positionSilent = false;
        qreal declination = qQNaN();
        qreal positionNoise = 0;
        qreal outlierShare = 0;
        qreal outlierDistance = 80;
        QGeoCoordinate delivered;
        int frameRate = 30;
        QSize frameSize { 640, 480 };
        int autoLockDelay = 200;
        int framesInFlight = 0;
    };

    Settings m_settings;
    // The model's declination, where and when it was worked out.
    struct Declination {
        QGeoCoordinate at;
        QDate on;
        qreal degrees = 0;
    };
    mutable Declination m_declination;
    std::mt19937 m_random { std::random_device()() };
    std::unique_ptr<PanoramaRenderer> m_renderer;
};

#endif // SIMULATEDDEVICE_H
