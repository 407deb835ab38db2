#include <qnativecamera.h>

#include <QtTest>

// A device without cameras: on Qt 5 no media service plugin is found at
// all, so QCamera has no backend and nothing is listed.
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
    QVERIFY(noPlugins.isValid());
#if QT_VERSION < QT_VERSION_CHECK(6, 0, 0)
    // Multimedia looks for its plugins on first use, so this keeps out
    // the simulated camera and Qt's own backends alike.
    QCoreApplication::setLibraryPaths({noPlugins.path()});
#endif
    // Qt 6 aborts without a multimedia backend: there GStreamer's or
    // FFmpeg's (QT_MEDIA_BACKEND) serves, which finds no camera on a machine
    // without one (the simulated cameras are not on GST_PLUGIN_PATH here).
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
