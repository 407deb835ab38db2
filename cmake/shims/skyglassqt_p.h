#ifndef SKYGLASSQT_P_H
#define SKYGLASSQT_P_H

/*
    What Qt 5.15 and Qt 6 spell differently outside the camera, in one place
    for the library, the simulator, the viewer and the tests. Not installed.
*/

#include <QGeoPositionInfoSource>
#include <QtGlobal>

#if QT_VERSION >= QT_VERSION_CHECK(6, 0, 0)
#define SKYGLASS_POSITION_FACTORY_IID "org.qt-project.qt.position.sourcefactory/6.0"
#else
#define SKYGLASS_POSITION_FACTORY_IID "org.qt-project.qt.position.sourcefactory/5.0"
#endif

namespace SkyglassQt {

//! The type name a sensor class registers its backends under (Qt 6: sensorType, Qt 5: type).
template <typename Sensor>
constexpr const char *sensorType()
{
#if QT_VERSION >= QT_VERSION_CHECK(6, 0, 0)
    return Sensor::sensorType;
#else
    return Sensor::type;
#endif
}

//! The factory methods' parameters: Qt 6 hands every source the plugin's parameters.
#if QT_VERSION >= QT_VERSION_CHECK(6, 0, 0)
#define SKYGLASS_POSITION_FACTORY_PARAMETERS , const QVariantMap &
#else
#define SKYGLASS_POSITION_FACTORY_PARAMETERS
#endif

//! Connects every error and update timeout of `source` to `lost` (Qt 6 reports both through errorOccurred).
template <typename Receiver>
void onPositionLost(QGeoPositionInfoSource *source, Receiver *receiver, void (Receiver::*lost)())
{
#if QT_VERSION >= QT_VERSION_CHECK(6, 0, 0)
    QObject::connect(source, &QGeoPositionInfoSource::errorOccurred, receiver, lost);
#else
    QObject::connect(source, QOverload<QGeoPositionInfoSource::Error>::of(&QGeoPositionInfoSource::error),
                     receiver, lost);
    QObject::connect(source, &QGeoPositionInfoSource::updateTimeout, receiver, lost);
#endif
}

//! The signal a source announces an update timeout with (Qt 6: errorOccurred, with UpdateTimeoutError).
#if QT_VERSION >= QT_VERSION_CHECK(6, 0, 0)
inline constexpr auto updateTimeoutSignal = &QGeoPositionInfoSource::errorOccurred;
#else
inline constexpr auto updateTimeoutSignal = &QGeoPositionInfoSource::updateTimeout;
#endif

//! Announces an error of a source of ours.
inline void emitPositionError(QGeoPositionInfoSource *source, QGeoPositionInfoSource::Error error)
{
#if QT_VERSION >= QT_VERSION_CHECK(6, 0, 0)
    Q_EMIT source->errorOccurred(error);
#else
    Q_EMIT source->error(error);
#endif
}

//! Announces that `source` has no position to give in time.
inline void emitUpdateTimeout(QGeoPositionInfoSource *source)
{
#if QT_VERSION >= QT_VERSION_CHECK(6, 0, 0)
    Q_EMIT source->errorOccurred(QGeoPositionInfoSource::UpdateTimeoutError);
#else
    Q_EMIT source->updateTimeout();
#endif
}

//! Relays the update timeouts of `from` as those of `to`.
inline void relayUpdateTimeouts(QGeoPositionInfoSource *from, QGeoPositionInfoSource *to)
{
#if QT_VERSION >= QT_VERSION_CHECK(6, 0, 0)
    QObject::connect(from, &QGeoPositionInfoSource::errorOccurred, to, [to](QGeoPositionInfoSource::Error error) {
        if (error == QGeoPositionInfoSource::UpdateTimeoutError)
            emitUpdateTimeout(to);
    });
#else
    QObject::connect(from, &QGeoPositionInfoSource::updateTimeout, to, &QGeoPositionInfoSource::updateTimeout);
#endif
}

} // namespace SkyglassQt

#endif // SKYGLASSQT_P_H
