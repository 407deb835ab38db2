#ifndef SKYGLASSCAMERADELEGATE_H
#define SKYGLASSCAMERADELEGATE_H

#include "skyglass_export.h"

#include <QQmlComponent>
#include <QString>

#include <memory>

class SkyglassCameraDelegatePrivate;

/*
 * A component that carries the five values of a pin, for documents that
 * describe pins as delegates. The values are stored only: they affect neither
 * loading nor object creation, and `source` is not the component's URL.
 * A setter that changes a value announces it with the property's change signal.
 */
class SKYGLASS_EXPORT SkyglassCameraDelegate : public QQmlComponent
{
    Q_OBJECT
    Q_PROPERTY(float latitude READ latitude WRITE setLatitude NOTIFY latitudeChanged)     // 0 until set
    Q_PROPERTY(float longitude READ longitude WRITE setLongitude NOTIFY longitudeChanged) // 0 until set
    Q_PROPERTY(QString message READ message WRITE setMessage NOTIFY messageChanged)     // null until set
    Q_PROPERTY(QString infoBox READ infoBox WRITE setInfoBox NOTIFY infoBoxChanged)     // null until set
    Q_PROPERTY(QString source READ source WRITE setSource NOTIFY sourceChanged)         // null until set

public:
    SkyglassCameraDelegate(QQmlEngine *engine, const QUrl &url, QObject *parent = nullptr);
    SkyglassCameraDelegate(QQmlEngine *engine, const QString &fileName, QObject *parent = nullptr);
    SkyglassCameraDelegate(QQmlEngine *engine, QObject *parent = nullptr);
    SkyglassCameraDelegate();
    ~SkyglassCameraDelegate() override;

    float latitude() const;
    void setLatitude(float latitude);
    float longitude() const;
    void setLongitude(float longitude);
    QString message() const;
    void setMessage(QString message);
    QString infoBox() const;
    void setInfoBox(QString infoBox);
    QString source() const;
    void setSource(QString source);

Q_SIGNALS:
    void latitudeChanged();
    void longitudeChanged();
    void messageChanged();
    void infoBoxChanged();
    void sourceChanged();

private:
    std::unique_ptr<SkyglassCameraDelegatePrivate> const d;
};

#endif
