#include <qnativecamera.h>
#include <skyglasscamera.h>
#include <skyglasscameramodel.h>

#include <QLoggingCategory>
#include <QTest>

// Run with QT_LOGGING_RULES="skyglass.*.debug=false", as an application
// that wants the library quiet would set it.
class TestLoggingRules : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void quietsTheLibraryOnly();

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

void TestLoggingRules::quietsTheLibraryOnly()
{
    QCOMPARE(qgetenv("QT_LOGGING_RULES"), QByteArray("skyglass.*.debug=false"));
    // Created before the handler: the camera writes its own lines as it sets up.
    SkyglassCamera camera;
    SkyglassCameraModel model;

    const QtMessageHandler previous = qInstallMessageHandler(&TestLoggingRules::record);
    qDebug() << "the application's line";
    model.append({});                          // "list empty", skyglass.pins
    camera.setResolution(QSize(640, 480));     // "Setting resolution to ...", skyglass.camera
    camera.captureImage();                     // "SkyglassCamera capture", skyglass.overlay
    camera.start(QStringLiteral("sim-back"));  // "Opening device: ...", skyglass.camera
    qCDebug(lcApp) << "the application's category";
    camera.stop();
    qInstallMessageHandler(previous);

    QCOMPARE(lines, (QStringList{QStringLiteral("default: the application's line"),
                                 QStringLiteral("app: the application's category")}));
}

QTEST_MAIN(TestLoggingRules)
#include "tst_loggingrules.moc"
