/*
 * Compares the model with a table of reference values and checks the edges of its input: years
 * outside the valid range, the conversion of dates to decimal years, and the poles. The functions
 * under test are called without any object, so no test depends on another.
 */
#include <magneticmodel.h>

#include <QDate>
#include <QFile>
#include <QTest>

#include <cmath>

// The published test values of WMM2025 (NOAA's WMM2025_TestValues, as the
// geomagnetism package carries them): date, height in km, latitude,
// longitude, ..., declination in the eleventh column.
class TestMagneticModel : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void holdsThePublishedValues_data();
    void holdsThePublishedValues();
    void yearsOutsideTakeTheNearestValidOne_data();
    void yearsOutsideTakeTheNearestValidOne();
    void decimalYear_data();
    void decimalYear();
    void polesGiveAFiniteDirection();
};

void TestMagneticModel::holdsThePublishedValues_data()
{
    QTest::addColumn<double>("year");
    QTest::addColumn<double>("altitudeKm");
    QTest::addColumn<double>("latitude");
    QTest::addColumn<double>("longitude");
    QTest::addColumn<double>("declination");

    QFile file(QFINDTESTDATA("data/wmm2025-testvalues.csv"));
    QVERIFY2(file.open(QIODevice::ReadOnly | QIODevice::Text), qPrintable(file.fileName()));
    file.readLine(); // the header
    int rows = 0;
    while (!file.atEnd()) {
        // Trimming drops the line end, which would otherwise stay in the last cell. Lines with
        // fewer than 11 cells are skipped, as cells[10] is read below.
        const QList<QByteArray> cells = file.readLine().trimmed().split(',');
        if (cells.size() < 11)
            continue;
        QTest::addRow("%s km %s,%s in %s", cells[1].constData(), cells[2].constData(), cells[3].constData(),
                      cells[0].constData())
            << cells[0].toDouble() << cells[1].toDouble() << cells[2].toDouble() << cells[3].toDouble()
            << cells[10].toDouble();
        ++rows;
    }
    // Skipped or lost lines would silently shrink the test, so the number of rows is checked as
    // well.
    QCOMPARE(rows, 100);
}

void TestMagneticModel::holdsThePublishedValues()
{
    QFETCH(double, year);
    QFETCH(double, altitudeKm);
    QFETCH(double, latitude);
    QFETCH(double, longitude);
    QFETCH(double, declination);
    // The table has kilometres, the model takes metres.
    const double computed = MagneticModel::declination(latitude, longitude, altitudeKm * 1000, year);
    // The absolute tolerance of 0.05 degrees leaves room for rounding in the table and small
    // numeric differences.
    QVERIFY2(std::abs(computed - declination) <= 0.05,
             qPrintable(QStringLiteral("%1 instead of %2").arg(computed).arg(declination)));
}

void TestMagneticModel::yearsOutsideTakeTheNearestValidOne_data()
{
    QTest::addColumn<double>("year");
    QTest::addColumn<double>("nearest");
    QTest::addColumn<bool>("valid");
    // A year out of range is reported as invalid but still gives a declination: 2024.5 must give
    // that of FirstYear, and 2031.25 that of LastYear. Both ends of the range are valid
    // themselves.
    QTest::newRow("before the first year") << 2024.5 << MagneticModel::FirstYear << false;
    QTest::newRow("the first year") << 2025.0 << 2025.0 << true;
    QTest::newRow("the last year") << 2030.0 << 2030.0 << true;
    QTest::newRow("after the last year") << 2031.25 << MagneticModel::LastYear << false;
}

void TestMagneticModel::yearsOutsideTakeTheNearestValidOne()
{
    QFETCH(double, year);
    QFETCH(double, nearest);
    QFETCH(bool, valid);
    QCOMPARE(MagneticModel::isValidYear(year), valid);
    // Seattle, where the field turns by about a tenth of a degree a year.
    QCOMPARE(MagneticModel::declination(47.6, -122.3, 0, year), MagneticModel::declination(47.6, -122.3, 0, nearest));
}

void TestMagneticModel::decimalYear_data()
{
    QTest::addColumn<QDate>("date");
    QTest::addColumn<double>("year");
    QTest::newRow("new year") << QDate(2027, 1, 1) << 2027.0;
    // The fraction counts the days already over: 181 to the end of June and 1 July make 182 of
    // 365. On 31 December of a leap year it is 365 of 366, so the result stays below the next
    // year.
    QTest::newRow("2 July of a common year") << QDate(2027, 7, 2) << 2027 + 182 / 365.0;
    QTest::newRow("New Year's Eve of a leap year") << QDate(2028, 12, 31) << 2028 + 365 / 366.0;
}

void TestMagneticModel::decimalYear()
{
    QFETCH(QDate, date);
    QFETCH(double, year);
    QCOMPARE(MagneticModel::decimalYear(date), year);
}

void TestMagneticModel::polesGiveAFiniteDirection()
{
    // All meridians meet at a pole and the cosine of the latitude vanishes, so a division by it
    // would give infinity or NaN.
    QVERIFY(std::isfinite(MagneticModel::declination(90, 0, 0, 2027)));
    QVERIFY(std::isfinite(MagneticModel::declination(-90, 0, 0, 2027)));
}

QTEST_GUILESS_MAIN(TestMagneticModel)
#include "tst_magneticmodel.moc"
