#ifndef GEOJSONSOURCE_P_H
#define GEOJSONSOURCE_P_H

#include "geojsonloader_p.h"
#include "skyglasscameramodel.h"

#include <QList>
#include <QPointer>
#include <QString>
#include <QTimer>
#include <QUrl>
#include <QVector>

class SkyglassCameraItem;

/*
 * The pins a SkyglassCameraModel takes from its `source`, a GeoJSON file.
 * Each finished load replaces the pins of the previous one, wherever they
 * stand in the model, and leaves every other pin alone; a load that fails
 * removes them too, as the model then has no source it can show. An empty
 * URL removes them at once. The pins of the previous load stay while the
 * next one is read; then they leave at once, and the new ones come in
 * slices of PinsPerSlice, one slice per pass of the event loop, `status`
 * staying Loading until the last. Lives on the model's thread.
 */
class GeoJsonSource : public QObject
{
    Q_OBJECT

public:
    // Making a pin and announcing its row takes a few microseconds: a slice
    // keeps the GUI thread's pass well under a frame.
    static constexpr int PinsPerSlice = 500;

    explicit GeoJsonSource(SkyglassCameraModel *model);

    QUrl url() const { return m_url; }
    void setUrl(const QUrl &url);
    SkyglassCameraModel::Status status() const { return m_status; }
    QString errorString() const { return m_error; }

Q_SIGNALS:
    void urlChanged();
    void statusChanged();
    void errorStringChanged();

private:
    void apply(const GeoJsonReader::Result &result);
    void appendSlice();
    void replacePins(const QList<SkyglassCameraItem *> &pins);
    void appendPins(const QList<SkyglassCameraItem *> &pins);
    void setStatus(SkyglassCameraModel::Status status, const QString &error = {});

    SkyglassCameraModel *m_model;
    GeoJsonLoader m_loader;
    QUrl m_url;
    SkyglassCameraModel::Status m_status = SkyglassCameraModel::Null;
    QString m_error;
    // QPointer: a pin taken out or deleted meanwhile is no longer ours to remove.
    QList<QPointer<SkyglassCameraItem>> m_pins;
    // The pins of the latest load still to come, from m_next on.
    QVector<GeoJsonReader::Pin> m_waiting;
    int m_next = 0;
    quint64 m_slicing = 0; // counts the sources set
    QTimer m_slices;
};

#endif
