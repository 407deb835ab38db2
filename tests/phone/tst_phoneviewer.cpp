// The viewer on a phone's own backends: --no-simulate with the phone's
// services on the bus, and the simulator's plugins on QT_PLUGIN_PATH, which
// the viewer must not load.
#include "phonestack.h"

#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

namespace {

// What Qt names as the default accelerometer. Qt 5 has none without linuxsys's
// file; Qt 6 always registers its dummy (which the library counts as none),
// and offers the sensor proxy's accelerometer only as an orientation sensor.
#if QT_VERSION >= QT_VERSION_CHECK(6, 0, 0)
const char Accelerometer[] = "dummy.accelerometer";
#else
const char Accelerometer[] = "none";
#endif

} // namespace

class TestPhoneViewer : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void runsOnThePhoneBackends();

private:
    PhoneStack phone;
};

void TestPhoneViewer::initTestCase()
{
    const QString unavailable = phone.unavailable();
    if (!unavailable.isEmpty())
        QSKIP(qPrintable("no private D-Bus for the phone stack: " + unavailable));
    QVERIFY(phone.join());
}

void TestPhoneViewer::runsOnThePhoneBackends()
{
    QVERIFY(phone.setHeading(350));
    QVERIFY(phone.setPosition(QGeoCoordinate(48.8421, 2.3219)));
    QTemporaryDir home;
    QVERIFY(home.isValid());
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("HOME"), home.path());
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), home.filePath(QStringLiteral(".config")));
    environment.insert(QStringLiteral("QT_PLUGIN_PATH"), QStringLiteral(SIMULATOR_PLUGINS));
    QProcess viewer;
    viewer.setProcessEnvironment(environment);
    viewer.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    viewer.start(QStringLiteral(VIEWER), { QStringLiteral("--no-simulate"), QStringLiteral("--quit-after"),
                                           QStringLiteral("3") });
    QVERIFY(viewer.waitForFinished(120000));
    const QString output = QString::fromLocal8Bit(viewer.readAllStandardOutput());
    QCOMPARE(viewer.exitStatus(), QProcess::NormalExit);
    QCOMPARE(viewer.exitCode(), 0);
    // Whatever camera the machine has, if any.
    QVERIFY2(output.contains(QStringLiteral(", compass iio-sensor-proxy.compass, accelerometer %1, position geoclue2\n")
                                 .arg(QLatin1String(Accelerometer))),
             qPrintable(output));
}

QTEST_GUILESS_MAIN(TestPhoneViewer)
#include "tst_phoneviewer.moc"
