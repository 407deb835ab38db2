/*
 * Runs the application's main.qml on the simulated device and turns it round, so that the landmark
 * ahead leaves the view.
 */
#include <simulateddevice.h>

#include <QQmlApplicationEngine>
#include <QtTest>

class TestApp : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void landmarkInViewWhenFacingIt()
    {
        SimulatedDevice *device = SimulatedDevice::instance();
        device->setPosition({ 48.825, 2.315 }); // south of the tower
        device->setHeading(0);
        QQmlApplicationEngine engine(QUrl("qrc:/main.qml"));
        // Found by objectName, so the item in main.qml must keep the name "camera".
        QObject *camera = engine.rootObjects().value(0)->findChild<QObject *>("camera");
        QTRY_COMPARE(camera->property("pinsDrawn").toInt(), 1);
        device->setHeading(180);
        QTRY_COMPARE(camera->property("pinsDrawn").toInt(), 0);
    }
};

QTEST_MAIN(TestApp)
#include "tst_app.moc"
