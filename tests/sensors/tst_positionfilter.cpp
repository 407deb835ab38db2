/*
 * Feeds made-up fixes, one by one, to a position filter and compares what it returns with where
 * the device is meant to be. Places are given in metres from Start, and times in seconds after
 * StartTime. Most tests first call settle() to give the filter a steady estimate, then continue
 * with the second it returns so that the times keep rising.
 */
#include <positionfilter_p.h>

#include <QDateTime>
#include <QRegularExpression>
#include <QTest>

namespace {

const QGeoCoordinate Start(48.8584, 2.2945, 35);
const QDateTime StartTime(QDate(2027, 1, 2), QTime(12, 0), Qt::UTC);
constexpr qreal Accuracy = 5;

// A fix `north` and `east` metres from Start, `second` seconds after StartTime.
QGeoPositionInfo fixAt(qreal north, qreal east, int second, qreal accuracy = Accuracy)
{
    // A negative distance goes the opposite way, so -3 north is 3 m south.
    const QGeoCoordinate c = Start.atDistanceAndAzimuth(north, 0).atDistanceAndAzimuth(east, 90);
    QGeoPositionInfo fix(QGeoCoordinate(c.latitude(), c.longitude(), Start.altitude()), StartTime.addSecs(second));
    // A negative accuracy leaves the attribute unset, which differs from a fix that reports 0.
    if (accuracy >= 0)
        fix.setAttribute(QGeoPositionInfo::HorizontalAccuracy, accuracy);
    return fix;
}

// Fixes that scatter a few metres about Start, one a second, as a device at rest reads them.
int settle(PositionFilter *filter)
{
    // The farthest of these offsets are about 4.1 m from Start, within the 5 m the fixes claim, so
    // they look like plain noise.
    const qreal scatter[][2] = {{3, -2}, {-4, 1}, {1, 4}, {-2, -3}, {2, 2}, {-1, -1}, {0, 3}, {-3, 0}};
    int second = 0;
    for (const auto &offset : scatter)
        filter->take(fixAt(offset[0], offset[1], second++));
    // The eight fixes use seconds 0 to 7, so 8 is returned as the next free one.
    return second;
}

qreal metresFrom(const QGeoPositionInfo &info, const QGeoPositionInfo &other)
{
    return info.coordinate().distanceTo(other.coordinate());
}

// The distance is left open, as it depends on the estimate at that moment.
const QRegularExpression HeldBack(QStringLiteral("^position fix held back: .* m from the estimate"));

} // namespace

class TestPositionFilter : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void fixesWithoutAccuracyPassThrough_data();
    void fixesWithoutAccuracyPassThrough();
    void aDeviceAtRestIsSteadierThanItsFixes();
    void anIsolatedJumpIsHeldBack();
    void aConsistentMoveIsFollowedWithinTwoFixes();
    void movesAreFollowed_data();
    void movesAreFollowed();
};

void TestPositionFilter::fixesWithoutAccuracyPassThrough_data()
{
    QTest::addColumn<QGeoPositionInfo>("fix");
    QTest::newRow("no accuracy") << fixAt(80, 0, 8, -1);
    QGeoPositionInfo notANumber = fixAt(80, 0, 8);
    notANumber.setAttribute(QGeoPositionInfo::HorizontalAccuracy, qQNaN());
    QTest::newRow("accuracy not a number") << notANumber;
    QTest::newRow("no coordinate") << QGeoPositionInfo();
}

void TestPositionFilter::fixesWithoutAccuracyPassThrough()
{
    QFETCH(QGeoPositionInfo, fix);
    PositionFilter filter;
    settle(&filter);
    QCOMPARE(filter.take(fix), fix);
    // And the filter starts afresh from the next fix.
    const QGeoPositionInfo far = fixAt(500, 0, 9);
    // A filter that had kept its estimate would hold back or blend a fix 500 m away; a fresh one
    // returns it as it is.
    QCOMPARE(filter.take(far).coordinate(), far.coordinate());
}

void TestPositionFilter::aDeviceAtRestIsSteadierThanItsFixes()
{
    PositionFilter filter;
    // settle() runs while the argument is evaluated, so its eight fixes are taken before this
    // ninth one.
    const QGeoPositionInfo last = filter.take(fixAt(0, 0, settle(&filter)));
    QVERIFY2(metresFrom(last, fixAt(0, 0, 0)) < 2, qPrintable(QString::number(metresFrom(last, fixAt(0, 0, 0)))));
    // Several agreeing fixes narrow the estimate, so the reported accuracy must be better than the
    // 5 m of a single fix.
    QVERIFY(last.attribute(QGeoPositionInfo::HorizontalAccuracy) < Accuracy);
    QCOMPARE(last.coordinate().altitude(), Start.altitude());
}

void TestPositionFilter::anIsolatedJumpIsHeldBack()
{
    PositionFilter filter;
    int second = settle(&filter);
    const QGeoPositionInfo before = filter.take(fixAt(0, 0, second++));
    QTest::ignoreMessage(QtDebugMsg, HeldBack);
    // The fix 80 m off is answered with the previous estimate, and the next one near Start must
    // find that estimate unspoilt.
    QCOMPARE(filter.take(fixAt(80, 0, second++)).coordinate(), before.coordinate());
    const QGeoPositionInfo after = filter.take(fixAt(1, 0, second++));
    QVERIFY2(metresFrom(after, before) < 1, qPrintable(QString::number(metresFrom(after, before))));
}

void TestPositionFilter::aConsistentMoveIsFollowedWithinTwoFixes()
{
    PositionFilter filter;
    int second = settle(&filter);
    const QGeoPositionInfo before = filter.take(fixAt(0, 0, second++));
    QTest::ignoreMessage(QtDebugMsg, HeldBack);
    QCOMPARE(filter.take(fixAt(0, 50, second++)).coordinate(), before.coordinate());
    // The two fixes there, equally accurate, meet half way.
    const QGeoPositionInfo followed = filter.take(fixAt(1, 50, second++));
    // Fixes at 0 m and 1 m north average to 0.5 m. The old estimate at Start must have no share in
    // it, or the result would lie well short of 50 m east. The second passed here does not matter,
    // as only coordinates are compared.
    const qreal off = metresFrom(followed, fixAt(0.5, 50, 0));
    QVERIFY2(off < 0.01, qPrintable(QString::number(off)));
}

void TestPositionFilter::movesAreFollowed_data()
{
    QTest::addColumn<qreal>("metresPerSecond");
    QTest::addColumn<int>("heldBack"); // fixes, as the move starts
    // At 1.4 or 6 m/s the steps are small enough to be followed at once; at 30 m/s the first fix
    // looks like a jump and is held back.
    QTest::newRow("walking") << 1.4 << 0;
    QTest::newRow("cycling") << 6.0 << 0;
    QTest::newRow("driving away") << 30.0 << 1;
}

void TestPositionFilter::movesAreFollowed()
{
    QFETCH(qreal, metresPerSecond);
    QFETCH(int, heldBack);
    PositionFilter filter;
    const int start = settle(&filter);
    for (int i = 0; i < heldBack; ++i)
        QTest::ignoreMessage(QtDebugMsg, HeldBack);
    QGeoPositionInfo fix;
    QGeoPositionInfo reported;
    for (int second = 1; second <= 20; ++second) {
        fix = fixAt(metresPerSecond * second, 0, start + second);
        reported = filter.take(fix);
    }
    // After 20 seconds the filter may trail the last fix by less than 5 m, which at 30 m/s is a
    // sixth of a second.
    QVERIFY2(metresFrom(reported, fix) < Accuracy, qPrintable(QString::number(metresFrom(reported, fix))));
}

QTEST_GUILESS_MAIN(TestPositionFilter)
#include "tst_positionfilter.moc"
