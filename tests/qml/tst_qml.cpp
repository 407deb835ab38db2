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
