#ifndef SKYGLASSCAMERAITEM_H
#define SKYGLASSCAMERAITEM_H

#include "skyglass_export.h"

#include <QHash>
#include <QObject>
#include <QString>
#include <QVariant>

#include <memory>

class QGeoCoordinate;
class SkyglassCameraItemPrivate;

/*
 * One geolocated pin: a position (with an altitude when it is known), a title (which is also its identity), the
 * name of the colour of its square and the file name of its icon. The pin
 * draws nothing; the overlay camera item paints it.
 *
 * An infoBox that names no colour is warned about when it is set, once per
 * pin and value; the square is then drawn in the default colour. So is an
 * icon that cannot be read, once the file has been looked at (away from the
 * pin's thread, so a set never waits for a file system), or when a view
 * draws the pin, whichever comes first.
 *
 * A setter that changes a value announces it with the property's change
 * signal and with dataChanged(), which a SkyglassCameraModel showing the pin
 * turns into a change of its row; latitude and longitude also announce x, y
 * and z.
 *
 * x, y and z are the pin's Cartesian position in kilometres on a sphere of
 * the Earth's mean radius. The pin is a plain object, not an item: Qt 6's QML
 * would keep QQuickItem's FINAL x, y and z over the pin's own.
 */
class SKYGLASS_EXPORT SkyglassCameraItem : public QObject
{
    Q_OBJECT
    Q_PROPERTY(float latitude READ latitude WRITE setLatitude NOTIFY latitudeChanged)     // degrees, 0 until set
    Q_PROPERTY(float longitude READ longitude WRITE setLongitude NOTIFY longitudeChanged) // degrees, 0 until set
    Q_PROPERTY(float altitude READ altitude WRITE setAltitude NOTIFY altitudeChanged)     // metres, NaN: unknown
    Q_PROPERTY(QString message READ message WRITE setMessage NOTIFY messageChanged)     // title line, also the id
    Q_PROPERTY(QString infoBox READ infoBox WRITE setInfoBox NOTIFY infoBoxChanged)     // colour name of the square
    Q_PROPERTY(QString source READ source WRITE setSource NOTIFY sourceChanged)         // icon file name
    // Kilometres.
    Q_PROPERTY(float x READ x NOTIFY xChanged)
    Q_PROPERTY(float y READ y NOTIFY yChanged)
    Q_PROPERTY(float z READ z NOTIFY zChanged)

public:
    enum Roles {
        MessageRole = Qt::UserRole + 1,
        LatitudeRole,
        LongitudeRole,
        InfoBoxRole,
        SourceRole,
        AltitudeRole,
    };

    // Where the pin lies as seen from an observer.
    struct RelativePosition {
        float bearingOffset; // heading minus azimuth, degrees, not reduced to any range
        float distance;      // metres
    };

    explicit SkyglassCameraItem(QObject *parent = nullptr);
    ~SkyglassCameraItem() override;

    float latitude() const;
    void setLatitude(float latitude);
    float longitude() const;
    void setLongitude(float longitude);
    float altitude() const;
    void setAltitude(float metres);
    QString message() const;
    void setMessage(QString message);
    QString infoBox() const;
    void setInfoBox(QString infoBox);
    QString source() const;
    void setSource(QString source);

    QString id() const;

    float x() const;
    float y() const;
    float z() const;

    // A positive offset means the pin lies left of the heading.
    RelativePosition relativePosition(const QGeoCoordinate &observer, float heading) const;

    QVariant data(int role) const;
    // Sets the value of `role` if `value` converts to its type (a number,
    // a text); false otherwise, or for a role the pin does not have.
    bool setData(int role, const QVariant &value);
    static QHash<int, QByteArray> roleNames();

Q_SIGNALS:
    //! Any of the six values changed.
    void dataChanged();
    void latitudeChanged();
    void longitudeChanged();
    void altitudeChanged();
    void messageChanged();
    void infoBoxChanged();
    void sourceChanged();
    void xChanged();
    void yChanged();
    void zChanged();

private:
    std::unique_ptr<SkyglassCameraItemPrivate> const d;
};

#endif
