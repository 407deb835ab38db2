/*
 * Stores the values a document gives a pin delegate, beside the component's own work. The
 * constructors only pass their arguments on to QQmlComponent; each setter hands its value to
 * assignChanged() and emits the property's signal when that reports a change.
 */
#include "skyglasscameradelegate.h"

#include "changedvalue_p.h"

SkyglassCameraDelegate::SkyglassCameraDelegate(QQmlEngine *engine, const QUrl &url, QObject *parent)
    : QQmlComponent(engine, url, parent)
{
}

SkyglassCameraDelegate::SkyglassCameraDelegate(QQmlEngine *engine, const QString &fileName,
                                               QObject *parent)
    : QQmlComponent(engine, fileName, parent)
{
}

SkyglassCameraDelegate::SkyglassCameraDelegate(QQmlEngine *engine, QObject *parent)
    : QQmlComponent(engine, parent)
{
}

void SkyglassCameraDelegate::setLatitude(float latitude)
{
    if (assignChanged(m_latitude, latitude))
        Q_EMIT latitudeChanged();
}

void SkyglassCameraDelegate::setLongitude(float longitude)
{
    if (assignChanged(m_longitude, longitude))
        Q_EMIT longitudeChanged();
}

void SkyglassCameraDelegate::setMessage(QString message)
{
    // The argument is moved from here, so code added below must read m_message instead.
    if (assignChanged(m_message, std::move(message)))
        Q_EMIT messageChanged();
}

void SkyglassCameraDelegate::setInfoBox(QString infoBox)
{
    if (assignChanged(m_infoBox, std::move(infoBox)))
        Q_EMIT infoBoxChanged();
}

void SkyglassCameraDelegate::setSource(QString source)
{
    if (assignChanged(m_source, std::move(source)))
        Q_EMIT sourceChanged();
}
