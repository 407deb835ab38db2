#ifndef VIEWER_H
#define VIEWER_H

#include <skyglasscameramodel.h>

#include <QObject>
#include <QString>
#include <QVariantList>

/*
 * The viewer's side of main.qml, as the singleton Viewer: the pins to show,
 * the camera to start, the distance limits the slider offers, and turning
 * the simulated device.
 */
class Viewer : public QObject
{
    Q_OBJECT
    //! The pins of the GeoJSON file, read before the window opens.
    Q_PROPERTY(SkyglassCameraModel *pins READ pins CONSTANT)
    //! Empty: the first camera of availableDevices.
    Q_PROPERTY(QString device READ device CONSTANT)
    Q_PROPERTY(bool simulated READ isSimulated CONSTANT)
    //! Metres, ascending, -1 (no limit) last; the slider's steps.
    Q_PROPERTY(QVariantList distanceLimits READ distanceLimits CONSTANT)
    //! Where in distanceLimits the slider starts.
    Q_PROPERTY(int initialDistanceIndex READ initialDistanceIndex CONSTANT)
    //! For SkyglassCamera's fieldOfView and fillMode.
    Q_PROPERTY(qreal fieldOfView READ fieldOfView CONSTANT)
    Q_PROPERTY(int fillMode READ fillMode CONSTANT)
    //! For SkyglassCamera's smoothing and followTilt.
    Q_PROPERTY(qreal smoothing READ smoothing CONSTANT)
    Q_PROPERTY(bool followTilt READ followTilt CONSTANT)
    //! Empty: SkyglassCamera's default.
    Q_PROPERTY(QString picturesFolder READ picturesFolder CONSTANT)
    //! Whether the camera's resolution sizes its viewfinder frames too, as on Qt 6.
    Q_PROPERTY(bool framesFollowResolution READ framesFollowResolution CONSTANT)

public:
    Viewer(SkyglassCameraModel *pins, QString device, bool simulated, int initialDistance,
           QObject *parent = nullptr);

    SkyglassCameraModel *pins() const { return m_pins; }
    QString device() const { return m_device; }
    bool isSimulated() const { return m_simulated; }
    QVariantList distanceLimits() const { return m_distanceLimits; }
    int initialDistanceIndex() const { return m_initialDistanceIndex; }
    qreal fieldOfView() const { return m_fieldOfView; }
    int fillMode() const { return m_fillMode; }
    void setCameraView(qreal fieldOfView, int fillMode);
    qreal smoothing() const { return m_smoothing; }
    bool followTilt() const { return m_followTilt; }
    void setMotion(qreal smoothing, bool followTilt);
    QString picturesFolder() const { return m_picturesFolder; }
    void setPicturesFolder(const QString &folder) { m_picturesFolder = folder; }
    bool framesFollowResolution() const { return QT_VERSION >= QT_VERSION_CHECK(6, 0, 0); }

    //! Turns the simulated heading clockwise by `degrees`; does nothing on a real device.
    Q_INVOKABLE void turn(qreal degrees);
    //! Prints where a picture or screenshot went.
    Q_INVOKABLE void reportSaved(const QString &what, const QString &fileName);

private:
    SkyglassCameraModel *m_pins;
    QString m_device;
    bool m_simulated = false;
    QVariantList m_distanceLimits;
    int m_initialDistanceIndex = 0;
    qreal m_fieldOfView = 0;
    int m_fillMode = 0;
    qreal m_smoothing = 0;
    bool m_followTilt = false;
    QString m_picturesFolder;
};

#endif
