/*
 * Checks which log lines reach the message handler under a given set of category rules. Each data
 * row pairs a rules string with the exact, ordered list of lines it should let through. The test
 * applies the rules, installs a recording handler, provokes five lines in a fixed order and
 * compares. The handler is a plain function pointer, so it collects into a static list, which
 * cleanup() empties along with the rules before the next row.
 */
#include <qnativecamera.h>
#include <skyglasscameramodel.h>

#include <QLoggingCategory>
#include <QTest>

// Run without QT_LOGGING_RULES: the rules each case sets are those an
// application would give there.
class TestLoggingRules : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void cleanup();
    void debugLinesOnlyWhenAsked_data();
    void debugLinesOnlyWhenAsked();

private:
    static void record(QtMsgType type, const QMessageLogContext &context, const QString &message);
    static QStringList lines;
};

QStringList TestLoggingRules::lines;

void TestLoggingRules::record(QtMsgType, const QMessageLogContext &context, const QString &message)
{
    lines << QStringLiteral("%1: %2").arg(QString::fromLatin1(context.category), message);
}

Q_LOGGING_CATEGORY(lcApp, "app")

void TestLoggingRules::cleanup()
{
    QLoggingCategory::setFilterRules({});
    lines.clear();
}

void TestLoggingRules::debugLinesOnlyWhenAsked_data()
{
    QTest::addColumn<QString>("rules");
    QTest::addColumn<QStringList>("expected");

    const QString application = QStringLiteral("default: the application's line");
    // The model is still empty when row 5 is asked for, hence "0 to 0". Rules that concern only
    // debug lines leave this warning in every row.
    const QString warning = QStringLiteral("skyglass.pins: SkyglassCameraModel: insert: row 5 is not within 0 to 0");
    const QString pinsDebug = QStringLiteral("skyglass.pins: list empty");
    const QString cameraDebug = QStringLiteral("skyglass.camera: Setting resolution to  \"640\" x \"480\"");
    const QString applicationCategory = QStringLiteral("app: the application's category");

    QTest::newRow("by default") << QString() << QStringList{application, warning, applicationCategory};
    QTest::newRow("all of the library's")
        << QStringLiteral("skyglass.*.debug=true")
        << QStringList{application, warning, pinsDebug, cameraDebug, applicationCategory};
    QTest::newRow("one category") << QStringLiteral("skyglass.pins.debug=true")
                                  << QStringList{application, warning, pinsDebug, applicationCategory};
}

void TestLoggingRules::debugLinesOnlyWhenAsked()
{
    QFETCH(QString, rules);
    QFETCH(QStringList, expected);

    // Rules in the environment override those of setFilterRules(), so the rows mean nothing unless
    // it is empty.
    QCOMPARE(qgetenv("QT_LOGGING_RULES"), QByteArray());
    QLoggingCategory::setFilterRules(rules);
    QNativeCamera camera;
    SkyglassCameraModel model;

    const QtMessageHandler previous = qInstallMessageHandler(&TestLoggingRules::record);
    qDebug() << "the application's line";
    model.insert(5, {});                     // a warning, always shown
    model.append({});                        // "list empty", skyglass.pins
    camera.setResolution(QSize(640, 480));   // "Setting resolution to ...", skyglass.camera
    qCDebug(lcApp) << "the application's category";
    // Put back before the comparison, because a failing QCOMPARE returns at once and would leave
    // the handler installed.
    qInstallMessageHandler(previous);

    QCOMPARE(lines, expected);
}

QTEST_MAIN(TestLoggingRules)
#include "tst_loggingrules.moc"
