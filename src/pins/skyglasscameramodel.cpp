#include "skyglasscameramodel.h"

#include "geojsonsource_p.h"
#include "pinwarnings_p.h"
#include "skyglasscameraitem.h"
#include "skyglasslogging_p.h"

#include <QQmlContext>
#include <QQmlEngine>
#include <QSet>
#include <QStringList>

#include <utility>

class SkyglassCameraModelPrivate
{
public:
    // The type of QQmlListProperty's counts and indexes.
#if QT_VERSION >= QT_VERSION_CHECK(6, 0, 0)
    using ListIndex = qsizetype;
#else
    using ListIndex = int;
#endif
    static void appendDeclared(QQmlListProperty<SkyglassCameraItem> *list, SkyglassCameraItem *pin);
    static ListIndex countDeclared(QQmlListProperty<SkyglassCameraItem> *list);
    static SkyglassCameraItem *declaredAt(QQmlListProperty<SkyglassCameraItem> *list, ListIndex row);
    static void clearDeclared(QQmlListProperty<SkyglassCameraItem> *list);

    QList<SkyglassCameraItem *> pins;
    // Made with the first source.
    GeoJsonSource *source = nullptr;
    // Pins destroyed while a change of the rows was under way; their rows
    // stay until it is over, as no pin.
    QSet<const QObject *> vanished;
    int changing = 0;
};

// Marks a change of the rows from before its announcement to after its end:
// a pin destroyed by a handler meanwhile cannot leave its rows at once, as
// changes must not nest, so its rows leave once the outermost one is over.
class SkyglassCameraModel::Changing
{
public:
    explicit Changing(SkyglassCameraModel *model)
        : model(model)
    {
        ++model->d->changing;
    }
    ~Changing()
    {
        if (--model->d->changing == 0)
            model->removeVanished();
    }
    Q_DISABLE_COPY(Changing)

private:
    SkyglassCameraModel *model;
};

SkyglassCameraModel::SkyglassCameraModel(QObject *parent)
    : QAbstractListModel(parent)
    , d(std::make_unique<SkyglassCameraModelPrivate>())
{
    // So that get() answers QML also where the type was not registered with it.
    qRegisterMetaType<SkyglassCameraItem *>();
    connect(this, &QAbstractItemModel::rowsInserted, this, &SkyglassCameraModel::countChanged);
    connect(this, &QAbstractItemModel::rowsRemoved, this, &SkyglassCameraModel::countChanged);
    connect(this, &QAbstractItemModel::modelReset, this, &SkyglassCameraModel::countChanged);
}

SkyglassCameraModel::~SkyglassCameraModel()
{
    // Pins declared in a document have the model as their QObject parent;
    // deleting them here first is safe, as deletion unlinks them from it.
    deleteUnlisted(std::exchange(d->pins, {}));
}

int SkyglassCameraModel::rowCount(const QModelIndex &parent) const
{
    // A list: rows have no children, or views would descend forever.
    return parent.isValid() ? 0 : d->pins.size();
}

QVariant SkyglassCameraModel::data(const QModelIndex &index, int role) const
{
    const SkyglassCameraItem *pin = at(index.row());
    return pin ? pin->data(role) : QVariant();
}

bool SkyglassCameraModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (!index.isValid() || index.model() != this || index.parent().isValid())
        return false;
    SkyglassCameraItem *pin = at(index.row());
    // The pin announces the change, which becomes the row's.
    return pin && pin->setData(role, value);
}

Qt::ItemFlags SkyglassCameraModel::flags(const QModelIndex &index) const
{
    const Qt::ItemFlags flags = QAbstractListModel::flags(index);
    return index.isValid() ? flags | Qt::ItemIsEditable : flags;
}

QHash<int, QByteArray> SkyglassCameraModel::roleNames() const
{
    return SkyglassCameraItem::roleNames();
}

bool SkyglassCameraModel::removeRows(int row, int count, const QModelIndex &)
{
    // Written so that no count from QML can overflow.
    if (row < 0 || count > d->pins.size() - row)
        return false;
    if (count <= 0)
        return true;
    const Changing changing(this);
    beginRemoveRows(QModelIndex(), row, row + count - 1);
    const QList<SkyglassCameraItem *> removed = d->pins.mid(row, count);
    d->pins.erase(d->pins.begin() + row, d->pins.begin() + row + count);
    deleteUnlisted(removed);
    endRemoveRows();
    return true;
}

SkyglassCameraItem *SkyglassCameraModel::at(int row) const
{
    SkyglassCameraItem *pin = d->pins.value(row);
    return d->vanished.contains(pin) ? nullptr : pin;
}

SkyglassCameraItem *SkyglassCameraModel::find(const QString &id) const
{
    for (int row = 0; row < d->pins.size(); ++row) {
        SkyglassCameraItem *pin = at(row);
        if (pin && pin->id() == id)
            return pin;
    }
    return nullptr;
}

QModelIndex SkyglassCameraModel::indexFromItem(const SkyglassCameraItem *item) const
{
    const int row = d->pins.indexOf(const_cast<SkyglassCameraItem *>(item));
    return row < 0 ? QModelIndex() : index(row, 0);
}

void SkyglassCameraModel::appendRow(SkyglassCameraItem *item)
{
    appendRows({item});
}

void SkyglassCameraModel::appendRows(const QList<SkyglassCameraItem *> &items)
{
    if (items.isEmpty())
        return;
    const Changing changing(this);
    beginInsertRows(QModelIndex(), d->pins.size(), d->pins.size() + items.size() - 1);
    for (SkyglassCameraItem *item : items) {
        follow(item);
        d->pins.append(item);
    }
    endInsertRows();
}

void SkyglassCameraModel::insertRow(int row, SkyglassCameraItem *item)
{
    if (row < 0 || row > d->pins.size())
        row = d->pins.size();
    const Changing changing(this);
    beginInsertRows(QModelIndex(), row, row);
    follow(item);
    d->pins.insert(row, item);
    endInsertRows();
}

SkyglassCameraItem *SkyglassCameraModel::takeRow(int row)
{
    if (row < 0 || row >= d->pins.size())
        return nullptr;
    const Changing changing(this);
    beginRemoveRows(QModelIndex(), row, row);
    // Null if a handler has just destroyed it.
    SkyglassCameraItem *pin = at(row);
    d->pins.removeAt(row);
    endRemoveRows();
    return pin;
}

void SkyglassCameraModel::clear()
{
    const Changing changing(this);
    beginResetModel();
    deleteUnlisted(std::exchange(d->pins, {}));
    endResetModel();
}

QQmlListProperty<SkyglassCameraItem> SkyglassCameraModel::pins()
{
    return {this,
            nullptr,
            &SkyglassCameraModelPrivate::appendDeclared,
            &SkyglassCameraModelPrivate::countDeclared,
            &SkyglassCameraModelPrivate::declaredAt,
            &SkyglassCameraModelPrivate::clearDeclared};
}

// The list's plain operations, which only `count` follows.
void SkyglassCameraModelPrivate::appendDeclared(QQmlListProperty<SkyglassCameraItem> *list, SkyglassCameraItem *pin)
{
    auto *model = static_cast<SkyglassCameraModel *>(list->object);
    model->follow(pin);
    model->d->pins.append(pin);
    Q_EMIT model->countChanged();
}

SkyglassCameraModelPrivate::ListIndex SkyglassCameraModelPrivate::countDeclared(QQmlListProperty<SkyglassCameraItem> *list)
{
    return static_cast<SkyglassCameraModel *>(list->object)->d->pins.size();
}

SkyglassCameraItem *SkyglassCameraModelPrivate::declaredAt(QQmlListProperty<SkyglassCameraItem> *list, ListIndex row)
{
    return static_cast<SkyglassCameraModel *>(list->object)->at(row);
}

void SkyglassCameraModelPrivate::clearDeclared(QQmlListProperty<SkyglassCameraItem> *list)
{
    auto *model = static_cast<SkyglassCameraModel *>(list->object);
    model->d->pins.clear();
    Q_EMIT model->countChanged();
}

void SkyglassCameraModel::append(const QVariantMap &item)
{
    if (item.isEmpty()) {
        qCDebug(lcPins) << "list empty";
        return;
    }
    insert(d->pins.size(), item);
}

void SkyglassCameraModel::insert(int row, const QVariantMap &item)
{
    if (row < 0 || row > d->pins.size()) {
        qCWarning(lcPins).nospace() << "SkyglassCameraModel: insert: row " << row << " is not within 0 to "
                                    << d->pins.size();
        return;
    }
    auto *pin = new SkyglassCameraItem;
    assign(pin, item);
    insertRow(row, pin);
}

void SkyglassCameraModel::set(int row, const QVariantMap &item)
{
    if (row == d->pins.size()) {
        insert(row, item);
        return;
    }
    if (SkyglassCameraItem *pin = pinToEdit(row, "set"))
        assign(pin, item);
}

void SkyglassCameraModel::setProperty(int row, const QString &role, const QVariant &value)
{
    SkyglassCameraItem *pin = pinToEdit(row, "setProperty");
    if (pin && !pin->setData(roleNames().key(role.toUtf8(), -1), value))
        qCDebug(lcPins) << "setProperty: a pin has no" << role << "that could be" << value;
}

void SkyglassCameraModel::move(int from, int to, int count)
{
    const int rows = d->pins.size();
    // Written so that no count from QML can overflow.
    if (count < 0 || from < 0 || to < 0 || count > rows - from || count > rows - to) {
        qCWarning(lcPins).nospace() << "SkyglassCameraModel: move: " << count << " rows from row " << from
                                    << " to row " << to << " are not among the " << rows << " rows";
        return;
    }
    if (count == 0 || from == to)
        return;
    const Changing changing(this);
    // Qt names the destination as it stands before the rows leave.
    beginMoveRows(QModelIndex(), from, from + count - 1, QModelIndex(), to > from ? to + count : to);
    const QList<SkyglassCameraItem *> moved = d->pins.mid(from, count);
    d->pins.erase(d->pins.begin() + from, d->pins.begin() + from + count);
    for (int i = 0; i < count; ++i)
        d->pins.insert(to + i, moved.at(i));
    endMoveRows();
}

SkyglassCameraItem *SkyglassCameraModel::get(int row) const
{
    SkyglassCameraItem *pin = at(row);
    // A pin without a QObject parent handed to QML would otherwise become the
    // garbage collector's.
    if (pin)
        QQmlEngine::setObjectOwnership(pin, QQmlEngine::CppOwnership);
    return pin;
}

bool SkyglassCameraModel::remove(int row, int count)
{
    if (removeRows(row, count))
        return true;
    qCWarning(lcPins).nospace() << "SkyglassCameraModel: remove: " << count << " rows from row " << row
                                << " are not among the " << d->pins.size() << " rows";
    return false;
}

QUrl SkyglassCameraModel::source() const
{
    return d->source ? d->source->url() : QUrl();
}

void SkyglassCameraModel::setSource(const QUrl &source)
{
    if (!d->source) {
        d->source = new GeoJsonSource(this);
        connect(d->source, &GeoJsonSource::urlChanged, this, &SkyglassCameraModel::sourceChanged);
        connect(d->source, &GeoJsonSource::statusChanged, this, &SkyglassCameraModel::statusChanged);
        connect(d->source, &GeoJsonSource::errorStringChanged, this, &SkyglassCameraModel::errorStringChanged);
    }
    // Relative to the document that sets it: Qt 5's engine resolves a url
    // property itself, Qt 6's leaves that to the type.
    QQmlContext *context = qmlContext(this);
    d->source->setUrl(context ? context->resolvedUrl(source) : source);
}

SkyglassCameraModel::Status SkyglassCameraModel::status() const
{
    return d->source ? d->source->status() : Null;
}

QString SkyglassCameraModel::errorString() const
{
    return d->source ? d->source->errorString() : QString();
}

SkyglassCameraItem *SkyglassCameraModel::pinToEdit(int row, const char *operation) const
{
    SkyglassCameraItem *pin = at(row);
    if (!pin)
        qCWarning(lcPins).nospace() << "SkyglassCameraModel: " << operation << ": no pin in row " << row << " of the "
                                    << d->pins.size() << " rows";
    return pin;
}

void SkyglassCameraModel::assign(SkyglassCameraItem *pin, const QVariantMap &item)
{
    const QHash<int, QByteArray> roles = SkyglassCameraItem::roleNames();
    // The message first, so that warnings about the other values name the pin.
    const QString message = QString::fromLatin1(roles.value(SkyglassCameraItem::MessageRole));
    if (item.contains(message))
        pin->setData(SkyglassCameraItem::MessageRole, item.value(message));
    QStringList unknown;
    for (auto entry = item.cbegin(); entry != item.cend(); ++entry) {
        const int role = roles.key(entry.key().toUtf8(), -1);
        if (role < 0) {
            // A misspelt key would otherwise leave the pin at 0 degrees or
            // without its text, silently; once per pin is enough.
            if (PinWarnings::isNew(pin, QLatin1String("key ") + entry.key()))
                unknown << entry.key();
        } else if (role != SkyglassCameraItem::MessageRole) {
            pin->setData(role, entry.value());
        }
    }
    if (unknown.isEmpty())
        return;
    // Spelt out: Qt 6's debug stream would write the list as QList(...).
    const QString keys = QLatin1String("(\"") + unknown.join(QLatin1String("\", \"")) + QLatin1String("\")");
    qCWarning(lcPins) << "SkyglassCameraModel: pin" << pin->message() << "ignores the keys" << qPrintable(keys);
}

void SkyglassCameraModel::handleItemChange()
{
    const QModelIndex index = indexFromItem(qobject_cast<SkyglassCameraItem *>(sender()));
    if (index.isValid())
        Q_EMIT dataChanged(index, index);
}

void SkyglassCameraModel::deleteUnlisted(const QList<SkyglassCameraItem *> &pins)
{
    // The same pin may sit in several rows: delete it once, and only when
    // no row shows it any more; one already destroyed is not deleted again.
    QSet<SkyglassCameraItem *> unlisted;
    for (SkyglassCameraItem *pin : pins) {
        if (!d->vanished.contains(pin))
            unlisted.insert(pin);
    }
    for (SkyglassCameraItem *pin : qAsConst(d->pins))
        unlisted.remove(pin);
    qDeleteAll(unlisted);
}

void SkyglassCameraModel::follow(SkyglassCameraItem *item)
{
    if (!item)
        return;
    connect(item, &SkyglassCameraItem::dataChanged, this, &SkyglassCameraModel::handleItemChange);
    connect(item, &QObject::destroyed, this, &SkyglassCameraModel::forget, Qt::UniqueConnection);
}

// `pin` is being destroyed, no longer a pin: only its address is compared.
void SkyglassCameraModel::forget(QObject *pin)
{
    if (rowOf(pin) < 0)
        return;
    if (d->changing > 0) {
        d->vanished.insert(pin);
        return;
    }
    const Changing changing(this);
    removeListed(pin);
}

void SkyglassCameraModel::removeListed(const QObject *pin)
{
    for (int row = rowOf(pin); row >= 0; row = rowOf(pin, row)) {
        beginRemoveRows(QModelIndex(), row, row);
        d->pins.removeAt(row);
        endRemoveRows();
    }
}

int SkyglassCameraModel::rowOf(const QObject *pin, int from) const
{
    for (int row = from; row < d->pins.size(); ++row) {
        if (static_cast<const QObject *>(d->pins.at(row)) == pin)
            return row;
    }
    return -1;
}

void SkyglassCameraModel::removeVanished()
{
    // Each removal is a change of its own, during which more may vanish.
    while (!d->vanished.isEmpty()) {
        const QObject *pin = *d->vanished.cbegin();
        ++d->changing;
        removeListed(pin);
        --d->changing;
        d->vanished.remove(pin);
    }
}
