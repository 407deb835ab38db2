/*
 * Stores the five values of a pin beside a QQmlComponent, which does the loading by itself. Each
 * constructor picks a base constructor and makes a fresh private object. Setters pass through
 * assignChanged() and emit a signal only when it reports a change.
 */
#include "skyglasscameradelegate.h"

#include "changedvalue_p.h"

// Defined in this source file alone, so fields can be added without changing the size of the
// exported class.
class SkyglassCameraDelegatePrivate
{
public:
    float latitude = 0;
    float longitude = 0;
    QString message;
    QString infoBox;
    QString source;
};

SkyglassCameraDelegate::SkyglassCameraDelegate(QQmlEngine *engine, const QUrl &url, QObject *parent)
    : QQmlComponent(engine, url, parent)
    , d(std::make_unique<SkyglassCameraDelegatePrivate>())
{
}

SkyglassCameraDelegate::SkyglassCameraDelegate(QQmlEngine *engine, const QString &fileName,
                                               QObject *parent)
    : QQmlComponent(engine, fileName, parent)
    , d(std::make_unique<SkyglassCameraDelegatePrivate>())
{
}

SkyglassCameraDelegate::SkyglassCameraDelegate(QQmlEngine *engine, QObject *parent)
    : QQmlComponent(engine, parent)
    , d(std::make_unique<SkyglassCameraDelegatePrivate>())
{
}

SkyglassCameraDelegate::SkyglassCameraDelegate()
    : d(std::make_unique<SkyglassCameraDelegatePrivate>())
{
}

// Defaulted here because std::unique_ptr needs the complete private class to delete it; the header
// only declares that class.
SkyglassCameraDelegate::~SkyglassCameraDelegate() = default;

float SkyglassCameraDelegate::latitude() const
{
    return d->latitude;
}

float SkyglassCameraDelegate::longitude() const
{
    return d->longitude;
}

QString SkyglassCameraDelegate::message() const
{
    return d->message;
}

QString SkyglassCameraDelegate::infoBox() const
{
    return d->infoBox;
}

QString SkyglassCameraDelegate::source() const
{
    return d->source;
}

void SkyglassCameraDelegate::setLatitude(float latitude)
{
    // The signal follows the store, so a handler that calls latitude() reads the new value.
    if (assignChanged(d->latitude, latitude))
        Q_EMIT latitudeChanged();
}

void SkyglassCameraDelegate::setLongitude(float longitude)
{
    if (assignChanged(d->longitude, longitude))
        Q_EMIT longitudeChanged();
}

void SkyglassCameraDelegate::setMessage(QString message)
{
    // The parameter is moved from here, so read d->message after this, not `message`.
    if (assignChanged(d->message, std::move(message)))
        Q_EMIT messageChanged();
}

void SkyglassCameraDelegate::setInfoBox(QString infoBox)
{
    if (assignChanged(d->infoBox, std::move(infoBox)))
        Q_EMIT infoBoxChanged();
}

void SkyglassCameraDelegate::setSource(QString source)
{
    if (assignChanged(d->source, std::move(source)))
        Q_EMIT sourceChanged();
}
