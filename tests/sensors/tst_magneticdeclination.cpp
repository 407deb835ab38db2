/*
 * Checks when a declination is computed afresh and what is answered in between. The expected
 * numbers come from the model itself through modelAt(), so these tests cover caching, an invalid
 * place and the warning, not the accuracy of the model. The result of update() tells whether the
 * value was computed anew, and degrees() reads it back.
 */
#include <magneticdeclination_p.h>
#include <magneticmodel.h>

#include <QSignalSpy>
#include <QTest>

namespace {

const QGeoCoordinate Seattle(47.6205, -122.3493, 180);
const QDate Today(2027, 1, 2);

qreal modelAt(const QGeoCoordinate &c, const QDate &date)
{
    return MagneticModel::declination(c.latitude(), c.longitude(), c.altitude(), MagneticModel::decimalYear(date));
}

} // namespace

class TestMagneticDeclination : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void unknownBeforeAPosition();
    void recomputedOnAMoveOrAnotherDay_data();
    void recomputedOnAMoveOrAnotherDay();
    void datesOutsideTheModelWarnOnce();
};

void TestMagneticDeclination::unknownBeforeAPosition()
{
    MagneticDeclination declination;
    QVERIFY(qIsNaN(declination.degrees()));
    QVERIFY(!declination.update(QGeoCoordinate(), Today));
    QVERIFY(qIsNaN(declination.degrees()));
    QVERIFY(declination.update(Seattle, Today));
    QCOMPARE(declination.degrees(), modelAt(Seattle, Today));
}

void TestMagneticDeclination::recomputedOnAMoveOrAnotherDay_data()
{
    QTest::addColumn<QGeoCoordinate>("to");
    QTest::addColumn<QDate>("on");
    QTest::addColumn<bool>("recomputed");
    // The first two rows bracket the distance that counts as a move: 9000 m north keeps the old
    // value, 11000 m replaces it.
    QTest::newRow("9 km away") << Seattle.atDistanceAndAzimuth(9000, 0) << Today << false;
    QTest::newRow("11 km away") << Seattle.atDistanceAndAzimuth(11000, 0) << Today << true;
    QTest::newRow("the next day") << Seattle << Today.addDays(1) << true;
}

void TestMagneticDeclination::recomputedOnAMoveOrAnotherDay()
{
    QFETCH(QGeoCoordinate, to);
    QFETCH(QDate, on);
    QFETCH(bool, recomputed);
    MagneticDeclination declination;
    declination.update(Seattle, Today);
    QCOMPARE(declination.update(to, on), recomputed);
    // Without a recomputation the value must still be that of Seattle and Today, not of the new
    // arguments.
    QCOMPARE(declination.degrees(), modelAt(recomputed ? to : Seattle, recomputed ? on : Today));
}

void TestMagneticDeclination::datesOutsideTheModelWarnOnce()
{
    MagneticDeclination declination;
    // Registered before update(), which logs the message; the test also fails if it does not come.
    QTest::ignoreMessage(QtWarningMsg,
                         "magnetic model valid from 2025 to 2030, the declination on 2031-03-01 is that of 2030");
    declination.update(Seattle, QDate(2031, 3, 1));
    // 1 January 2030 is the decimal year 2030.0, the end of the valid range.
    QCOMPARE(declination.degrees(), modelAt(Seattle, QDate(2030, 1, 1)));
    // No second warning (the test fails on an unexpected one).
    declination.update(Seattle, QDate(2031, 3, 2));
    QCOMPARE(declination.degrees(), modelAt(Seattle, QDate(2030, 1, 1)));
}

QTEST_GUILESS_MAIN(TestMagneticDeclination)
#include "tst_magneticdeclination.moc"
