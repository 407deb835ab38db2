#include <skyglasscamera.h>

#include <QFile>
#include <QQmlApplicationEngine>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

// The QML example of README's "Using it", as it stands, on the simulated
// device with the variables README gives (set by CTest).
class TestReadmeExample : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void drawsBothPins();
};

void TestReadmeExample::drawsBothPins()
{
    QFile readme(QStringLiteral(README));
    QVERIFY(readme.open(QIODevice::ReadOnly | QIODevice::Text));
    const QString text = QString::fromUtf8(readme.readAll());
    const QRegularExpressionMatch example
        = QRegularExpression(QStringLiteral("## Using it\\n.*?```qml\\n(.*?)```"),
                             QRegularExpression::DotMatchesEverythingOption)
              .match(text);
    QVERIFY(example.hasMatch());

    QTemporaryDir dir;
    QFile document(dir.filePath(QStringLiteral("main.qml")));
    QVERIFY(document.open(QIODevice::WriteOnly));
    document.write(example.captured(1).toUtf8());
    document.close();

    QQmlApplicationEngine engine;
    QList<QQmlError> warnings;
    connect(&engine, &QQmlEngine::warnings, this, [&](const QList<QQmlError> &errors) { warnings << errors; });
    engine.load(QUrl::fromLocalFile(document.fileName()));
    QCOMPARE(engine.rootObjects().size(), 1);
    auto *camera = engine.rootObjects().first()->findChild<SkyglassCamera *>();
    QVERIFY(camera);

    QTRY_COMPARE_WITH_TIMEOUT(camera->pinsDrawn(), 2, 10000);
    // What README says the example then shows.
    QObject *label = nullptr;
    for (QObject *child : camera->findChildren<QObject *>()) {
        if (child->metaObject()->indexOfProperty("text") >= 0)
            label = child;
    }
    QVERIFY(label);
    QTRY_COMPARE(label->property("text").toString(), QStringLiteral("heading 0, 2 of 2 pins in view"));
    QTRY_COMPARE_WITH_TIMEOUT(camera->cameraState(), QNativeCamera::ActiveState, 10000);
    QCOMPARE(camera->currentDevice(), QStringLiteral("sim-back"));
    QVERIFY2(warnings.isEmpty(), qPrintable(warnings.value(0).toString()));
}

QTEST_MAIN(TestReadmeExample)
#include "tst_readmeexample.moc"
