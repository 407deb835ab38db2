/*
 * Checks SkyglassCameraModel as a list of pins, from C++, through the list property that QML
 * documents fill, and from QML scripts. Most tests fill the model with numbered pins, change it,
 * and compare the messages left in the rows with the signals sent on the way. Several hold
 * QPointers to the pins, which turn null on deletion, to tell who owns a pin after a change. Init
 * and cleanup give every test function or data row its own model, watched by a
 * QAbstractItemModelTester. The warnings tests collect the lines of one logging category and
 * compare them whole, so an extra line fails them too.
 */
#include "../camera/debuglines.h"

#include <pinwarnings_p.h>
#include <skyglasscameraitem.h>
#include <skyglasscameramodel.h>

#include <QAbstractItemModelTester>
#include <QPointer>
#include <QQmlEngine>
#include <QQmlExpression>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <limits>
#include <memory>

using Pins = QList<QPointer<SkyglassCameraItem>>;

// The warnings of skyglass.pins written while it lives.
class WarningLines : public DebugLines
{
public:
    // Filters by type and category, so other debug output does not get into the lines compared.
    WarningLines()
        : DebugLines(QtWarningMsg, "skyglass.pins")
    {
    }
};

class TestSkyglassCameraModel : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void startsEmpty();
    void appendConverts_data();
    void appendConverts();
    void appendTakesTheAltitude_data();
    void appendTakesTheAltitude();
    void appendEmptyMapAddsNothing();
    void appendsAnnounceOneRowEach();
    void removeRows_data();
    void removeRows();
    void insertAndTakeOutsideTheRows();
    void takeRowHandsThePinOver();
    void pinChangeRefreshesItsRow();
    void findAndIndex();
    void declaredPinsAnnounceTheirChanges();
    void destroyedPinLeavesItsRows_data();
    void destroyedPinLeavesItsRows();
    void pinDestroyedWhileTheRowsChange_data();
    void pinDestroyedWhileTheRowsChange();
    void clearAnnouncesAReset();
    void destructionDeletesEveryPin();
    void pinInTwoRowsIsDeletedOnce();
    void setDataForEveryRole_data();
    void setDataForEveryRole();
    void moveAnnouncesTheRowsMoved_data();
    void moveAnnouncesTheRowsMoved();
    void unknownKeysAreWarnedAbout();
    void colourWarnedWhenSet();
    void badValuesWarnedWhenSet_data();
    void badValuesWarnedWhenSet();
    void warningsForgottenWithThePin();
    void qmlMethods_data();
    void qmlMethods();
    void qmlGetLeavesThePinToTheModel();

private:
    Pins fill(int count);
    QStringList messages() const;
    // Evaluates `script` in QML with the model as its scope.
    QVariant evaluate(QQmlEngine *engine, const QString &script);

    std::unique_ptr<SkyglassCameraModel> model;
    // Holds a pointer to the model, so it is declared after it and destroyed before it.
    std::unique_ptr<QAbstractItemModelTester> tester;
};

void TestSkyglassCameraModel::init()
{
    model = std::make_unique<SkyglassCameraModel>();
    tester = std::make_unique<QAbstractItemModelTester>(
        model.get(), QAbstractItemModelTester::FailureReportingMode::QtTest);
}

// Some tests call this themselves to destroy the model early. It then runs a second time after the
// test, where resetting the empty pointers does nothing. The model must not be used after such a
// call.
void TestSkyglassCameraModel::cleanup()
{
    tester.reset();
    model.reset();
}

// Works on an empty model only, as row i is taken to be the pin just appended. The QPointers
// returned do not own the pins; they turn null when the model deletes them.
Pins TestSkyglassCameraModel::fill(int count)
{
    Pins pins;
    for (int i = 0; i < count; ++i) {
        model->append({{QStringLiteral("message"), QStringLiteral("pin %1").arg(i)}});
        pins.append(model->at(i));
    }
    return pins;
}

// Every row must hold a pin, since each is dereferenced. A model with a null row cannot go through
// here.
QStringList TestSkyglassCameraModel::messages() const
{
    QStringList messages;
    for (int i = 0; i < model->rowCount(); ++i)
        messages.append(model->at(i)->message());
    return messages;
}

// With the model as the scope object, a script can write count or get(1) without naming the model.
// A script that throws is printed as a warning and gives an invalid QVariant, which then fails the
// comparison in the test.
QVariant TestSkyglassCameraModel::evaluate(QQmlEngine *engine, const QString &script)
{
    QQmlExpression expression(engine->rootContext(), model.get(), script);
    const QVariant result = expression.evaluate();
    if (expression.hasError())
        qWarning() << expression.error();
    return result;
}

void TestSkyglassCameraModel::startsEmpty()
{
    QCOMPARE(model->rowCount(), 0);
    QCOMPARE(model->roleNames(), SkyglassCameraItem::roleNames());
    QCOMPARE(model->roleNames().size(), 6);
    // Without rows, index(0, 0) is itself invalid, and data() has to answer it with an empty
    // value.
    QVERIFY(!model->data(model->index(0, 0), SkyglassCameraItem::MessageRole).isValid());
}

// A value that does not convert leaves the default of its property, 0 or an empty text, and the
// pin is added regardless. The expected columns therefore list all five properties in each row.
void TestSkyglassCameraModel::appendConverts_data()
{
    QTest::addColumn<QVariantMap>("map");
    QTest::addColumn<float>("latitude");
    QTest::addColumn<float>("longitude");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("infoBox");
    QTest::addColumn<QString>("source");

    const float inf = std::numeric_limits<float>::infinity();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    QTest::newRow("all five keys")
        << QVariantMap{{"latitude", 48.5}, {"longitude", 2.25}, {"message", "Tower"},
                       {"infoBox", "red"}, {"source", "tower.png"}}
        << 48.5f << 2.25f << "Tower" << "red" << "tower.png";
    QTest::newRow("only a message") << QVariantMap{{"message", "Bridge"}} << 0.f << 0.f << "Bridge"
                                    << "" << "";
    QTest::newRow("latitude as text") << QVariantMap{{"latitude", "12.5"}} << 12.5f << 0.f << "" << ""
                                      << "";
    // "Latitude" is not a key of a pin, so the latitude stays 0.
    QTest::newRow("keys are case-sensitive") << QVariantMap{{"Latitude", 12.5}} << 0.f << 0.f << ""
                                             << "" << "";
    QTest::newRow("text that is no number") << QVariantMap{{"latitude", "north"}} << 0.f << 0.f << ""
                                            << "" << "";
    // Neither a map nor a list of numbers converts to a number or a text, so both properties keep
    // their defaults.
    QTest::newRow("nested object")
        << QVariantMap{{"latitude", QVariantMap{{"deg", 3}}}, {"message", QVariantList{1, 2}}} << 0.f
        << 0.f << "" << "" << "";
    QTest::newRow("null values") << QVariantMap{{"longitude", QVariant()}, {"source", QVariant()}}
                                 << 0.f << 0.f << "" << "" << "";
    // 1e300 is beyond a float and becomes infinity, the same as in the pin's own setData.
    QTest::newRow("huge number") << QVariantMap{{"latitude", 1e300}} << inf << 0.f << "" << "" << "";
    // NaN is a number as far as the conversion goes, so unlike "north" it is stored instead of
    // being dropped.
    QTest::newRow("not a number") << QVariantMap{{"longitude", qQNaN()}} << 0.f << nan << "" << ""
                                  << "";
    QTest::newRow("numbers as message") << QVariantMap{{"message", 42}, {"infoBox", 1.5}} << 0.f << 0.f
                                        << "42" << "1.5" << "";
}

void TestSkyglassCameraModel::appendConverts()
{
    QFETCH(QVariantMap, map);
    QFETCH(float, latitude);
    QFETCH(float, longitude);
    QFETCH(QString, message);
    QFETCH(QString, infoBox);
    QFETCH(QString, source);

    model->append(map);
    QCOMPARE(model->rowCount(), 1);
    const SkyglassCameraItem *pin = model->at(0);
    // QCOMPARE treats two NaNs as equal.
    QCOMPARE(pin->latitude(), latitude);
    QCOMPARE(pin->longitude(), longitude);
    QCOMPARE(pin->message(), message);
    QCOMPARE(pin->infoBox(), infoBox);
    QCOMPARE(pin->source(), source);
    // The same value read through the model, to tie the role to the property.
    QCOMPARE(model->data(model->index(0, 0), SkyglassCameraItem::MessageRole).toString(), message);
}

// Altitude differs from latitude and longitude in its default: where no usable number is given it
// is NaN for unknown, since 0 would be a real height.
void TestSkyglassCameraModel::appendTakesTheAltitude_data()
{
    QTest::addColumn<QVariantMap>("map");
    QTest::addColumn<float>("altitude");

    const float unknown = std::numeric_limits<float>::quiet_NaN();
    QTest::newRow("metres") << QVariantMap{{"message", "Tower"}, {"altitude", 324.5}} << 324.5f;
    QTest::newRow("as text") << QVariantMap{{"altitude", "35"}} << 35.f;
    QTest::newRow("missing: unknown") << QVariantMap{{"message", "Tower"}} << unknown;
    QTest::newRow("no number: unknown") << QVariantMap{{"altitude", "high"}} << unknown;
    QTest::newRow("null: unknown") << QVariantMap{{"altitude", QVariant()}} << unknown;
}

void TestSkyglassCameraModel::appendTakesTheAltitude()
{
    QFETCH(QVariantMap, map);
    QFETCH(float, altitude);

    model->append(map);
    QCOMPARE(model->at(0)->altitude(), altitude);
    // Looks the role up by its name, the way a QML delegate reaches it.
    QCOMPARE(model->data(model->index(0, 0), model->roleNames().key("altitude")).toFloat(), altitude);
}

// An empty map adds no row and writes a debug message. A map with only an unknown key is not
// empty, so it does add a pin, with everything at its default.
void TestSkyglassCameraModel::appendEmptyMapAddsNothing()
{
    QSignalSpy inserted(model.get(), &QAbstractItemModel::rowsInserted);
    QTest::ignoreMessage(QtDebugMsg, "list empty");
    model->append({});
    QCOMPARE(model->rowCount(), 0);
    QCOMPARE(inserted.count(), 0);

    model->append({{QStringLiteral("colour"), QStringLiteral("red")}});
    QCOMPARE(model->rowCount(), 1);
}

// The arguments of rowsInserted are the parent, the first and the last row. A single append has
// first equal to last: 0 and 0, then 1 and 1.
void TestSkyglassCameraModel::appendsAnnounceOneRowEach()
{
    QSignalSpy inserted(model.get(), &QAbstractItemModel::rowsInserted);
    fill(2);
    QCOMPARE(inserted.count(), 2);
    QCOMPARE(inserted.at(0).at(1).toInt(), 0);
    QCOMPARE(inserted.at(0).at(2).toInt(), 0);
    QCOMPARE(inserted.at(1).at(1).toInt(), 1);
    QCOMPARE(inserted.at(1).at(2).toInt(), 1);
    QCOMPARE(model->at(1)->message(), QStringLiteral("pin 1"));

    // An empty list must not announce anything; an insertion of no rows would break the rules of
    // item models.
    model->appendRows({});
    QCOMPARE(inserted.count(), 2);
}

// A count of zero or less succeeds without doing anything. Otherwise the whole run has to lie
// within the rows, or nothing is removed and the result is false: 2 rows from row 2 of 3 remove
// not even the last one.
void TestSkyglassCameraModel::removeRows_data()
{
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("count");
    QTest::addColumn<bool>("result");
    QTest::addColumn<QStringList>("left");
    QTest::addColumn<QString>("warning"); // empty for none

    const QStringList all{"pin 0", "pin 1", "pin 2"};
    QTest::newRow("one row") << 1 << 1 << true << QStringList{"pin 0", "pin 2"};
    QTest::newRow("last row") << 2 << 1 << true << QStringList{"pin 0", "pin 1"};
    QTest::newRow("every row") << 0 << 3 << true << QStringList();
    QTest::newRow("negative row") << -1 << 1 << false << all;
    QTest::newRow("row past the end") << 3 << 1 << false << all;
    QTest::newRow("run past the end") << 2 << 2 << false << all;
    QTest::newRow("count of zero") << 1 << 0 << true << all;
    QTest::newRow("negative count") << 1 << -2 << true << all;
    // This row and the next reach the largest int, where a check written as row + count would
    // overflow.
    QTest::newRow("largest row") << std::numeric_limits<int>::max() << 1 << false << all;
    QTest::newRow("count past any row") << 1 << std::numeric_limits<int>::max() << false << all;
}

void TestSkyglassCameraModel::removeRows()
{
    QFETCH(int, row);
    QFETCH(int, count);
    QFETCH(bool, result);
    QFETCH(QStringList, left);

    const Pins pins = fill(3);
    QSignalSpy removed(model.get(), &QAbstractItemModel::rowsRemoved);
    // A count of 1 goes through removeRow(), so both entry points are covered by the one table.
    QCOMPARE(count == 1 ? model->removeRow(row) : model->removeRows(row, count), result);

    QCOMPARE(messages(), left);
    // A run is announced as one removal, however many rows it has.
    QCOMPARE(removed.count(), left.size() < 3 ? 1 : 0);
    // Removed pins are deleted by the model, so as many QPointers are null as rows are missing.
    QCOMPARE(std::count(pins.cbegin(), pins.cend(), nullptr), qsizetype(3 - left.size()));
}

// Inserting is lenient and taking is strict. A row past the end means the end, so insertRow(7) on
// two rows puts the pin in row 2.
void TestSkyglassCameraModel::insertAndTakeOutsideTheRows()
{
    fill(2);
    auto *pin = new SkyglassCameraItem;
    model->insertRow(7, pin);
    QCOMPARE(model->at(2), pin);
    // Inserting before the first row moves the earlier pin from row 2 to row 3.
    model->insertRow(0, new SkyglassCameraItem);
    QCOMPARE(model->at(3), pin);

    QSignalSpy removed(model.get(), &QAbstractItemModel::rowsRemoved);
    // Outside the rows the answer is null and no removal is announced. Row 4 is the first one past
    // the four there are now.
    QCOMPARE(model->takeRow(4), nullptr);
    QCOMPARE(model->takeRow(-1), nullptr);
    QCOMPARE(model->at(4), nullptr);
    QCOMPARE(model->at(-1), nullptr);
    QCOMPARE(model->rowCount(), 4);
    QCOMPARE(removed.count(), 0);
}

// The caller owns the pin afterwards, hence the unique_ptr. The model has to drop its connection
// to it as well as its row.
void TestSkyglassCameraModel::takeRowHandsThePinOver()
{
    fill(2);
    std::unique_ptr<SkyglassCameraItem> taken(model->takeRow(0));
    QCOMPARE(taken->message(), QStringLiteral("pin 0"));
    QCOMPARE(model->rowCount(), 1);

    QSignalSpy changed(model.get(), &QAbstractItemModel::dataChanged);
    // A change of the taken pin must not reach the views, as it has no row any more.
    Q_EMIT taken->dataChanged();
    QCOMPARE(changed.count(), 0);
    QVERIFY(!model->indexFromItem(taken.get()).isValid());

    // Destroying the model afterwards leaves the taken pin alone.
    QPointer<SkyglassCameraItem> watched = taken.get();
    cleanup();
    QVERIFY(watched);
}

// The pin carries no row number, so the model has to find the row for it. Exactly that row is
// announced, with first and last index equal, so views refresh nothing else.
void TestSkyglassCameraModel::pinChangeRefreshesItsRow()
{
    fill(5);
    QSignalSpy changed(model.get(), &QAbstractItemModel::dataChanged);
    model->at(3)->setMessage(QStringLiteral("renamed")); // the setter announces the change

    QCOMPARE(changed.count(), 1);
    const QModelIndex first = changed.at(0).at(0).toModelIndex();
    QCOMPARE(first, model->index(3, 0));
    QCOMPARE(changed.at(0).at(1).toModelIndex(), first);
    QCOMPARE(model->data(first, SkyglassCameraItem::MessageRole).toString(), QStringLiteral("renamed"));
}

void TestSkyglassCameraModel::findAndIndex()
{
    fill(3);
    // Now rows 1 and 2 carry the same text, and find() has to give the first.
    model->at(2)->setMessage(QStringLiteral("pin 1"));
    QCOMPARE(model->find(QStringLiteral("pin 1")), model->at(1));
    QCOMPARE(model->find(QStringLiteral("PIN 1")), nullptr);
    // An empty text finds nothing while all pins have a message. It is an ordinary comparison, not
    // a wildcard: the pin appended below without a message is found by it.
    QCOMPARE(model->find(QString()), nullptr);

    model->append({{QStringLiteral("latitude"), 1}});
    QCOMPARE(model->find(QString()), model->at(3));
    QCOMPARE(model->indexFromItem(model->at(2)), model->index(2, 0));
    SkyglassCameraItem stranger;
    QVERIFY(!model->indexFromItem(&stranger).isValid());
}

// Covers pins that come in through the list property instead of append(). They get no
// rowsInserted, yet their later edits must be announced like those of other pins.
void TestSkyglassCameraModel::declaredPinsAnnounceTheirChanges()
{
    QSignalSpy inserted(model.get(), &QAbstractItemModel::rowsInserted);
    QSignalSpy changed(model.get(), &QAbstractItemModel::dataChanged);
    // A document appends declared pins through the list property, as here.
    QQmlListProperty<SkyglassCameraItem> pins = model->pins();
    for (int i = 0; i < 2; ++i) {
        auto *declared = new SkyglassCameraItem;
        // The parent owns a declared pin, which is why clearing the list leaves it alive.
        declared->setParent(model.get());
        pins.append(&pins, declared);
    }
    SkyglassCameraItem *declared = model->at(1);

    QCOMPARE(model->rowCount(), 2);
    QCOMPARE(pins.count(&pins), 2);
    QCOMPARE(pins.at(&pins, 1), declared);
    QCOMPARE(inserted.count(), 0);
    // An edit reaches the views like that of an appended pin.
    declared->setMessage(QStringLiteral("edited"));
    QCOMPARE(changed.count(), 1);
    QCOMPARE(changed.at(0).at(0).toModelIndex(), model->index(1, 0));
    QCOMPARE(changed.at(0).at(1).toModelIndex(), model->index(1, 0));

    // Clearing the list takes the pins out without deleting them.
    const QPointer<SkyglassCameraItem> watched = declared;
    // Unlike clear() on the model, which deletes the pins.
    pins.clear(&pins);
    QCOMPARE(model->rowCount(), 0);
    QVERIFY(watched);
}

void TestSkyglassCameraModel::destroyedPinLeavesItsRows_data()
{
    QTest::addColumn<QString>("entry");

    QTest::newRow("appended") << "appended";
    QTest::newRow("declared") << "declared";
    // The same pin listed twice has to leave both of its rows.
    QTest::newRow("in two rows") << "twice";
}

// The pin is deleted from outside, behind the model's back. The model must drop every row that
// showed it, so no row is left with a dangling pointer, and the other pins must survive.
void TestSkyglassCameraModel::destroyedPinLeavesItsRows()
{
    QFETCH(QString, entry);

    const Pins kept = fill(2);
    auto *pin = new SkyglassCameraItem;
    pin->setMessage(QStringLiteral("doomed"));
    if (entry == QLatin1String("declared")) {
        QQmlListProperty<SkyglassCameraItem> pins = model->pins();
        pins.append(&pins, pin);
    } else {
        // Between the two kept pins, so that removing the wrong row would show in the messages.
        model->insertRow(1, pin);
        if (entry == QLatin1String("twice"))
            model->appendRow(pin);
    }
    const int rows = model->rowCount();
    // Each row is announced by its own rowsRemoved and countChanged, as the two rows of one pin
    // need not be neighbours.
    const int listed = entry == QLatin1String("twice") ? 2 : 1;
    QSignalSpy removed(model.get(), &QAbstractItemModel::rowsRemoved);
    QSignalSpy counted(model.get(), &SkyglassCameraModel::countChanged);

    delete pin;
    QCOMPARE(model->rowCount(), rows - listed);
    QCOMPARE(removed.count(), listed);
    QCOMPARE(counted.count(), listed);
    QCOMPARE(messages(), (QStringList{"pin 0", "pin 1"}));
    QCOMPARE(std::count(kept.cbegin(), kept.cend(), nullptr), qsizetype(0));
}

// The destroyed row counts in the three pins before the change. In "remove: another pin", row 1 is
// being removed when pin 2 is destroyed, so both go and only "pin 0" is left.
void TestSkyglassCameraModel::pinDestroyedWhileTheRowsChange_data()
{
    QTest::addColumn<QString>("change");
    QTest::addColumn<int>("destroyedRow");
    QTest::addColumn<QStringList>("left");

    // A view that lets go of its pins as their rows go.
    QTest::newRow("remove: the removed pin") << "remove" << 1 << QStringList{"pin 0", "pin 2"};
    QTest::newRow("remove: another pin") << "remove" << 2 << QStringList{"pin 0"};
    QTest::newRow("take: another pin") << "take" << 0 << QStringList{"pin 2"};
    QTest::newRow("take: the taken pin") << "take" << 1 << QStringList{"pin 0", "pin 2"};
    QTest::newRow("clear") << "clear" << 1 << QStringList();
    QTest::newRow("append: another pin") << "append" << 0 << QStringList{"pin 1", "pin 2", "added"};
}

// Destroys a pin from a handler of the "about to" signals, in the middle of a change the model has
// begun. The row numbers the model worked out before may be wrong by the time the signal returns.
void TestSkyglassCameraModel::pinDestroyedWhileTheRowsChange()
{
    QFETCH(QString, change);
    QFETCH(int, destroyedRow);
    QFETCH(QStringList, left);

    const Pins pins = fill(3);
    // May run more than once, since the loss of a pin can itself announce a removal. The QPointer
    // is null by then, and deleting null does nothing.
    const auto destroy = [&] { delete pins.at(destroyedRow).data(); };
    connect(model.get(), &QAbstractItemModel::rowsAboutToBeRemoved, this, destroy);
    connect(model.get(), &QAbstractItemModel::modelAboutToBeReset, this, destroy);
    connect(model.get(), &QAbstractItemModel::rowsAboutToBeInserted, this, destroy);

    std::unique_ptr<SkyglassCameraItem> taken;
    if (change == QLatin1String("remove")) {
        QVERIFY(model->removeRow(1));
    } else if (change == QLatin1String("take")) {
        taken.reset(model->takeRow(1));
        // When the taken pin is the one destroyed, takeRow() has to return null; the unique_ptr
        // would otherwise delete it a second time.
        QCOMPARE(taken.get(), pins.at(1).data()); // null once destroyed
    } else if (change == QLatin1String("clear")) {
        model->clear();
    } else {
        model->append({{QStringLiteral("message"), QStringLiteral("added")}});
    }
    // The handlers refer to locals of this function, so they are cut off before it ends.
    model->disconnect(this);
    QVERIFY(!pins.at(destroyedRow));
    QCOMPARE(messages(), left);
}

// One reset stands for all the rows, and the pins are deleted with it.
void TestSkyglassCameraModel::clearAnnouncesAReset()
{
    const Pins pins = fill(3);
    QSignalSpy reset(model.get(), &QAbstractItemModel::modelReset);
    model->clear();
    QCOMPARE(reset.count(), 1);
    QCOMPARE(model->rowCount(), 0);
    QCOMPARE(std::count(pins.cbegin(), pins.cend(), nullptr), qsizetype(3));
}

// Two kinds of ownership end together: the appended pins that the model deletes itself, and a
// declared one that has the model as its parent. Each must be deleted exactly once.
void TestSkyglassCameraModel::destructionDeletesEveryPin()
{
    const Pins pins = fill(3);
    auto *declared = new SkyglassCameraItem;
    declared->setParent(model.get());
    QQmlListProperty<SkyglassCameraItem> list = model->pins();
    list.append(&list, declared);
    const QPointer<SkyglassCameraItem> watched = declared;

    cleanup();
    QCOMPARE(std::count(pins.cbegin(), pins.cend(), nullptr), qsizetype(3));
    QVERIFY(!watched);
}

void TestSkyglassCameraModel::pinInTwoRowsIsDeletedOnce()
{
    auto *pin = new SkyglassCameraItem;
    // A null entry takes up a row like any other, so there are three rows, of which the first and
    // last show the same pin.
    model->appendRows({pin, nullptr, pin});
    QCOMPARE(model->rowCount(), 3);

    // The pin is deleted only when its last row goes. The null row is now row 0 and the pin row 1.
    QVERIFY(model->removeRow(0));
    const QPointer<SkyglassCameraItem> watched = pin;
    QVERIFY2(watched, "the pin is still shown in another row");
    QCOMPARE(model->at(1), pin);

    QSignalSpy changed(model.get(), &QAbstractItemModel::dataChanged);
    Q_EMIT pin->dataChanged();
    QCOMPARE(changed.count(), 2); // connected once per insertion
    // The pin was appended twice and must still be deleted only once.
    cleanup();
    QVERIFY(!watched);
}

// Values are converted to the type of the role, so the stored column holds floats for the numbers,
// also where an int or a text was given.
void TestSkyglassCameraModel::setDataForEveryRole_data()
{
    QTest::addColumn<int>("role");
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<QVariant>("stored"); // invalid: refused, nothing changes

    using Pin = SkyglassCameraItem;
    QTest::newRow("message") << int(Pin::MessageRole) << QVariant("Tower") << QVariant("Tower");
    QTest::newRow("latitude") << int(Pin::LatitudeRole) << QVariant(48.5) << QVariant(48.5f);
    QTest::newRow("latitude as text") << int(Pin::LatitudeRole) << QVariant("12.5") << QVariant(12.5f);
    QTest::newRow("longitude") << int(Pin::LongitudeRole) << QVariant(-2) << QVariant(-2.0f);
    QTest::newRow("infoBox") << int(Pin::InfoBoxRole) << QVariant("red") << QVariant("red");
    QTest::newRow("source") << int(Pin::SourceRole) << QVariant("pin.png") << QVariant("pin.png");
    QTest::newRow("latitude not a number") << int(Pin::LatitudeRole) << QVariant("north") << QVariant();
    QTest::newRow("message not a text") << int(Pin::MessageRole) << QVariant(QVariantMap{{"a", 1}}) << QVariant();
    // Pins answer only their own roles; editing through the display role of a plain view is
    // refused.
    QTest::newRow("a role pins have not") << int(Qt::DisplayRole) << QVariant("Tower") << QVariant();
}

// Works on the middle of three rows, so a change in the wrong row is noticed.
void TestSkyglassCameraModel::setDataForEveryRole()
{
    QFETCH(int, role);
    QFETCH(QVariant, value);
    QFETCH(QVariant, stored);

    fill(3);
    const QModelIndex row1 = model->index(1, 0);
    QVERIFY(model->flags(row1) & Qt::ItemIsEditable);
    // Kept for the refused values: the row must read the same as before and nothing may be
    // announced.
    const QVariant before = model->data(row1, role);
    QSignalSpy changed(model.get(), &QAbstractItemModel::dataChanged);

    QCOMPARE(model->setData(row1, value, role), stored.isValid());
    QCOMPARE(model->data(row1, role), stored.isValid() ? stored : before);
    // Exactly one signal, even though the change passes through the pin's setter, which announces
    // it as well.
    QCOMPARE(changed.count(), stored.isValid() ? 1 : 0);
    if (stored.isValid())
        QCOMPARE(changed.at(0).at(0).toModelIndex(), row1);
    // Row 3 is just past the end, so this index is invalid like the default one below.
    QVERIFY(!model->setData(model->index(3, 0), value, role));
    QVERIFY(!model->setData(QModelIndex(), value, role));
}

// The target is the first row of the run after the move. Moving 2 rows from 1 to 2 puts "pin 1" in
// row 2 and "pin 2" in row 3, which brings "pin 3" up to row 1.
void TestSkyglassCameraModel::moveAnnouncesTheRowsMoved_data()
{
    QTest::addColumn<int>("from");
    QTest::addColumn<int>("to");
    QTest::addColumn<int>("count");
    QTest::addColumn<QStringList>("order");

    QTest::newRow("first to last") << 0 << 3 << 1 << QStringList{"pin 1", "pin 2", "pin 3", "pin 0"};
    QTest::newRow("last to first") << 3 << 0 << 1 << QStringList{"pin 3", "pin 0", "pin 1", "pin 2"};
    QTest::newRow("two down by one") << 1 << 2 << 2 << QStringList{"pin 0", "pin 3", "pin 1", "pin 2"};
    QTest::newRow("two up by one") << 2 << 1 << 2 << QStringList{"pin 0", "pin 2", "pin 3", "pin 1"};
    // Valid, but nothing changes, so no move is announced either; beginMoveRows refuses a move
    // onto itself.
    QTest::newRow("to where they are") << 1 << 1 << 2 << QStringList{"pin 0", "pin 1", "pin 2", "pin 3"};
    QTest::newRow("none") << 1 << 3 << 0 << QStringList{"pin 0", "pin 1", "pin 2", "pin 3"};
    QTest::newRow("past the end") << 3 << 1 << 2 << QStringList{"pin 0", "pin 1", "pin 2", "pin 3"};
    // The run of 2 would end in row 4 of a model whose last row is 3, so the move is dropped as a
    // whole.
    QTest::newRow("to past the end") << 0 << 3 << 2 << QStringList{"pin 0", "pin 1", "pin 2", "pin 3"};
    QTest::newRow("negative") << -1 << 0 << 1 << QStringList{"pin 0", "pin 1", "pin 2", "pin 3"};
    QTest::newRow("a count that overflows") << 1 << 0 << std::numeric_limits<int>::max()
                                            << QStringList{"pin 0", "pin 1", "pin 2", "pin 3"};
}

void TestSkyglassCameraModel::moveAnnouncesTheRowsMoved()
{
    QFETCH(int, from);
    QFETCH(int, to);
    QFETCH(int, count);
    QFETCH(QStringList, order);

    const Pins pins = fill(4);
    // Each row followed by a persistent index, as views follow them.
    QList<QPersistentModelIndex> followed;
    // A reordering announced wrongly may still leave the messages in the right order. The
    // persistent indexes are moved by the announcement alone, so they reveal the difference.
    for (int row = 0; row < 4; ++row)
        followed << QPersistentModelIndex(model->index(row, 0));
    QSignalSpy moved(model.get(), &QAbstractItemModel::rowsMoved);

    model->move(from, to, count);
    QCOMPARE(messages(), order);
    // The rows of the table that keep the order expect no signal; the others expect one for the
    // whole run.
    QCOMPARE(moved.count(), order == QStringList({"pin 0", "pin 1", "pin 2", "pin 3"}) ? 0 : 1);
    // Each index has to lead to the pin it was made for, wherever that one now stands.
    for (int row = 0; row < 4; ++row)
        QCOMPARE(model->at(followed.at(row).row()), pins.at(row).data());
}

// Once per pin and key, however often the pin is edited with it.
void TestSkyglassCameraModel::unknownKeysAreWarnedAbout()
{
    const WarningLines warnings;
    // The keys are told in the order of the map, which is sorted: "Latitude" comes before
    // "lattitude" because capitals sort first. One line covers both.
    model->append({{"message", "Tower"}, {"lattitude", 48.5}, {"Latitude", 48.5}});
    QCOMPARE(model->at(0)->latitude(), 0.f);
    model->set(0, {{"latitude", 48.5}, {"lattitude", 48.5}});
    QCOMPARE(model->at(0)->latitude(), 48.5f);
    // "lattitude" has been told for this pin already, so only "colour" is new.
    model->set(0, {{"lattitude", 48.5}, {"colour", "red"}});
    // Another pin with the same message is told of again; what was told is kept by pin and not by
    // text.
    model->append({{"message", "Tower"}, {"lattitude", 48.5}});
    QCOMPARE(warnings.lines, (QStringList{
        R"(SkyglassCameraModel: pin "Tower" ignores the keys ("Latitude", "lattitude"))",
        R"(SkyglassCameraModel: pin "Tower" ignores the keys ("colour"))",
        R"(SkyglassCameraModel: pin "Tower" ignores the keys ("lattitude"))"}));
}

// Told when the value is set, naming the pin whatever the order of the keys.
void TestSkyglassCameraModel::colourWarnedWhenSet()
{
    const WarningLines warnings;
    // In the sorted map "infoBox" comes before "message". The line still names "Odd", so the
    // colour must not be judged until the message is set.
    model->append({{"message", "Odd"}, {"infoBox", "reed"}});
    // The same colour again is no change and adds no line.
    model->set(0, {{"infoBox", "reed"}});
    model->setProperty(0, "infoBox", "red");
    // A second pin of the same name, which accounts for the second of the two equal lines below.
    model->append({{"message", "Odd"}, {"infoBox", "reed"}});
    QCOMPARE(warnings.lines, (QStringList{R"(SkyglassCamera: pin "Odd" has no colour named "reed")",
                                          R"(SkyglassCamera: pin "Odd" has no colour named "reed")"}));
}

void TestSkyglassCameraModel::badValuesWarnedWhenSet_data()
{
    QTest::addColumn<QString>("how");

    QTest::newRow("the pin's setters") << "setters";
    QTest::newRow("append, then set") << "append";
    QTest::newRow("setProperty") << "setProperty";
}

// A colour and an icon that cannot be used, told once each as they are set,
// and again once they are set to other such values; the icon as soon as its
// file has been looked at.
void TestSkyglassCameraModel::badValuesWarnedWhenSet()
{
    QFETCH(QString, how);

    QTemporaryDir dir;
    // Sets both values in the way the row asks for. For "append" the first call creates the pin
    // and later ones edit it through set(), told apart by the model still being empty.
    const auto give = [&](const QString &colour, const QString &icon) {
        if (how == QLatin1String("setters")) {
            model->at(0)->setInfoBox(colour);
            model->at(0)->setSource(icon);
        } else if (how == QLatin1String("append") && model->rowCount() == 0) {
            model->append({{"message", "Odd"}, {"infoBox", colour}, {"source", icon}});
        } else if (how == QLatin1String("append")) {
            model->set(0, {{"infoBox", colour}, {"source", icon}});
        } else {
            model->setProperty(0, "infoBox", colour);
            model->setProperty(0, "source", icon);
        }
    };
    // The colour is checked at once and the icon later, so the colour line comes first.
    const auto told = [](const QString &colour, const QString &icon) {
        return QStringList{QStringLiteral(R"(SkyglassCamera: pin "Odd" has no colour named "%1")").arg(colour),
                           QStringLiteral(R"(SkyglassCamera: pin "Odd" has an icon that cannot be read: "%1")").arg(icon)};
    };
    // The other two ways need a pin to work on. For "append" the model must stay empty until the
    // first call of give().
    if (how != QLatin1String("append"))
        model->append({{"message", "Odd"}});
    const QString reed = QStringLiteral("reed");
    const QString rad = QStringLiteral("rad");
    const QString missing = dir.filePath(QStringLiteral("missing.png"));
    // A folder exists but is no image file, which makes it a second icon that cannot be read.
    const QString folder = dir.path();
    const WarningLines warnings;
    give(reed, missing);
    QTRY_COMPARE(warnings.lines, told(reed, missing));
    // Repeats the values without waiting. Any line it added would show up in the final comparison,
    // which lists each pair once.
    give(reed, missing);
    give(rad, folder);
    QTRY_COMPARE(warnings.lines, told(reed, missing) + told(rad, folder));
}

// What was told for a pin goes with it.
void TestSkyglassCameraModel::warningsForgottenWithThePin()
{
    // The count is not tied to this model, so the test compares with what was there before instead
    // of with zero.
    const int before = PinWarnings::pinsKept();
    {
        const WarningLines warnings;
        for (int i = 0; i < 50; ++i)
            model->append({{"message", QString(10000, QLatin1Char('n'))}, {"infoBox", "reed"}, {"colour", 1}});
        // Two lines for each of the 50 pins: one for the colour "reed" and one for the unknown key
        // "colour".
        QCOMPARE(warnings.lines.size(), 100);
    }
    QCOMPARE(PinWarnings::pinsKept(), before + 50);
    // Deletes the pins, and what was kept for them has to go at the same time, or it would grow
    // with every pin ever warned about.
    model->clear();
    QCOMPARE(PinWarnings::pinsKept(), before);
}

// Each script runs on the three pins of fill(). Where it has a comma, as in "clear(), count", the
// value is that of the last part, so a call and its effect are read in one expression. The warning
// texts must match to the letter.
void TestSkyglassCameraModel::qmlMethods_data()
{
    QTest::addColumn<QString>("script");
    QTest::addColumn<QVariant>("result");
    QTest::addColumn<QStringList>("left");
    QTest::addColumn<QString>("warning"); // empty for none

    const QStringList all{"pin 0", "pin 1", "pin 2"};
    QTest::newRow("count") << "count" << QVariant(3) << all << QString();
    QTest::newRow("append") << "append({ message: 'pin 3' }), count" << QVariant(4)
                            << QStringList{"pin 0", "pin 1", "pin 2", "pin 3"} << QString();
    QTest::newRow("get") << "get(1).message" << QVariant("pin 1") << all << QString();
    QTest::newRow("get outside the rows") << "get(3) === null && get(-1) === null" << QVariant(true) << all << QString();
    // An assignment has the assigned value as its result. The edit goes to the model's own pin and
    // so shows in the messages.
    QTest::newRow("edit through get") << "get(1).message = 'edited'" << QVariant("edited")
                                      << QStringList{"pin 0", "edited", "pin 2"} << QString();
    QTest::newRow("remove one") << "remove(1)" << QVariant(true) << QStringList{"pin 0", "pin 2"} << QString();
    QTest::newRow("remove a run") << "remove(0, 2)" << QVariant(true) << QStringList{"pin 2"} << QString();
    QTest::newRow("remove outside the rows") << "remove(3)" << QVariant(false) << all << QString("SkyglassCameraModel: remove: 1 rows from row 3 are not among the 3 rows");
    // 2147483647 is the largest int, so adding row 1 to it would overflow.
    QTest::newRow("remove a run past the end") << "remove(1, 2147483647)" << QVariant(false) << all << QString("SkyglassCameraModel: remove: 2147483647 rows from row 1 are not among the 3 rows");
    QTest::newRow("clear") << "clear(), count" << QVariant(0) << QStringList() << QString();
    QTest::newRow("insert") << "insert(1, { message: 'new' }), count" << QVariant(4)
                            << QStringList{"pin 0", "new", "pin 1", "pin 2"} << QString();
    // Row 3 of 3 is allowed for insert() and means the end. Row 4 is refused, unlike insertRow()
    // in C++, which takes a row past the end as the end.
    QTest::newRow("insert at the end") << "insert(3, { message: 'new' }), count" << QVariant(4)
                                       << QStringList{"pin 0", "pin 1", "pin 2", "new"} << QString();
    QTest::newRow("insert outside the rows") << "insert(4, { message: 'new' }), count" << QVariant(3) << all << QString("SkyglassCameraModel: insert: row 4 is not within 0 to 3");
    QTest::newRow("set") << "set(1, { message: 'edited', latitude: 5 }), get(1).latitude" << QVariant(5)
                         << QStringList{"pin 0", "edited", "pin 2"} << QString();
    // Only the keys given are written; the message stays.
    QTest::newRow("set keeps what it does not name") << "set(1, { latitude: 5 }), get(1).message"
                                                     << QVariant("pin 1") << all << QString();
    // One row past the last appends a new pin. Any further row is refused with a warning.
    QTest::newRow("set at count appends") << "set(3, { message: 'new' }), count" << QVariant(4)
                                          << QStringList{"pin 0", "pin 1", "pin 2", "new"} << QString();
    QTest::newRow("set outside the rows") << "set(4, { message: 'new' }), count" << QVariant(3) << all << QString("SkyglassCameraModel: set: no pin in row 4 of the 3 rows");
    QTest::newRow("setProperty") << "setProperty(2, 'message', 'edited'), get(2).message" << QVariant("edited")
                                 << QStringList{"pin 0", "pin 1", "edited"} << QString();
    QTest::newRow("setProperty of a number") << "setProperty(2, 'longitude', 7.5), get(2).longitude"
                                             << QVariant(7.5) << all << QString();
    QTest::newRow("setProperty of no role") << "setProperty(2, 'colour', 'red'), count" << QVariant(3) << all << QString();
    QTest::newRow("setProperty outside the rows") << "setProperty(-1, 'message', 'edited'), count" << QVariant(3)
                                                  << all << QString("SkyglassCameraModel: setProperty: no pin in row -1 of the 3 rows");
    // Rows 2 and 3 are asked for and the last row is 2, so nothing moves although the target is
    // valid.
    QTest::newRow("move outside the rows") << "move(2, 0, 2), count" << QVariant(3) << all
                                           << QString("SkyglassCameraModel: move: 2 rows from row 2 to row 0 are not among the 3 rows");
    // "pin 0" ends up in row 2, since the target counts in the finished order.
    QTest::newRow("move") << "move(0, 2, 1), count" << QVariant(3) << QStringList{"pin 1", "pin 2", "pin 0"} << QString();
    // The same order as above, reached by moving the other two pins up.
    QTest::newRow("move two") << "move(1, 0, 2), count" << QVariant(3) << QStringList{"pin 1", "pin 2", "pin 0"} << QString();
}

void TestSkyglassCameraModel::qmlMethods()
{
    QFETCH(QString, script);
    QFETCH(QVariant, result);
    QFETCH(QStringList, left);
    QFETCH(QString, warning);

    fill(3);
    // Has to be registered before the script runs. The test fails if the warning does not come.
    if (!warning.isEmpty())
        QTest::ignoreMessage(QtWarningMsg, qPrintable(warning));
    // Created after fill(), so it sees only what the script does.
    QSignalSpy counted(model.get(), &SkyglassCameraModel::countChanged);
    QQmlEngine engine;
    QCOMPARE(evaluate(&engine, script), result);
    QCOMPARE(messages(), left);
    QCOMPARE(model->property("count").toInt(), left.size());
    // The count is announced when it changes and not otherwise. None of the scripts both adds and
    // removes a pin, so three rows at the end mean that the count did not change.
    QCOMPARE(counted.isEmpty(), left.size() == 3);
}

// The QML engine takes ownership of an object without a parent that an invokable method returns,
// unless told otherwise, and would delete it once a script lets go of it. The pins here have to
// stay with the model.
void TestSkyglassCameraModel::qmlGetLeavesThePinToTheModel()
{
    fill(1);
    const QPointer<SkyglassCameraItem> pin = model->at(0);
    QQmlEngine engine;
    evaluate(&engine, QStringLiteral("get(0).message"));
    engine.collectGarbage();
    // The engine deletes collected objects through deleteLater(). Without an event loop running,
    // these events have to be sent by hand, or a wrongly collected pin would still look alive
    // below.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(pin);
    QCOMPARE(model->at(0), pin.data());
}

QTEST_MAIN(TestSkyglassCameraModel)
#include "tst_skyglasscameramodel.moc"
