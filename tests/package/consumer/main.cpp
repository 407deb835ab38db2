// Links the installed library and imports the installed QML module.
#include <skyglasscamera.h>
#include <skyglasscameraitem.h>
#include <skyglasscameramodel.h>

#include <QGuiApplication>
#include <QQmlComponent>
#include <QQmlEngine>

#include <cstdio>

// Exits with 0 when both ways into the library work, pins made from C++ and a camera made from
// QML, and otherwise with 1 and a message.
int main(int argc, char *argv[])
{
    QGuiApplication app(argc, argv);

    SkyglassCameraModel model;
    model.append({{QStringLiteral("message"), QStringLiteral("Tower")}, {QStringLiteral("latitude"), 90}});
    // z is not among the values passed in, so this runs the library's own code.
    if (model.rowCount() != 1 || qAbs(model.at(0)->z() - 6371) > 0.01f) {
        std::fprintf(stderr, "the library's pin classes do not work\n");
        return 1;
    }

    QQmlEngine engine;
    QQmlComponent component(&engine);
    component.setData("import Skyglass 1.0\nSkyglassCamera { model: SkyglassCameraModel {} }", QUrl());
    QScopedPointer<QObject> object(component.create());
    // If the import fails create() returns null, the cast passes that on, and the test below stops
    // before getModel().
    const auto *camera = qobject_cast<SkyglassCamera *>(object.data());
    if (!camera || !camera->getModel()) {
        std::fprintf(stderr, "%s\n", qPrintable(component.errorString()));
        return 1;
    }
    std::puts("consumer: linked the library and imported Skyglass 1.0");
    return 0;
}
