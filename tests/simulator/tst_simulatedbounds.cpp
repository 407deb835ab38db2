// Each setter of the simulated device takes what its published bounds allow,
// says whether it did, and keeps its value otherwise.
#include <simulateddevice.h>
#include <simulatedenvironment.h>

#include <QtMath>
#include <QtTest>

class tst_SimulatedBounds : public QObject
{
    Q_OBJECT

private Q_SLOTS:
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
    void frameLayout_data();
    void frameLayout();
};

void tst_SimulatedBounds::sweep_data()
{
    QTest::addColumn<qreal>("value");
    QTest::addColumn<bool>("taken");
    QTest::newRow("fastest clockwise") << SimulatedDevice::FastestSweep << true;
    QTest::newRow("fastest anticlockwise") << -SimulatedDevice::FastestSweep << true;
    QTest::newRow("too fast") << SimulatedDevice::FastestSweep + 1 << false;
    QTest::newRow("not a number") << qQNaN() << false;
    QTest::newRow("infinite") << qInf() << false;
}

void tst_SimulatedBounds::sweep()
{
    QFETCH(qreal, value);
    QFETCH(bool, taken);
    SimulatedDevice *device = SimulatedDevice::instance();
    QCOMPARE(device->setHeadingSweep(value), taken);
    QCOMPARE(device->headingSweep(), taken ? value : 0.0);
    QCOMPARE(SimulatedDevice::isHeadingSweep(value), taken);
}

void tst_SimulatedBounds::frameRate_data()
{
    QTest::addColumn<int>("value");
    QTest::addColumn<bool>("taken");
    QTest::newRow("one") << 1 << true;
    QTest::newRow("fastest") << SimulatedDevice::FastestFrameRate << true;
    QTest::newRow("zero") << 0 << false;
    QTest::newRow("too fast") << SimulatedDevice::FastestFrameRate + 1 << false;
}

void tst_SimulatedBounds::frameRate()
{
    QFETCH(int, value);
    QFETCH(bool, taken);
    SimulatedDevice *device = SimulatedDevice::instance();
    QCOMPARE(device->setFrameRate(value), taken);
    QCOMPARE(device->frameRate(), taken ? value : 30);
}

void tst_SimulatedBounds::frameSize_data()
{
    QTest::addColumn<QSize>("value");
    QTest::addColumn<bool>("taken");
    const int largest = SimulatedDevice::LargestFrameSide;
    QTest::newRow("largest") << QSize(largest, largest) << true;
    QTest::newRow("one pixel") << QSize(1, 1) << true;
    QTest::newRow("the same again") << QSize(640, 480) << true;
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
    QTest::newRow("none") << 0.0 << true;
    QTest::newRow("a phone's") << 62.0 << true;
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
    QCOMPARE(device->fieldOfView(), taken ? value : 0.0);
}

void tst_SimulatedBounds::heading()
{
    SimulatedDevice *device = SimulatedDevice::instance();
    QVERIFY(device->setHeading(370));
    QCOMPARE(device->heading(), 10.0);
    QVERIFY(!device->setHeading(qQNaN()));
    QVERIFY(!device->setHeading(-qInf()));
    QCOMPARE(device->heading(), 10.0);
}

void tst_SimulatedBounds::frameLayout_data()
{
    QTest::addColumn<QByteArray>("format");
    QTest::addColumn<QByteArray>("padding");
    QTest::addColumn<QByteArray>("takenFormat");
    QTest::addColumn<int>("takenPadding");
    QTest::newRow("unset") << QByteArray() << QByteArray() << QByteArray() << 0;
    QTest::newRow("NV12, 64 bytes") << QByteArray("NV12") << QByteArray("64") << QByteArray("NV12") << 64;
    QTest::newRow("largest padding") << QByteArray("RGB") << QByteArray("256") << QByteArray("RGB") << 256;
    QTest::newRow("unknown format") << QByteArray("MJPG") << QByteArray("0") << QByteArray() << 0;
    QTest::newRow("format named in lower case") << QByteArray("nv12") << QByteArray() << QByteArray() << 0;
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
    const auto set = [](const char *name, const QByteArray &value) {
        if (value.isNull())
            qunsetenv(name);
        else
            qputenv(name, value);
    };
    set("SKYGLASS_SIM_FRAME_FORMAT", format);
    set("SKYGLASS_SIM_FRAME_PADDING", padding);
    if (!format.isNull() && takenFormat.isNull())
        QTest::ignoreMessage(QtWarningMsg, qPrintable("SimulatedDevice: ignoring SKYGLASS_SIM_FRAME_FORMAT = " + format));
    if (!padding.isNull() && takenPadding == 0 && padding != "0")
        QTest::ignoreMessage(QtWarningMsg, qPrintable("SimulatedDevice: ignoring SKYGLASS_SIM_FRAME_PADDING = " + padding));
    const SimulatedEnvironment::FrameLayout layout = SimulatedEnvironment::frameLayout();
    QCOMPARE(layout.format, takenFormat);
    QCOMPARE(layout.padding, takenPadding);
}

QTEST_MAIN(tst_SimulatedBounds)
#include "tst_simulatedbounds.moc"
