#include "qmlwarnings.h"

#include <QQmlContext>
#include <QQmlEngine>
#include <QTextStream>
#include <QtQuickTest>

class Setup : public QObject
{
    Q_OBJECT

public Q_SLOTS:
    void qmlEngineAvailable(QQmlEngine *engine)
    {
        engine->rootContext()->setContextProperty(QStringLiteral("qmlWarnings"), &warnings);
        // The simulated cameras as QNativeCamera lists them: Qt 6 names a camera by its description.
#if QT_VERSION >= QT_VERSION_CHECK(6, 0, 0)
        const QStringList cameras{QStringLiteral("Simulated back camera"), QStringLiteral("Simulated front camera")};
#else
        const QStringList cameras{QStringLiteral("sim-back"), QStringLiteral("sim-front")};
#endif
        engine->rootContext()->setContextProperty(QStringLiteral("simulatedCameras"), cameras);
        warnings.watch();
    }

public:
    QmlWarnings warnings;
};

int main(int argc, char **argv)
{
    Setup setup;
    const int failures = quick_test_main_with_setup(argc, argv, "skyglass", QUICK_TEST_SOURCE_DIR, &setup);
    // Warnings written after the last test case, as its documents are destroyed.
    const QStringList late = setup.warnings.unreported();
    for (const QString &warning : late)
        QTextStream(stderr) << "FAIL!  : a warning after the tests: " << warning << '\n';
    return failures + late.size();
}

#include "tst_qml.moc"
