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
 * QML fills it with append() or by declaring pins inside `pins`, reads it
 * with `count` and get(), and edits it with remove() and clear(). The `pins`
 * list works on the list directly: pins declared there announce no insertion
 * and their dataChanged() is not followed, which suits pins that a document
 * declares before any view looks at the model (`count` follows them all the
 * same).
 */
class SKYGLASS_EXPORT SkyglassCameraModel : public QAbstractListModel
{
    Q_OBJECT
    //! The rows' pins; announced with `count`, as the list changes when the rows do.
    Q_PROPERTY(QQmlListProperty<SkyglassCameraItem> pins READ pins NOTIFY countChanged)
    //! The number of rows.
    Q_PROPERTY(int count READ rowCount NOTIFY countChanged)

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
    Q_INVOKABLE void clear();

    QQmlListProperty<SkyglassCameraItem> pins();

    // Adds one pin from the keys "latitude", "longitude", "altitude", "message",
    // "infoBox" and "source"; missing keys and values that are no numbers read
    // as 0 or "", the altitude as unknown (NaN).
    Q_INVOKABLE void append(const QVariantMap &item);
    // The pin in `row` for QML, which must not take it over; null outside the rows.
    Q_INVOKABLE SkyglassCameraItem *get(int row) const;
    // Removes and deletes `count` pins from `row` on; false, with nothing
    // removed, when they are not all there.
    Q_INVOKABLE bool remove(int row, int count = 1);

Q_SIGNALS:
    void countChanged();

private Q_SLOTS:
    void handleItemChange();

private:
    void follow(SkyglassCameraItem *item);
    void deleteUnlisted(const QList<SkyglassCameraItem *> &pins);
    static void appendDeclared(QQmlListProperty<SkyglassCameraItem> *list, SkyglassCameraItem *pin);
    static int countDeclared(QQmlListProperty<SkyglassCameraItem> *list);
    static SkyglassCameraItem *declaredAt(QQmlListProperty<SkyglassCameraItem> *list, int row);
    static void clearDeclared(QQmlListProperty<SkyglassCameraItem> *list);

    QList<SkyglassCameraItem *> m_pins;
};

#endif
