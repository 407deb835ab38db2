#ifndef SKYGLASSCAMERAMODEL_H
#define SKYGLASSCAMERAMODEL_H

#include "skyglass_export.h"

#include <QAbstractListModel>
#include <QList>
#include <QQmlListProperty>
#include <QUrl>
#include <QVariantMap>

#include <memory>

class SkyglassCameraItem;
class SkyglassCameraModelPrivate;

/*
 * The pins an overlay camera item shows, in row order. The model owns its
 * pins: removing a row deletes its pin, takeRow() hands it to the caller.
 *
 * QML fills it with append() or by declaring pins inside `pins`, reads it
 * with `count` and get(), and edits it as QML's ListModel is edited: with
 * insert(), set(), setProperty(), move(), remove() and clear(), or through a
 * view's delegate (`model.message = ...`), each announced with the list
 * model's signals. The `pins` list works on the list directly: pins declared
 * there announce no insertion, which suits pins that a document declares
 * before any view looks at the model (`count` follows them all the same); a
 * change of such a pin is announced like that of any other.
 *
 * A pin destroyed while the model lists it leaves its rows, announced as a
 * removal; one destroyed while the rows are changing (by a handler of the
 * model's own signals) reads as no pin until that change is over.
 *
 * `source` adds the Point features of a GeoJSON FeatureCollection, read
 * away from the GUI thread from a local file or a Qt resource (a regular
 * file of at most 64 MB), with `status` and `errorString` as for Qt's Image.
 * Each load replaces the pins of the previous source and keeps those added
 * otherwise; a load that fails (and an empty `source`) leaves no pins of a
 * source. A feature that gives no pin is skipped with one warning naming it
 * (the first 100; one more line counts the rest). A source yields at most
 * 10,000 pins, its first ones, with one warning counting those left out; they
 * come in slices of 500, one per pass of the event loop, `status` staying
 * Loading until the last.
 *
 * A bad row index to insert(), set(), setProperty(), move() or remove() is
 * warned about, as QML's ListModel does; so is a key that no pin has, once
 * per pin and key.
 */
class SKYGLASS_EXPORT SkyglassCameraModel : public QAbstractListModel
{
    Q_OBJECT
    //! The rows' pins; announced with `count`, as the list changes when the rows do.
    Q_PROPERTY(QQmlListProperty<SkyglassCameraItem> pins READ pins NOTIFY countChanged)
    //! The number of rows.
    Q_PROPERTY(int count READ rowCount NOTIFY countChanged)
    Q_PROPERTY(QUrl source READ source WRITE setSource NOTIFY sourceChanged)
    Q_PROPERTY(Status status READ status NOTIFY statusChanged)
    //! Why the latest load failed; empty unless `status` is Error.
    Q_PROPERTY(QString errorString READ errorString NOTIFY errorStringChanged)

public:
    //! The values of Qt Quick's Image.Status.
    enum Status { Null, Ready, Loading, Error };
    Q_ENUM(Status)

    explicit SkyglassCameraModel(QObject *parent = nullptr);
    ~SkyglassCameraModel() override;

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    // Any of the five roles, with a value that converts to its type.
    bool setData(const QModelIndex &index, const QVariant &value, int role) override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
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
    // The same at `row`, 0 to count.
    Q_INVOKABLE void insert(int row, const QVariantMap &item);
    // Changes the values the map names of the pin in `row`; at `count`, appends.
    Q_INVOKABLE void set(int row, const QVariantMap &item);
    // Changes one value, by its role name, of the pin in `row`.
    Q_INVOKABLE void setProperty(int row, const QString &role, const QVariant &value);
    using QObject::setProperty;
    // Moves `count` rows from `from` on so that the first is at `to`.
    Q_INVOKABLE void move(int from, int to, int count = 1);
    // The pin in `row` for QML, which must not take it over; null outside the rows.
    Q_INVOKABLE SkyglassCameraItem *get(int row) const;
    // Removes and deletes `count` pins from `row` on; false, with nothing
    // removed, when they are not all there.
    Q_INVOKABLE bool remove(int row, int count = 1);

    QUrl source() const;
    void setSource(const QUrl &source);
    Status status() const;
    QString errorString() const;

Q_SIGNALS:
    void countChanged();
    void sourceChanged();
    void statusChanged();
    void errorStringChanged();

private Q_SLOTS:
    void handleItemChange();
    void forget(QObject *pin);

private:
    class Changing;

    void follow(SkyglassCameraItem *item);
    // Sets what `item` names; the pin is warned about for keys it has not.
    static void assign(SkyglassCameraItem *pin, const QVariantMap &item);
    // The pin in `row`, or null with a diagnostic naming `operation`.
    SkyglassCameraItem *pinToEdit(int row, const char *operation) const;
    void removeListed(const QObject *pin);
    int rowOf(const QObject *pin, int from = 0) const;
    void removeVanished();
    void deleteUnlisted(const QList<SkyglassCameraItem *> &pins);

    friend class SkyglassCameraModelPrivate;
    std::unique_ptr<SkyglassCameraModelPrivate> const d;
};

#endif
