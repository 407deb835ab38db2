#ifndef SKYGLASSCAMERAMODEL_H
#define SKYGLASSCAMERAMODEL_H

#include "skyglass_export.h"

#include <QAbstractListModel>
#include <QList>
#include <QQmlListProperty>
#include <QVariantMap>

class SkyglassCameraItem;

/*
 * The pins an overlay camera item shows, in row order. The model owns its
 * pins: removing a row deletes its pin, takeRow() hands it to the caller.
 *
 * QML fills it with append() or by declaring pins inside `pins`. The `pins`
 * list works on the list directly: pins declared there announce no insertion
 * and their dataChanged() is not followed, which suits pins that a document
 * declares before any view looks at the model.
 */
class SKYGLASS_EXPORT SkyglassCameraModel : public QAbstractListModel
{
    Q_OBJECT
    Q_PROPERTY(QQmlListProperty<SkyglassCameraItem> pins READ pins)

public:
    explicit SkyglassCameraModel(QObject *parent = nullptr);
    ~SkyglassCameraModel() override;

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;
    bool removeRows(int row, int count, const QModelIndex &parent = QModelIndex()) override;

    // The pin in `row`, or null outside the rows.
    SkyglassCameraItem *at(int row) const;
    // The first pin whose id() equals `id` exactly, or null.
    SkyglassCameraItem *find(const QString &id) const;
    QModelIndex indexFromItem(const SkyglassCameraItem *item) const;

    void appendRow(SkyglassCameraItem *item);
    void appendRows(const QList<SkyglassCameraItem *> &items);
    // A row outside 0..rowCount() appends.
    void insertRow(int row, SkyglassCameraItem *item);
    // Removes the pin from the model without deleting it; null outside the rows.
    SkyglassCameraItem *takeRow(int row);
    // Deletes every pin, announced as a reset.
    void clear();

    QQmlListProperty<SkyglassCameraItem> pins();

    // Adds one pin from the keys "latitude", "longitude", "message", "infoBox"
    // and "source"; missing keys and values that are no numbers read as 0 or "".
    Q_INVOKABLE void append(const QVariantMap &item);

private Q_SLOTS:
    void handleItemChange();

private:
    void follow(SkyglassCameraItem *item);
    void deleteUnlisted(const QList<SkyglassCameraItem *> &pins);

    QList<SkyglassCameraItem *> m_pins;
};

#endif
