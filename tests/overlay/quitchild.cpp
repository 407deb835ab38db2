// An application that quits while pictures are on their way, as hosts do:
//   quitchild view FOLDER        a QQuickView on the stack (as qmlscene)
//   quitchild engine-child FOLDER  a QML engine that is the application's child
//   quitchild destroyed FOLDER   three pictures asked for in C++, the item
//                                destroyed, then quit on the next pass
//   quitchild destroyed-unquit FOLDER  the same, but the application object
//                                goes without its event loop having run
//   quitchild stalled FOLDER     one picture asked for from a stalled camera
// The documents ask for one picture once the camera is ready and quit at
// once. Prints "asked ID" for each picture asked for (-1: refused), and
// "saved NAME" and "failed REASON" for each report it sees.

#include <simulateddevice.h>
#include <skyglasscamera.h>

#include <QEventLoop>
#include <QGuiApplication>
#include <QQmlApplicationEngine>
#include <QQmlComponent>
#include <QQmlContext>
#include <QQuickView>
#include <QTimer>

#include <cstdio>
#include <utility>

namespace {

const char Document[] = R"(
import QtQuick 2.15
import Skyglass 1.0

SkyglassCamera {
    property bool asked: false
    width: 640; height: 480
    picturesFolder: folder
    Component.onCompleted: start(availableDevices[0])
    onReadyForCaptureChanged: {
        if (!readyForCapture || asked)
            return
        asked = true
        console.log("asked " + captureImage())
        Qt.quit()
    }
}
)";

void print(const char *what, const QString &detail)
{
    std::printf("%s %s\n", what, qPrintable(detail));
    std::fflush(stdout);
}

void followReports(SkyglassCamera *camera)
{
    QObject::connect(camera, &QNativeCamera::imageSaved, [](const QString &name) { print("saved", name); });
    QObject::connect(camera, &SkyglassCamera::captureFailed, [](const QString &why) { print("failed", why); });
}

// Created by `engine`, or null with the document's errors printed.
SkyglassCamera *createCamera(QQmlEngine *engine, const QString &folder)
{
    QObject::connect(engine, &QQmlEngine::quit, QCoreApplication::instance(), &QCoreApplication::quit);
    engine->rootContext()->setContextProperty(QStringLiteral("folder"), folder);
    QQmlComponent component(engine);
    component.setData(Document, QUrl());
    auto *camera = qobject_cast<SkyglassCamera *>(component.create());
    if (!camera) {
        print("error", component.errorString());
        return nullptr;
    }
    followReports(camera);
    return camera;
}

int inView(QGuiApplication &app, const QString &folder)
{
    QQuickView view;
    SkyglassCamera *camera = createCamera(view.engine(), folder);
    if (!camera)
        return 2;
    camera->setParent(view.contentItem());
    camera->setParentItem(view.contentItem());
    view.resize(640, 480);
    view.show();
    return app.exec();
}

int inEngineOfTheApplication(QGuiApplication &app, const QString &folder)
{
    // Outlives exec(): the application object deletes it with its children.
    auto *engine = new QQmlApplicationEngine(&app);
    SkyglassCamera *camera = createCamera(engine, folder);
    if (!camera)
        return 2;
    camera->setParent(engine);
    return app.exec();
}

// Three pictures asked for, the item destroyed, and on the next pass the
// application quits, or (`quits` false) a loop of its own ends and the
// application object goes without having quit.
int destroyedThenEnded(QGuiApplication &app, const QString &folder, bool quits)
{
    QEventLoop loop;
    const auto end = [&loop, quits] {
        if (quits)
            QCoreApplication::quit();
        else
            loop.quit();
    };
    auto *camera = new SkyglassCamera;
    camera->setSize(QSizeF(640, 480));
    camera->setPicturesFolder(folder);
    QObject::connect(camera, &QNativeCamera::readyForCaptureChanged, camera, [camera, &app, end] {
        if (!camera->isReadyForCapture())
            return;
        // From the event loop, not from inside the camera's own signal.
        QTimer::singleShot(0, camera, [camera, &app, end] {
            for (int i = 0; i < 3; ++i)
                print("asked", QString::number(camera->captureImage()));
            delete camera;
            QTimer::singleShot(0, &app, end);
        });
    });
    camera->start(camera->availableDevices().value(0));
    return quits ? app.exec() : loop.exec();
}

// One picture asked for from a camera whose stream stalled before its first
// frame (on Qt 6 it never arrives), and quit on the next pass.
int stalledThenQuit(QGuiApplication &app, const QString &folder)
{
    SkyglassCamera camera;
    camera.setSize(QSizeF(640, 480));
    camera.setPicturesFolder(folder);
    followReports(&camera);
    bool asked = false;
    QObject::connect(&camera, &QNativeCamera::readyForCaptureChanged, &camera, [&camera, &app, &asked] {
        if (!camera.isReadyForCapture() || std::exchange(asked, true))
            return;
        QTimer::singleShot(0, &camera, [&camera, &app] {
            print("asked", QString::number(camera.captureImage()));
            QTimer::singleShot(0, &app, &QCoreApplication::quit);
        });
    });
    SimulatedDevice::instance()->setCameraStalled(true);
    camera.start(camera.availableDevices().value(0));
    return app.exec();
}

} // namespace

int main(int argc, char *argv[])
{
    QGuiApplication app(argc, argv);
    const QStringList arguments = app.arguments();
    if (arguments.size() != 3)
        return 2;
    const QString &scenario = arguments.at(1);
    const QString &folder = arguments.at(2);
    if (scenario == QLatin1String("view"))
        return inView(app, folder);
    if (scenario == QLatin1String("engine-child"))
        return inEngineOfTheApplication(app, folder);
    if (scenario == QLatin1String("destroyed"))
        return destroyedThenEnded(app, folder, true);
    if (scenario == QLatin1String("stalled"))
        return stalledThenQuit(app, folder);
    if (scenario == QLatin1String("destroyed-unquit"))
        return destroyedThenEnded(app, folder, false);
    return 2;
}
