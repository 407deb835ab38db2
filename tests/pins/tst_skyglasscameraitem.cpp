/*
 * Checks a single pin without a model around it: its place on a sphere, its distance and bearing
 * from an observer, its roles, its change signals and its conversion of numbers to float. Most
 * tests come in pairs, where the _data function fills a table and the test runs once for each row.
 * The values are mostly ones a float holds exactly, such as 12.5 or 2.25, so they can be compared
 * without a tolerance.
 */
#include <skyglasscameraitem.h>

#include <QGeoCoordinate>
#include <QSignalSpy>
#include <QTest>
#include <QtMath>

#include <limits>
#include <map>
#include <memory>

class TestSkyglassCameraItem : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void cartesian_data();
    void cartesian();
    void relativePosition_data();
    void relativePosition();
    void roles();
    void identityFollowsMessage();
    void settersAnnounceChanges_data();
    void settersAnnounceChanges();
    void numbersBeyondAFloatAreInfinite_data();
    void numbersBeyondAFloatAreInfinite();
};

// The pin belongs to the owner given. The tests pass themselves, so these pins live until the test
// object is destroyed and need no delete.
static SkyglassCameraItem *makePin(QObject *owner, float latitude, float longitude)
{
    auto *pin = new SkyglassCameraItem;
    pin->setParent(owner);
    pin->setLatitude(latitude);
    pin->setLongitude(longitude);
    return pin;
}

// The axes run from the centre of a sphere of radius 6371: x through latitude 0, longitude 0, y
// through 90 east and z through the north pole.
void TestSkyglassCameraItem::cartesian_data()
{
    QTest::addColumn<float>("latitude");
    QTest::addColumn<float>("longitude");
    QTest::addColumn<float>("x");
    QTest::addColumn<float>("y");
    QTest::addColumn<float>("z");

    QTest::newRow("null island lies on the x axis") << 0.f << 0.f << 6371.f << 0.f << 0.f;
    QTest::newRow("90 east lies on the y axis") << 0.f << 90.f << 0.f << 6371.f << 0.f;
    QTest::newRow("north pole lies on the z axis") << 90.f << 0.f << 0.f << 0.f << 6371.f;
    QTest::newRow("south pole lies below") << -90.f << 0.f << 0.f << 0.f << -6371.f;
    // x and y are 6371 * cos 45 * cos 45 = 6371 * 0.5 = 3185.5, and z is 6371 * sin 45 = 4504.977.
    QTest::newRow("45 north 45 east") << 45.f << 45.f << 3185.5f << 3185.5f << 4504.977f;
}

void TestSkyglassCameraItem::cartesian()
{
    QFETCH(float, latitude);
    QFETCH(float, longitude);
    QFETCH(float, x);
    QFETCH(float, y);
    QFETCH(float, z);

    const SkyglassCameraItem *pin = makePin(this, latitude, longitude);
    // Neighbouring floats near 6371 are about 0.0005 apart, and the cosine of 90 degrees does not
    // come out as exactly zero, hence a tolerance.
    QVERIFY(qAbs(pin->x() - x) < 0.001f);
    QVERIFY(qAbs(pin->y() - y) < 0.001f);
    QVERIFY(qAbs(pin->z() - z) < 0.001f);
}

// The offset is the heading minus the bearing of the pin. Due east the bearing is 90, so heading
// 10 gives 10 - 90 = -80.
void TestSkyglassCameraItem::relativePosition_data()
{
    QTest::addColumn<QGeoCoordinate>("observer");
    QTest::addColumn<float>("latitude");
    QTest::addColumn<float>("longitude");
    QTest::addColumn<float>("heading");
    QTest::addColumn<float>("offset");
    QTest::addColumn<float>("distance");

    const QGeoCoordinate equator(0, 0);
    // On the equator one degree of longitude is 2 pi R / 360 metres.
    const float degreeMetres = float(2 * M_PI * 6371007.2 / 360);
    QTest::newRow("pin due east, heading 10") << equator << 0.f << 1.f << 10.f << -80.f << degreeMetres;
    // The bearing is 0, so the offset is 350 - 0 = 350. It is not brought to -10; a caller that
    // wants the short way round has to do that itself.
    QTest::newRow("pin due north, heading 350 is not reduced")
        << equator << 1.f << 0.f << 350.f << 350.f << degreeMetres;
    // Both numbers are exact as float and as double, so the pin and the observer coincide and the
    // distance is zero.
    QTest::newRow("pin at the observer") << QGeoCoordinate(48.5, 2.25) << 48.5f << 2.25f
                                         << 0.f << 0.f << 0.f;
    // A default QGeoCoordinate is invalid. Bearing and distance then count as 0, which leaves the
    // heading of 30 as the offset.
    QTest::newRow("no observer gives zeros") << QGeoCoordinate() << 10.f << 10.f << 30.f << 30.f << 0.f;
}

void TestSkyglassCameraItem::relativePosition()
{
    QFETCH(QGeoCoordinate, observer);
    QFETCH(float, latitude);
    QFETCH(float, longitude);
    QFETCH(float, heading);
    QFETCH(float, offset);
    QFETCH(float, distance);

    const auto where = makePin(this, latitude, longitude)->relativePosition(observer, heading);
    QVERIFY2(qAbs(where.bearingOffset - offset) < 0.001f, qPrintable(QString::number(where.bearingOffset)));
    QVERIFY2(qAbs(where.distance - distance) < 1.f, qPrintable(QString::number(where.distance)));
}

void TestSkyglassCameraItem::roles()
{
    SkyglassCameraItem *pin = makePin(this, 12.5f, -3.25f);
    pin->setMessage(QStringLiteral("Tower"));
    pin->setInfoBox(QStringLiteral("red"));
    pin->setSource(QStringLiteral("tower.png"));

    QCOMPARE(pin->data(SkyglassCameraItem::MessageRole), QVariant(QStringLiteral("Tower")));
    // The role has to hand out a float; a QVariant with a double would pass a comparison of values
    // alone.
    QCOMPARE(pin->data(SkyglassCameraItem::LatitudeRole).userType(), int(QMetaType::Float));
    QCOMPARE(pin->data(SkyglassCameraItem::LatitudeRole).toFloat(), 12.5f);
    QCOMPARE(pin->data(SkyglassCameraItem::LongitudeRole).toFloat(), -3.25f);
    QCOMPARE(pin->data(SkyglassCameraItem::InfoBoxRole), QVariant(QStringLiteral("red")));
    QCOMPARE(pin->data(SkyglassCameraItem::SourceRole), QVariant(QStringLiteral("tower.png")));
    // Qt::UserRole and Qt::UserRole + 7 lie just outside the six roles on either side.
    QVERIFY(!pin->data(Qt::UserRole).isValid());
    // An altitude that was not set is NaN, meaning unknown. NaN is unequal to itself, so it needs
    // qIsNaN.
    QVERIFY(qIsNaN(pin->data(SkyglassCameraItem::AltitudeRole).toFloat()));
    QVERIFY(!pin->data(Qt::UserRole + 7).isValid());

    // The numbers are written out instead of using the enum, so that renumbering the roles shows
    // up here.
    const QHash<int, QByteArray> expected{{Qt::UserRole + 1, "message"},
                                          {Qt::UserRole + 2, "latitude"},
                                          {Qt::UserRole + 3, "longitude"},
                                          {Qt::UserRole + 4, "infoBox"},
                                          {Qt::UserRole + 5, "source"},
                                          {Qt::UserRole + 6, "altitude"}};
    QCOMPARE(pin->roleNames(), expected);
}

// The id has no setter in use here: it is empty at first and reads the same as the message once
// that is set.
void TestSkyglassCameraItem::identityFollowsMessage()
{
    SkyglassCameraItem pin;
    QCOMPARE(pin.id(), QString());
    QVERIFY(pin.message().isEmpty() && pin.infoBox().isEmpty() && pin.source().isEmpty());
    pin.setMessage(QStringLiteral("Cathedral"));
    QCOMPARE(pin.id(), QStringLiteral("Cathedral"));
}

// The last column lists the properties whose notify signal has to fire; the signals of the others
// must stay silent.
void TestSkyglassCameraItem::settersAnnounceChanges_data()
{
    QTest::addColumn<QByteArray>("property");
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<QByteArrayList>("changed");

    // The signals go by what depends on latitude, not by whether the number differs: at longitude
    // 0, y stays 0 and is announced all the same.
    QTest::newRow("latitude") << QByteArray("latitude") << QVariant(1.5)
                              << QByteArrayList{"latitude", "x", "y", "z"};
    // z depends on latitude alone, so it is not announced here.
    QTest::newRow("longitude") << QByteArray("longitude") << QVariant(2.5) << QByteArrayList{"longitude", "x", "y"};
    QTest::newRow("message") << QByteArray("message") << QVariant("m") << QByteArrayList{"message"};
    QTest::newRow("infoBox") << QByteArray("infoBox") << QVariant("blue") << QByteArrayList{"infoBox"};
    QTest::newRow("source") << QByteArray("source") << QVariant("s.png") << QByteArrayList{"source"};
    QTest::newRow("altitude") << QByteArray("altitude") << QVariant(35.5) << QByteArrayList{"altitude"};
}

void TestSkyglassCameraItem::settersAnnounceChanges()
{
    QFETCH(QByteArray, property);
    QFETCH(QVariant, value);
    QFETCH(QByteArrayList, changed);

    SkyglassCameraItem pin;
    QSignalSpy data(&pin, &SkyglassCameraItem::dataChanged);
    std::map<QByteArray, std::unique_ptr<QSignalSpy>> spies;
    const QMetaObject *meta = pin.metaObject();
    for (const QByteArray name : {"latitude", "longitude", "altitude", "message", "infoBox", "source", "x", "y", "z"}) {
        // The signals are found through the meta object, so a property that lost its NOTIFY fails
        // here by name.
        const QMetaProperty notifying = meta->property(meta->indexOfProperty(name));
        QVERIFY2(notifying.hasNotifySignal(), name);
        spies[name] = std::make_unique<QSignalSpy>(&pin, notifying.notifySignal());
    }

    QVERIFY(pin.setProperty(property, value));
    // Compared as text because the value given is a double while the property may be a float.
    QCOMPARE(pin.property(property).toString(), value.toString());
    // One dataChanged for the whole change, even where latitude announces four properties.
    QCOMPARE(data.count(), 1);
    for (const auto &[name, spy] : spies)
        QCOMPARE(spy->count(), changed.contains(name) ? 1 : 0);

    // The same value again is no change.
    QVERIFY(pin.setProperty(property, value));
    QCOMPARE(data.count(), 1);
    // x is derived from the position and cannot be written.
    QVERIFY(!pin.setProperty("x", 5.0));
}

// The largest float is about 3.4028e38. So 3.5e38 is just past it and becomes infinite, while the
// largest float itself must come through unchanged.
void TestSkyglassCameraItem::numbersBeyondAFloatAreInfinite_data()
{
    QTest::addColumn<int>("role");
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<float>("expected");

    const float inf = std::numeric_limits<float>::infinity();
    const float largest = std::numeric_limits<float>::max();
    QTest::newRow("altitude 1e39") << int(SkyglassCameraItem::AltitudeRole) << QVariant(1e39) << inf;
    QTest::newRow("altitude -1e39") << int(SkyglassCameraItem::AltitudeRole) << QVariant(-1e39) << -inf;
    QTest::newRow("altitude as text") << int(SkyglassCameraItem::AltitudeRole) << QVariant("1e39") << inf;
    QTest::newRow("latitude 1e300") << int(SkyglassCameraItem::LatitudeRole) << QVariant(1e300) << inf;
    QTest::newRow("longitude just past a float") << int(SkyglassCameraItem::LongitudeRole) << QVariant(-3.5e38)
                                                 << -inf;
    QTest::newRow("the largest float") << int(SkyglassCameraItem::AltitudeRole) << QVariant(double(largest))
                                       << largest;
}

// Converting them to a float would be undefined.
void TestSkyglassCameraItem::numbersBeyondAFloatAreInfinite()
{
    QFETCH(int, role);
    QFETCH(QVariant, value);
    QFETCH(float, expected);

    SkyglassCameraItem pin;
    // A number out of range is accepted and stored as infinity with its sign; it is not refused
    // like text that is no number.
    QVERIFY(pin.setData(role, value));
    QCOMPARE(pin.data(role).toFloat(), expected);
}

QTEST_MAIN(TestSkyglassCameraItem)
#include "tst_skyglasscameraitem.moc"
