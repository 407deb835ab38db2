#include <skyglasscamera.h>

#include <skyglasscameraitem.h>

#include <QFile>
#include <QQmlApplicationEngine>
#include <QQuickWindow>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>

// The QML example of README's "Using it" as it stands, with the GeoJSON file
// beside it, on the simulated device with the variables README sets.
class TestReadmeExample : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void drawsBothPinsAndShowsATappedOne();

private:
    // The first block of `language` after "## Using it".
    static QString block(const QString &readme, const QString &language);
};

QString TestReadmeExample::block(const QString &readme, const QString &language)
{
    const QRegularExpression pattern(QStringLiteral("## Using it\\n.*?```%1\\n(.*?)```").arg(language),
                                     QRegularExpression::DotMatchesEverythingOption);
    return pattern.match(readme).captured(1);
}

void TestReadmeExample::drawsBothPinsAndShowsATappedOne()
{
    QFile readme(QStringLiteral(README));
    QVERIFY(readme.open(QIODevice::ReadOnly | QIODevice::Text));
    const QString text = QString::fromUtf8(readme.readAll());
    const QString qml = block(text, QStringLiteral("qml"));
    const QString geoJson = block(text, QStringLiteral("json"));
    QVERIFY(!qml.isEmpty() && !geoJson.isEmpty());
    const QStringList variables = QRegularExpression(QStringLiteral("^export (SKYGLASS_SIM_\\S+(?: SKYGLASS_SIM_\\S+)*)"),
                                                     QRegularExpression::MultilineOption)
                                      .match(block(text, QStringLiteral("sh")))
                                      .captured(1)
                                      .split(QLatin1Char(' '));
    QVERIFY(variables.size() >= 3);
    for (const QString &variable : variables) {
        const int equals = variable.indexOf(QLatin1Char('='));
        QVERIFY(equals > 0);
        qputenv(variable.left(equals).toLatin1().constData(), variable.mid(equals + 1).toLatin1());
    }

    QTemporaryDir dir;
    for (const auto &file : { qMakePair(QStringLiteral("main.qml"), qml),
                              qMakePair(QStringLiteral("landmarks.geojson"), geoJson) }) {
        QFile document(dir.filePath(file.first));
        QVERIFY(document.open(QIODevice::WriteOnly));
        document.write(file.second.toUtf8());
    }

    QQmlApplicationEngine engine;
    QList<QQmlError> warnings;
    connect(&engine, &QQmlEngine::warnings, this, [&](const QList<QQmlError> &errors) { warnings << errors; });
    engine.load(QUrl::fromLocalFile(dir.filePath(QStringLiteral("main.qml"))));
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

    // A tap on a box shows the pin's message.
    QPoint onABox;
    for (int y = 0; y < camera->height() && onABox.isNull(); y += 10) {
        for (int x = 5; x < camera->width() && onABox.isNull(); x += 10) {
            if (camera->pinAt(x, y))
                onABox = QPoint(x, y);
        }
    }
    QVERIFY(!onABox.isNull());
    const QString message = camera->pinAt(onABox.x(), onABox.y())->message();
    QTest::mouseClick(camera->window(), Qt::LeftButton, Qt::NoModifier, camera->mapToScene(onABox).toPoint());
    const auto shows = [camera](const QString &text) {
        const QList<QObject *> children = camera->findChildren<QObject *>();
        return std::any_of(children.cbegin(), children.cend(),
                           [&text](QObject *child) { return child->property("text").toString() == text; });
    };
    QTRY_VERIFY(shows(message));
    QVERIFY2(warnings.isEmpty(), qPrintable(warnings.value(0).toString()));
}

QTEST_MAIN(TestReadmeExample)
#include "tst_readmeexample.moc"
