// Each setter of the simulated device takes what its published bounds allow,
// says whether it did, and keeps its value otherwise.
#include <simulateddevice.h>
#include <simulatedenvironment.h>

#include <QtMath>
#include <QtTest>

// The tests share one pattern: a row gives a value and whether it is to be taken, the test passes
// it to the setter, compares the returned bool, and reads the property back. A refused value must
// leave the earlier one in place, be it the default after reset() or one the test set first. The
// rows sit on both sides of a bound to show whether the bound itself is allowed.
class tst_SimulatedBounds : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // The device is one shared instance, and init() runs before every data row. Without the reset
    // a value taken in one row would be the starting value of the next, and the defaults expected
    // below would not hold.
    void init() { SimulatedDevice::instance()->reset(); }
    void sweep_data();
    void sweep();
    void frameRate_data();
    void frameRate();
    void frameSize_data();
    void frameSize();
    void fieldOfView_data();
    void fieldOfView();
    void heading();
    void pitch_data();
    void pitch();
    void roll_data();
    void roll();
    void headingNoise_data();
    void headingNoise();
    void seedRepeatsTheNoise();
    void positionAndDeclination_data();
    void positionAndDeclination();
    void frameLayout_data();
    void frameLayout();
};

void tst_SimulatedBounds::sweep_data()
{
    QTest::addColumn<qreal>("value");
    QTest::addColumn<bool>("taken");
    // The limit is allowed in both directions, and the sign gives the direction of the turn.
    QTest::newRow("fastest clockwise") << SimulatedDevice::FastestSweep << true;
    QTest::newRow("fastest anticlockwise") << -SimulatedDevice::FastestSweep << true;
    QTest::newRow("too fast") << SimulatedDevice::FastestSweep + 1 << false;
    // Comparisons with NaN are false, so a check such as "value > limit" alone would let it
    // through.
    QTest::newRow("not a number") << qQNaN() << false;
    QTest::newRow("infinite") << qInf() << false;
}

void tst_SimulatedBounds::sweep()
{
    QFETCH(qreal, value);
    QFETCH(bool, taken);
    SimulatedDevice *device = SimulatedDevice::instance();
    QCOMPARE(device->setHeadingSweep(value), taken);
    // A refused sweep leaves the 0 that reset() set.
    QCOMPARE(device->headingSweep(), taken ? value : 0.0);
    // The static check must agree with the setter, so that callers can test a value without
    // changing the device.
    QCOMPARE(SimulatedDevice::isHeadingSweep(value), taken);
}

void tst_SimulatedBounds::frameRate_data()
{
    QTest::addColumn<int>("value");
    QTest::addColumn<bool>("taken");
    QTest::newRow("one") << 1 << true;
    QTest::newRow("fastest") << SimulatedDevice::FastestFrameRate << true;
    // The smallest rate allowed is 1; zero frames a second would give no interval between frames.
    QTest::newRow("zero") << 0 << false;
    QTest::newRow("too fast") << SimulatedDevice::FastestFrameRate + 1 << false;
}

void tst_SimulatedBounds::frameRate()
{
    QFETCH(int, value);
    QFETCH(bool, taken);
    SimulatedDevice *device = SimulatedDevice::instance();
    QCOMPARE(device->setFrameRate(value), taken);
    // 30 is the rate after reset().
    QCOMPARE(device->frameRate(), taken ? value : 30);
}

void tst_SimulatedBounds::frameSize_data()
{
    QTest::addColumn<QSize>("value");
    QTest::addColumn<bool>("taken");
    const int largest = SimulatedDevice::LargestFrameSide;
    QTest::newRow("largest") << QSize(largest, largest) << true;
    QTest::newRow("one pixel") << QSize(1, 1) << true;
    // 640 by 480 is already the size after reset(). The setter still returns true, so its result
    // means that the value is allowed, not that something changed.
    QTest::newRow("the same again") << QSize(640, 480) << true;
    // One side over the limit is enough to refuse the size, however small the other is; the same
    // goes for a side that is zero or negative.
    QTest::newRow("too wide") << QSize(largest + 1, 10) << false;
    QTest::newRow("too high") << QSize(10, largest + 1) << false;
    QTest::newRow("empty") << QSize(0, 10) << false;
    QTest::newRow("negative") << QSize(-5, 10) << false;
}

void tst_SimulatedBounds::frameSize()
{
    QFETCH(QSize, value);
    QFETCH(bool, taken);
    SimulatedDevice *device = SimulatedDevice::instance();
    QCOMPARE(device->setFrameSize(value), taken);
    QCOMPARE(device->frameSize(), taken ? value : QSize(640, 480));
}

void tst_SimulatedBounds::fieldOfView_data()
{
    QTest::addColumn<qreal>("value");
    QTest::addColumn<bool>("taken");
    // Zero is a value of its own here, not an error, and equals the default.
    QTest::newRow("none") << 0.0 << true;
    QTest::newRow("a phone's") << 62.0 << true;
    // nextafter() gives the largest number below the bound. With the next row it shows that the
    // range is open at the top: everything up to the bound, but not the bound.
    QTest::newRow("just below the widest") << std::nextafter(SimulatedDevice::WidestFieldOfView, 0.0) << true;
    QTest::newRow("the widest is not reached") << SimulatedDevice::WidestFieldOfView << false;
    QTest::newRow("negative") << -1.0 << false;
    QTest::newRow("not a number") << qQNaN() << false;
}

void tst_SimulatedBounds::fieldOfView()
{
    QFETCH(qreal, value);
    QFETCH(bool, taken);
    SimulatedDevice *device = SimulatedDevice::instance();
    QCOMPARE(device->setFieldOfView(value), taken);
    // A refused value and the row with 0 both read back as 0, so only the returned bool tells them
    // apart.
    QCOMPARE(device->fieldOfView(), taken ? value : 0.0);
}

void tst_SimulatedBounds::heading()
{
    SimulatedDevice *device = SimulatedDevice::instance();
    // A finite heading is wrapped into one turn instead of being refused: 370 - 360 = 10.
    QVERIFY(device->setHeading(370));
    QCOMPARE(device->heading(), 10.0);
    // NaN and infinity have no place on the circle, so they are refused and the heading of 10
    // stays.
    QVERIFY(!device->setHeading(qQNaN()));
    QVERIFY(!device->setHeading(-qInf()));
    QCOMPARE(device->heading(), 10.0);
}

void tst_SimulatedBounds::pitch_data()
{
    QTest::addColumn<qreal>("value");
    QTest::addColumn<bool>("taken");
    QTest::newRow("level") << 0.0 << true;
    // Straight up and straight down are both excluded, so the nearest numbers inside are taken and
    // the bounds themselves are not.
    QTest::newRow("just below straight up") << std::nextafter(SimulatedDevice::SteepestPitch, 0.0) << true;
    QTest::newRow("just above straight down") << -std::nextafter(SimulatedDevice::SteepestPitch, 0.0) << true;
    QTest::newRow("straight up is not reached") << SimulatedDevice::SteepestPitch << false;
    QTest::newRow("straight down is not reached") << -SimulatedDevice::SteepestPitch << false;
    QTest::newRow("not a number") << qQNaN() << false;
    QTest::newRow("infinite") << qInf() << false;
}

void tst_SimulatedBounds::pitch()
{
    QFETCH(qreal, value);
    QFETCH(bool, taken);
    SimulatedDevice *device = SimulatedDevice::instance();
    // Starting from 20 shows that a refused value keeps the earlier pitch; a setter that fell back
    // to another value would fail.
    QVERIFY(device->setPitch(20));
    QCOMPARE(device->setPitch(value), taken);
    // Single precision gravity.
    QVERIFY2(qAbs(device->pitch() - (taken ? value : 20.0)) < 1e-3, qPrintable(QString::number(device->pitch())));
}

void tst_SimulatedBounds::roll_data()
{
    QTest::addColumn<qreal>("value");
    QTest::addColumn<bool>("taken");
    QTest::newRow("level") << 0.0 << true;
    // Unlike the pitch, the roll may reach its bound on either side.
    QTest::newRow("upside down, clockwise") << SimulatedDevice::LargestRoll << true;
    QTest::newRow("upside down, anticlockwise") << -SimulatedDevice::LargestRoll << true;
    QTest::newRow("past upside down") << SimulatedDevice::LargestRoll + 1 << false;
    QTest::newRow("not a number") << qQNaN() << false;
    QTest::newRow("infinite") << -qInf() << false;
}

void tst_SimulatedBounds::roll()
{
    QFETCH(qreal, value);
    QFETCH(bool, taken);
    SimulatedDevice *device = SimulatedDevice::instance();
    QVERIFY(device->setRoll(20));
    QCOMPARE(device->setRoll(value), taken);
    const qreal expected = taken ? value : 20.0;
    // Upside down can be read back with either sign. A roll set to 180 and read as -180 differs by
    // -360, and the remainder by 360 turns that into 0. A plain difference would fail.
    QVERIFY2(qAbs(std::remainder(device->roll() - expected, 360.0)) < 1e-3, qPrintable(QString::number(device->roll())));
}

void tst_SimulatedBounds::headingNoise_data()
{
    QTest::addColumn<qreal>("value");
    QTest::addColumn<bool>("taken");
    QTest::newRow("none") << 0.0 << true;
    // The range includes both ends, from no noise to the largest.
    QTest::newRow("largest") << SimulatedDevice::LargestHeadingNoise << true;
    QTest::newRow("too large") << SimulatedDevice::LargestHeadingNoise + 1 << false;
    QTest::newRow("negative") << -1.0 << false;
    QTest::newRow("not a number") << qQNaN() << false;
    QTest::newRow("infinite") << qInf() << false;
}

void tst_SimulatedBounds::headingNoise()
{
    QFETCH(qreal, value);
    QFETCH(bool, taken);
    SimulatedDevice *device = SimulatedDevice::instance();
    // A noise of 5 is set first, so that keeping it can be told from falling back to none.
    QVERIFY(device->setHeadingNoise(5));
    QCOMPARE(device->setHeadingNoise(value), taken);
    QCOMPARE(device->headingNoise(), taken ? value : 5.0);
}

void tst_SimulatedBounds::seedRepeatsTheNoise()
{
    SimulatedDevice *device = SimulatedDevice::instance();
    QVERIFY(device->setHeading(100));
    // With this noise the readings below must stay within 60 degrees of the heading, six times the
    // noise, so between 40 and 160.
    QVERIFY(device->setHeadingNoise(10));
    // Seeding comes before the draws, so each call starts its sequence at the beginning. Five
    // draws make it very unlikely that two different seeds agree by chance.
    const auto draws = [device](quint32 seed) {
        device->setSeed(seed);
        QList<qreal> headings;
        for (int i = 0; i < 5; ++i)
            headings << device->noisyHeading();
        return headings;
    };
    const QList<qreal> first = draws(7);
    // The second run with seed 7 follows other draws, so equality shows that setSeed() restarts
    // the sequence completely.
    QCOMPARE(draws(7), first);
    QVERIFY(draws(8) != first);
    // Noise of 10 degrees about the heading, not a heading of its own.
    for (qreal heading : first)
        QVERIFY2(qAbs(std::remainder(heading - 100, 360.0)) < 60, qPrintable(QString::number(heading)));
}

// The settings of the position's noise and of the compass's declination, by name.
struct RealSetting {
    // Setter and getter are pointers to members, called on the device with ->*, so one test
    // function serves several properties.
    bool (SimulatedDevice::*set)(qreal);
    qreal (SimulatedDevice::*get)() const;
    // What the getter must return after a refused value.
    qreal defaultValue;
};

void tst_SimulatedBounds::positionAndDeclination_data()
{
    // The name is the key of the table in positionAndDeclination(), so a new setting needs an
    // entry there as well.
    QTest::addColumn<QString>("setting");
    QTest::addColumn<qreal>("value");
    QTest::addColumn<bool>("taken");
    QTest::newRow("no position noise") << "positionNoise" << 0.0 << true;
    QTest::newRow("most position noise") << "positionNoise" << SimulatedDevice::LargestPositionNoise << true;
    QTest::newRow("too much position noise") << "positionNoise" << SimulatedDevice::LargestPositionNoise + 1 << false;
    QTest::newRow("negative position noise") << "positionNoise" << -1.0 << false;
    QTest::newRow("position noise not a number") << "positionNoise" << qQNaN() << false;
    // The share is a fraction from 0 to 1, and 1 itself is allowed.
    QTest::newRow("every fix an outlier") << "outlierShare" << 1.0 << true;
    QTest::newRow("outlier share above 1") << "outlierShare" << 1.5 << false;
    QTest::newRow("outlier share below 0") << "outlierShare" << -0.1 << false;
    QTest::newRow("outlier share not a number") << "outlierShare" << qQNaN() << false;
    QTest::newRow("farthest outlier") << "outlierDistance" << SimulatedDevice::FarthestOutlier << true;
    QTest::newRow("outlier too far") << "outlierDistance" << SimulatedDevice::FarthestOutlier + 1 << false;
    // A distance of 0 is refused, although a position noise of 0 is allowed.
    QTest::newRow("outlier at no distance") << "outlierDistance" << 0.0 << false;
    QTest::newRow("outlier distance infinite") << "outlierDistance" << qInf() << false;
    // West is negative, and the limit itself is allowed.
    QTest::newRow("declination west") << "declination" << -SimulatedDevice::LargestDeclination << true;
    QTest::newRow("declination too far east") << "declination" << SimulatedDevice::LargestDeclination + 1 << false;
    QTest::newRow("declination infinite") << "declination" << qInf() << false;
}

void tst_SimulatedBounds::positionAndDeclination()
{
    QFETCH(QString, setting);
    QFETCH(qreal, value);
    QFETCH(bool, taken);
    const QHash<QString, RealSetting> settings = {
        {QStringLiteral("positionNoise"), {&SimulatedDevice::setPositionNoise, &SimulatedDevice::positionNoise, 0}},
        {QStringLiteral("outlierShare"), {&SimulatedDevice::setOutlierShare, &SimulatedDevice::outlierShare, 0}},
        {QStringLiteral("outlierDistance"),
         {&SimulatedDevice::setOutlierDistance, &SimulatedDevice::outlierDistance, 80}},
        // Set to 0 first, as the model's declination depends on the date.
        {QStringLiteral("declination"), {&SimulatedDevice::setDeclination, &SimulatedDevice::declination, 0}},
    };
    // A name missing from the table would give a RealSetting with null pointers, which must not be
    // called.
    const RealSetting s = settings.value(setting);
    SimulatedDevice *device = SimulatedDevice::instance();
    // The other settings are compared with their values after reset(), so they need no such step.
    if (setting == QLatin1String("declination"))
        QVERIFY(device->setDeclination(0));
    QCOMPARE((device->*s.set)(value), taken);
    QCOMPARE((device->*s.get)(), taken ? value : s.defaultValue);
}

void tst_SimulatedBounds::frameLayout_data()
{
    QTest::addColumn<QByteArray>("format");
    QTest::addColumn<QByteArray>("padding");
    QTest::addColumn<QByteArray>("takenFormat");
    QTest::addColumn<int>("takenPadding");
    // A null QByteArray stands for a variable that is not set, which must give the defaults
    // without a warning.
    QTest::newRow("unset") << QByteArray() << QByteArray() << QByteArray() << 0;
    QTest::newRow("NV12, 64 bytes") << QByteArray("NV12") << QByteArray("64") << QByteArray("NV12") << 64;
    // 256 is the largest padding taken; 260, the next multiple of 4, is refused further down.
    QTest::newRow("largest padding") << QByteArray("RGB") << QByteArray("256") << QByteArray("RGB") << 256;
    QTest::newRow("unknown format") << QByteArray("MJPG") << QByteArray("0") << QByteArray() << 0;
    // Format names are matched with regard to case.
    QTest::newRow("format named in lower case") << QByteArray("nv12") << QByteArray() << QByteArray() << 0;
    // The two variables are judged apart: 6 is no multiple of 4 and falls back to 0, while I420 is
    // still taken.
    QTest::newRow("padding not a multiple of 4") << QByteArray("I420") << QByteArray("6") << QByteArray("I420") << 0;
    QTest::newRow("padding too large") << QByteArray("I420") << QByteArray("260") << QByteArray("I420") << 0;
    QTest::newRow("negative padding") << QByteArray("YUY2") << QByteArray("-4") << QByteArray("YUY2") << 0;
    QTest::newRow("padding not a number") << QByteArray("YUY2") << QByteArray("wide") << QByteArray("YUY2") << 0;
}

// A value the simulated camera cannot use is ignored with a warning.
void tst_SimulatedBounds::frameLayout()
{
    QFETCH(QByteArray, format);
    QFETCH(QByteArray, padding);
    QFETCH(QByteArray, takenFormat);
    QFETCH(int, takenPadding);
    // The environment belongs to the whole process and reset() is not relied on to clear it, so an
    // unset value has to be removed here. Otherwise a row would see the variable of the row
    // before.
    const auto set = [](const char *name, const QByteArray &value) {
        if (value.isNull())
            qunsetenv(name);
        else
            qputenv(name, value);
    };
    set("SKYGLASS_SIM_FRAME_FORMAT", format);
    set("SKYGLASS_SIM_FRAME_PADDING", padding);
    // A warning is expected only for a format that was set and then not taken.
    if (!format.isNull() && takenFormat.isNull())
        QTest::ignoreMessage(QtWarningMsg, qPrintable("SimulatedDevice: ignoring SKYGLASS_SIM_FRAME_FORMAT = " + format));
    // A padding of "0" is valid yet gives the same 0 as a refused one, so it is left out by name;
    // no warning is due for it.
    if (!padding.isNull() && takenPadding == 0 && padding != "0")
        QTest::ignoreMessage(QtWarningMsg, qPrintable("SimulatedDevice: ignoring SKYGLASS_SIM_FRAME_PADDING = " + padding));
    // Read after the variables are set and the expected warnings are registered, since this call
    // logs them.
    const SimulatedEnvironment::FrameLayout layout = SimulatedEnvironment::frameLayout();
    QCOMPARE(layout.format, takenFormat);
    QCOMPARE(layout.padding, takenPadding);
}

QTEST_MAIN(tst_SimulatedBounds)
#include "tst_simulatedbounds.moc"
