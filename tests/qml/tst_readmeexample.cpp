#include <skyglasscamera.h>

#include <skyglasscameraitem.h>
#include <skyglasscameramodel.h>

#include <QFile>
#include <QQmlApplicationEngine>
#include <QQuickWindow>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#if QT_VERSION >= QT_VERSION_CHECK(6, 0, 0)
#include <QVideoSink>
#endif

#include <algorithm>

namespace {

// What the engine writes about the example's own document (a deprecated
// construct, say) goes to the log, not to QQmlEngine::warnings: those lines
// are kept while the handler is installed.
class DocumentLines
{
public:
    // A message handler is a plain function without an object, so the state is static and one
    // instance at a time may exist. Each new one starts with an empty list.
    explicit DocumentLines(const QUrl &document)
    {
        s_document = document.toString();
        s_lines.clear();
        s_passOn = qInstallMessageHandler(&DocumentLines::keep);
    }
    ~DocumentLines() { qInstallMessageHandler(s_passOn); }
    QStringList lines() const { return s_lines; }

private:
    static void keep(QtMsgType type, const QMessageLogContext &context, const QString &message)
    {
        // A line counts when its text holds the document's URL; debug and info lines do not. Every
        // line, kept or not, still goes on to the handler that was installed before.
        if (type != QtDebugMsg && type != QtInfoMsg && message.contains(s_document))
            s_lines << message;
        s_passOn(type, context, message);
    }

    static inline QString s_document;
    static inline QStringList s_lines;
    static inline QtMessageHandler s_passOn = nullptr;
};

} // namespace

// The QML example of README's "Using it" as it stands, with the GeoJSON file
// beside it, on the simulated device with the variables README sets.
class TestReadmeExample : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void drawsBothPinsAndShowsATappedOne();
    void roleTableIsTheModels();

private:
    // The first block of `language` after "## Using it".
    static QString block(const QString &readme, const QString &language);

    QString readme;
};

void TestReadmeExample::initTestCase()
{
    QFile file(QStringLiteral(README));
    QVERIFY(file.open(QIODevice::ReadOnly | QIODevice::Text));
    readme = QString::fromUtf8(file.readAll());
}

QString TestReadmeExample::block(const QString &readme, const QString &language)
{
    // Both `.*?` are lazy and cross line ends, so the match stops at the first fence of that
    // language and at the fence that closes it. The newline after %1 keeps a longer language name
    // from matching. Without a match the result is an empty string.
    const QRegularExpression pattern(QStringLiteral("## Using it\\n.*?```%1\\n(.*?)```").arg(language),
                                     QRegularExpression::DotMatchesEverythingOption);
    return pattern.match(readme).captured(1);
}

void TestReadmeExample::drawsBothPinsAndShowsATappedOne()
{
    const QString &text = readme;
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

    const QUrl document = QUrl::fromLocalFile(dir.filePath(QStringLiteral("main.qml")));
    const DocumentLines documentLines(document);
    QQmlApplicationEngine engine;
    QList<QQmlError> warnings;
    connect(&engine, &QQmlEngine::warnings, this, [&](const QList<QQmlError> &errors) { warnings << errors; });
    engine.load(document);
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
    // The first camera listed, the simulated back one: Qt 5 names it by its
    // device name, Qt 6 by its description.
#if QT_VERSION >= QT_VERSION_CHECK(6, 0, 0)
    const QString backCamera = QStringLiteral("Simulated back camera");
#else
    const QString backCamera = QStringLiteral("sim-back");
#endif
    QCOMPARE(camera->availableDevices().value(0), backCamera);
    QCOMPARE(camera->currentDevice(), backCamera);
#if QT_VERSION >= QT_VERSION_CHECK(6, 0, 0)
    // The capture resolution is the frames' size on Qt 6: the example's
    // frames fill its window 1:1, so no box reaches past the window's edges.
    auto *sink = camera->findChild<QVideoSink *>();
    QVERIFY(sink);
    QTRY_VERIFY_WITH_TIMEOUT(sink->videoFrame().isValid(), 10000);
    // The sink has it first; the item takes it through the event loop.
    QTRY_COMPARE(camera->viewfinderRect().size(), QSizeF(sink->videoFrame().size()));
    QCOMPARE(camera->viewfinderRect(), QRectF(QPointF(0, 0), camera->size()));
#endif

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
    QVERIFY2(documentLines.lines().isEmpty(), qPrintable(documentLines.lines().value(0)));
}

// The table of role numbers for data() and setData(), against the model's own.
void TestReadmeExample::roleTableIsTheModels()
{
    const QRegularExpression row(QStringLiteral("^\\| `(\\w+)` \\| (\\d+) \\|"), QRegularExpression::MultilineOption);
    QHash<int, QByteArray> documented;
    for (auto match = row.globalMatch(readme); match.hasNext();) {
        const QRegularExpressionMatch next = match.next();
        documented.insert(next.captured(2).toInt(), next.captured(1).toUtf8());
    }
    const QHash<int, QByteArray> roles = SkyglassCameraModel().roleNames();
    QCOMPARE(documented, roles);
    QCOMPARE(int(SkyglassCameraItem::MessageRole), 257);
}

QTEST_MAIN(TestReadmeExample)
#include "tst_readmeexample.moc"
