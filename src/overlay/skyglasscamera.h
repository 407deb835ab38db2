#ifndef SKYGLASSCAMERA_H
#define SKYGLASSCAMERA_H

#include "accelerometerinfo.h"
#include "compassinfo.h"
#include "qnativecamera.h"
#include "skyglass_export.h"
#include "skyglasscameramodel.h" // Qt 6's moc needs the complete type of the model property

#include <QFont>
#include <QGeoCoordinate>
#include <QGeoPositionInfo>

#include <memory>

class PinPainter;
class QQmlComponent;
class SkyglassCameraItem;
class SkyglassCameraPrivate;

/*!
    A camera item that draws the pins of its model over the viewfinder.

    It follows the device position from the platform's default positioning
    source (once a second, filtered by each fix's accuracy) and the heading
    from the compass (turned from magnetic to true north by the declination
    there), and paints every pin nearer than `distance` that the camera sees
    as a labelled box. By
    default (fieldOfView 0) the layout is fixed: x = 320 straight ahead, 4
    pixels per degree, less than 80 degrees either way, one row of boxes per
    model row. With a fieldOfView the pins are projected onto the painted
    picture through a pinhole lens of that angle and stacked so that no box
    covers another, nearer pins first. The front camera sees from the heading
    plus 180 degrees. It repaints when something it draws changes: a camera
    frame, the heading, the position, the model or one of its pins, the
    distance limit, the field of view or the fill mode, or an icon that has
    become ready; so the pins follow the heading between camera frames, and an
    item that receives nothing paints nothing. Icons are read and decoded
    away from paint: a pin
    shows its colour square until its icon is ready.

    Each box is as large as its label needs in labelFont, and is kept inside
    the painted viewfinder picture, shifted in where it would cross its left
    or right edge. pinAt() finds the pin whose box the latest paint drew at a
    point, and a click or tap on a box that no child item takes emits
    pinClicked().

    Without a position no pin is drawn: before the first fix, and once the
    source reports an error or a timeout. A source that has been quiet for
    five seconds is asked for a fix, so a positioning service that stopped
    or left shows as no position, not as pins at the last one.

    captureImage() takes a picture, draws the pins into it where they stood
    over the viewfinder when it arrived (the painted viewfinder rectangle,
    viewfinderRect(), spans the whole picture; the item does while there is no
    frame yet) and saves it as one JPEG in picturesFolder, off the GUI thread.
    Once the file is complete it emits imageSaved() with the file name, or
    captureFailed() with the reason when no picture was saved, from the event
    loop and in the order the pictures arrived; a capture asked for while no
    camera is ready, or that the capture control reports failed, emits
    captureFailed() as well, so each capture ends in exactly one of the two;
    one whose id was returned then ends with captureFinished(), which names
    its request. Pictures asked for while the camera is busy wait their turn;
    those not arrived when the camera is stopped or started again fail.
    A picture goes to the picturesFolder set when it was asked for. The
    destructor waits for the composites under way, and the camera lives on
    (for five seconds at most) until the pictures asked for have arrived:
    they are saved, not reported. When the application quits, every picture
    asked for is saved and reported, or reported failed, within five seconds
    for all of them, before the camera closes; a capture asked for after that
    is refused.
*/
class SKYGLASS_EXPORT SkyglassCamera : public QNativeCamera
{
    Q_OBJECT
    //! The pins to draw; not owned. None by default; a destroyed model counts as none.
    Q_PROPERTY(SkyglassCameraModel *model READ getModel WRITE setModel NOTIFY modelChanged)
    //! Pins this many metres away or farther are not drawn; -1 (the default) draws all.
    Q_PROPERTY(int distance READ distance WRITE setDistance NOTIFY distanceChanged)
    //! Only the nearest this many pins within `distance` are drawn (and counted in pinsDrawn);
    //! -1 (the default) draws all. Below -1 is refused with a warning.
    Q_PROPERTY(int maximumPins READ maximumPins WRITE setMaximumPins NOTIFY maximumPinsChanged)
    //! A short line from each box to its landmark's point in the picture, in the colour of
    //! the box's square, in the view and in composites; false by default.
    Q_PROPERTY(bool pointers READ pointers WRITE setPointers NOTIFY pointersChanged)
    //! Pins within `distance` (and among the nearest maximumPins) that lie outside the view
    //! are shown as arrows at its left or right edge, pointing the shorter way to turn, at
    //! their row, each with the number of pins it stands for, in the view and in composites;
    //! false by default. Outside the view: 80 degrees or more either way in the fixed layout,
    //! half the fieldOfView or more with one. Arrows are not counted in pinsDrawn.
    Q_PROPERTY(bool offscreenArrows READ offscreenArrows WRITE setOffscreenArrows NOTIFY offscreenArrowsChanged)
    //! How many boxes the latest paint drew at least partly inside the item; 0 before the first.
    Q_PROPERTY(int pinsDrawn READ pinsDrawn NOTIFY pinsDrawnChanged)
    //! The font of the pins' labels; Arial at 5 points by default.
    Q_PROPERTY(QFont labelFont READ labelFont WRITE setLabelFont NOTIFY labelFontChanged)
    //! Horizontal degrees the painted viewfinder picture spans, below 180; 0 (the default): the fixed layout.
    Q_PROPERTY(qreal fieldOfView READ fieldOfView WRITE setFieldOfView NOTIFY fieldOfViewChanged)
    //! The heading, degrees clockwise from north, as the pins are drawn from it (seen from the
    //! opposite direction while the front camera is open): the compass azimuth, turned to true
    //! north by magneticDeclination when trueNorth is set and the declination is known; 0
    //! before a reading.
    Q_PROPERTY(float heading READ heading NOTIFY headingChanged)
    //! Degrees the magnetic north lies east of true north where the device is (negative: west),
    //! from the World Magnetic Model 2025 on today's date; NaN before the first fix.
    Q_PROPERTY(qreal magneticDeclination READ magneticDeclination NOTIFY magneticDeclinationChanged)
    //! True (the default): the heading is turned from magnetic to true north, so that pins stand
    //! on their landmarks. False: the heading is the compass azimuth itself.
    Q_PROPERTY(bool trueNorth READ trueNorth WRITE setTrueNorth NOTIFY trueNorthChanged)
    //! Where the heading comes from: "fused" (accelerometer, magnetometer and gyroscope),
    //! "magnetometer" (accelerometer and magnetometer, tilt compensated), "compass", or ""
    //! while there is none (or for the first second, while the sensors are tried).
    Q_PROPERTY(QString headingSource READ headingSource NOTIFY headingSourceChanged)
    //! Degrees, one standard deviation of the heading; NaN while unknown (always for the compass).
    Q_PROPERTY(qreal headingAccuracy READ headingAccuracy NOTIFY headingAccuracyChanged)
    //! Seconds: the time constant of a low-pass filter of the heading, pitch and roll, which
    //! turns the short way across north and settles as fast whatever the sensors' rate
    //! (63 % of a step in that time). 0 (the default): each reading as it comes.
    Q_PROPERTY(qreal smoothing READ smoothing WRITE setSmoothing NOTIFY smoothingChanged)
    //! With a fieldOfView, the pins follow the device's pitch and roll from the accelerometer
    //! (and a pin's altitude, where it and the device's are known), so that they stay on
    //! their landmarks; false (the default): the layout ignores the tilt.
    Q_PROPERTY(bool followTilt READ followTilt WRITE setFollowTilt NOTIFY followTiltChanged)
    //! The device position the pins are drawn from; invalid without a fix.
    Q_PROPERTY(QGeoCoordinate coordinate READ coordinate NOTIFY coordinateChanged)
    //! True (the default): coordinate is filtered by the fixes' reported horizontal accuracy, so
    //! that an isolated jump of the receiver is held back and a real move followed within two
    //! fixes; fixes without an accuracy are taken as they come. False: each fix as it comes.
    Q_PROPERTY(bool positionFilter READ positionFilter WRITE setPositionFilter NOTIFY positionFilterChanged)
    //! Where composites are saved, created when missing; by default the
    //! platform's pictures folder (QStandardPaths::PicturesLocation), which a reset restores.
    Q_PROPERTY(QString picturesFolder READ picturesFolder WRITE setPicturesFolder RESET resetPicturesFolder
                   NOTIFY picturesFolderChanged)

public:
    //! fieldOfView takes 0 and angles from above 0 to below this.
    static constexpr qreal WidestFieldOfView = 180;
    static bool isFieldOfView(qreal degrees);

    explicit SkyglassCamera(QQuickItem *parent = nullptr);
    ~SkyglassCamera() override;

    SkyglassCameraModel *getModel() const;
    void setModel(SkyglassCameraModel *model);
    int distance() const;
    void setDistance(int metres);
    int maximumPins() const;
    void setMaximumPins(int count);
    bool pointers() const;
    void setPointers(bool shown);
    bool offscreenArrows() const;
    void setOffscreenArrows(bool shown);
    int pinsDrawn() const;
    QFont labelFont() const;
    void setLabelFont(const QFont &font);
    //! The pin whose box the latest paint drew on top at (x, y), in item pixels; null where none is.
    Q_INVOKABLE SkyglassCameraItem *pinAt(qreal x, qreal y) const;
    qreal fieldOfView() const;
    //! A value that isFieldOfView() refuses is refused with a diagnostic.
    void setFieldOfView(qreal degrees);
    float heading() const;
    qreal magneticDeclination() const;
    bool trueNorth() const;
    void setTrueNorth(bool on);
    QString headingSource() const;
    qreal headingAccuracy() const;
    qreal smoothing() const;
    //! A value below 0 or not finite is refused with a diagnostic.
    void setSmoothing(qreal seconds);
    bool followTilt() const;
    void setFollowTilt(bool follow);
    QGeoCoordinate coordinate() const;
    bool positionFilter() const;
    void setPositionFilter(bool on);
    QString picturesFolder() const;
    void setPicturesFolder(const QString &folder);
    void resetPicturesFolder();

    void paint(QPainter *painter) override;
    //! Draws the pins with an active painter, at item pixels whatever its device's size.
    //! Unlike paint(), it reads the icons it has not read yet before it returns.
    void drawPins(QPainter *painter);

public Q_SLOTS:
    int captureImage() override;
    //! The captured JPEG (or RGB32 pixels) on Qt 5, drawn into and saved.
    void imageAvailable(int id, QVideoFrame frame) override;
    //! The captured picture on Qt 6, drawn into and saved.
    void imageCaptured(int id, const QImage &preview) override;

Q_SIGNALS:
    void modelChanged();
    void distanceChanged();
    void maximumPinsChanged();
    void pointersChanged();
    void offscreenArrowsChanged();
    void pinsDrawnChanged();
    void labelFontChanged();
    //! A click or tap that no child item took landed on the box of `pin`.
    void pinClicked(SkyglassCameraItem *pin);
    void fieldOfViewChanged();
    void headingChanged();
    void magneticDeclinationChanged();
    void trueNorthChanged();
    void headingSourceChanged();
    void headingAccuracyChanged();
    void smoothingChanged();
    void followTiltChanged();
    void coordinateChanged();
    void positionFilterChanged();
    void picturesFolderChanged();
    //! Never emitted: the item has no delegate. Kept for documents that handle it.
    void delegateChanged(QQmlComponent *delegate);

private Q_SLOTS:
    void positionUpdated(const QGeoPositionInfo &info);

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseUngrabEvent() override;

    // The device's state as the pins are drawn from it; subclasses may read it.
    AccelerometerInfo *accelerometer() const;
    CompassInfo *compass() const;
    QGeoPositionInfo positionInfo() const;

private:
    void startPositionUpdates();
    void takePosition(const QGeoPositionInfo &info);
    void announceHeading();
    bool isLookingBack() const;
    void tiltChanged();
    void followModel();
    // Degrees, as the pins follow them.
    struct Tilt {
        qreal pitch = 0;
        qreal roll = 0;
    };
    Tilt tilt() const;
    PinPainter pinPainter(const Tilt &tilt) const;
    void captureRequestFailed(int id, const QString &message) override;
    void reportComposite(const QString &fileName, const QString &failure);
    void failCapture(const QString &failure, int id = -1);
    void finishPicturesAtQuit();
    template <typename Picture>
    void compose(int id, Picture picture);

    friend class SkyglassCameraPrivate;
    std::unique_ptr<SkyglassCameraPrivate> const d;
};

#endif
