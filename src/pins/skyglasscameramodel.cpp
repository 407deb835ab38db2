#include "skyglasscameramodel.h"

#include "skyglasscameraitem.h"
#include "skyglasslogging_p.h"

#include <QQmlEngine>
#include <QSet>

#include <utility>

SkyglassCameraModel::SkyglassCameraModel(QObject *parent)
    : QAbstractListModel(parent)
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
    deleteUnlisted(std::exchange(m_pins, {}));
}

int SkyglassCameraModel::rowCount(const QModelIndex &parent) const
{
    // A list: rows have no children, or views would descend forever.
    return parent.isValid() ? 0 : m_pins.size();
}

QVariant SkyglassCameraModel::data(const QModelIndex &index, int role) const
{
    const SkyglassCameraItem *pin = at(index.row());
    return pin ? pin->data(role) : QVariant();
}

QHash<int, QByteArray> SkyglassCameraModel::roleNames() const
{
    return SkyglassCameraItem::roleNames();
}

bool SkyglassCameraModel::removeRows(int row, int count, const QModelIndex &)
{
    // Written so that no count from QML can overflow.
    if (row < 0 || count > m_pins.size() - row)
        return false;
    if (count <= 0)
        return true;
    beginRemoveRows(QModelIndex(), row, row + count - 1);
    const QList<SkyglassCameraItem *> removed = m_pins.mid(row, count);
    m_pins.erase(m_pins.begin() + row, m_pins.begin() + row + count);
    deleteUnlisted(removed);
    endRemoveRows();
    return true;
}

SkyglassCameraItem *SkyglassCameraModel::at(int row) const
{
    return m_pins.value(row);
}

SkyglassCameraItem *SkyglassCameraModel::find(const QString &id) const
{
    for (SkyglassCameraItem *pin : m_pins) {
        if (pin && pin->id() == id)
            return pin;
    }
    return nullptr;
}

QModelIndex SkyglassCameraModel::indexFromItem(const SkyglassCameraItem *item) const
{
    const int row = m_pins.indexOf(const_cast<SkyglassCameraItem *>(item));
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
    beginInsertRows(QModelIndex(), m_pins.size(), m_pins.size() + items.size() - 1);
    for (SkyglassCameraItem *item : items) {
        follow(item);
        m_pins.append(item);
    }
    endInsertRows();
}

void SkyglassCameraModel::insertRow(int row, SkyglassCameraItem *item)
{
    if (row < 0 || row > m_pins.size())
        row = m_pins.size();
    beginInsertRows(QModelIndex(), row, row);
    follow(item);
    m_pins.insert(row, item);
    endInsertRows();
}

SkyglassCameraItem *SkyglassCameraModel::takeRow(int row)
{
    if (row < 0 || row >= m_pins.size())
        return nullptr;
    beginRemoveRows(QModelIndex(), row, row);
    SkyglassCameraItem *pin = m_pins.takeAt(row);
    endRemoveRows();
    return pin;
}

void SkyglassCameraModel::clear()
{
    beginResetModel();
    deleteUnlisted(std::exchange(m_pins, {}));
    endResetModel();
}

QQmlListProperty<SkyglassCameraItem> SkyglassCameraModel::pins()
{
    return {this, nullptr, &appendDeclared, &countDeclared, &declaredAt, &clearDeclared};
}

// The list's plain operations, which only `count` follows.
void SkyglassCameraModel::appendDeclared(QQmlListProperty<SkyglassCameraItem> *list, SkyglassCameraItem *pin)
{
    auto *model = static_cast<SkyglassCameraModel *>(list->object);
    model->m_pins.append(pin);
    Q_EMIT model->countChanged();
}

int SkyglassCameraModel::countDeclared(QQmlListProperty<SkyglassCameraItem> *list)
{
    return static_cast<SkyglassCameraModel *>(list->object)->m_pins.size();
}

SkyglassCameraItem *SkyglassCameraModel::declaredAt(QQmlListProperty<SkyglassCameraItem> *list, int row)
{
    return static_cast<SkyglassCameraModel *>(list->object)->at(row);
}

void SkyglassCameraModel::clearDeclared(QQmlListProperty<SkyglassCameraItem> *list)
{
    auto *model = static_cast<SkyglassCameraModel *>(list->object);
    model->m_pins.clear();
    Q_EMIT model->countChanged();
}

void SkyglassCameraModel::append(const QVariantMap &item)
{
    if (item.isEmpty()) {
        qCDebug(lcPins) << "list empty";
        return;
    }
    auto *pin = new SkyglassCameraItem;
    pin->setLatitude(item.value(QStringLiteral("latitude")).toFloat());
    pin->setLongitude(item.value(QStringLiteral("longitude")).toFloat());
    bool hasAltitude = false;
    const float altitude = item.value(QStringLiteral("altitude")).toFloat(&hasAltitude);
    if (hasAltitude)
        pin->setAltitude(altitude);
    pin->setMessage(item.value(QStringLiteral("message")).toString());
    pin->setInfoBox(item.value(QStringLiteral("infoBox")).toString());
    pin->setSource(item.value(QStringLiteral("source")).toString());
    appendRow(pin);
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
    qCDebug(lcPins) << "remove:" << count << "rows from row" << row << "are not among the" << m_pins.size()
                    << "rows";
    return false;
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
    // no row shows it any more.
    QSet<SkyglassCameraItem *> unlisted(pins.cbegin(), pins.cend());
    for (SkyglassCameraItem *pin : qAsConst(m_pins))
        unlisted.remove(pin);
    qDeleteAll(unlisted);
}

void SkyglassCameraModel::follow(SkyglassCameraItem *item)
{
    if (item)
        connect(item, &SkyglassCameraItem::dataChanged, this, &SkyglassCameraModel::handleItemChange);
}
