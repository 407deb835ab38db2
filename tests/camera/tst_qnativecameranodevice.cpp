#include <qnativecamera.h>

#include <QtTest>

// A device without cameras: no media service plugin is found at all, so
// QCamera has no backend and nothing is listed.
class TestQNativeCameraNoDevice : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void startWithoutCameras_data();
    void startWithoutCameras();

private:
    QTemporaryDir noPlugins;
};

void TestQNativeCameraNoDevice::initTestCase()
{
    // Multimedia looks for its plugins on first use, so this keeps out
    // the simulated camera and Qt's own backends alike.
    QVERIFY(noPlugins.isValid());
    QCoreApplication::setLibraryPaths({noPlugins.path()});
    QCOMPARE(QNativeCamera().availableDevices(), QStringList());
}

void TestQNativeCameraNoDevice::startWithoutCameras_data()
{
    QTest::addColumn<QString>("device");
    QTest::newRow("empty name") << QString();
    QTest::newRow("some name") << QStringLiteral("back");
}

void TestQNativeCameraNoDevice::startWithoutCameras()
{
    QFETCH(QString, device);
    QNativeCamera item;
    QSignalSpy errors(&item, &QNativeCamera::errorOccurred);
    item.start(device);
    // No name is listed: nothing is opened.
    QCOMPARE(errors.count(), 1);
    QCOMPARE(item.frontCamera(), false);
    QCOMPARE(item.currentDevice(), QString());
    QCOMPARE(item.cameraState(), QNativeCamera::UnloadedState);
    item.captureImage();
    item.setExposureCompensation(1);
    item.stop();
}

QTEST_MAIN(TestQNativeCameraNoDevice)
#include "tst_qnativecameranodevice.moc"
