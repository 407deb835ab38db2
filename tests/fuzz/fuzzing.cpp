#include "fuzzing.h"

#include <QDir>
#include <QGuiApplication>
#include <QTemporaryDir>

namespace {

QTemporaryDir &scratch()
{
    static QTemporaryDir dir;
    return dir;
}

// Millions of inputs each write diagnostics; only a fatal message matters.
void quiet(QtMsgType type, const QMessageLogContext &, const QString &message)
{
    if (type == QtFatalMsg) {
        fprintf(stderr, "%s\n", qPrintable(message));
        abort();
    }
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    if (qEnvironmentVariableIsEmpty("QT_PLUGIN_PATH"))
        qputenv("QT_PLUGIN_PATH", SKYGLASS_SIMULATOR_PLUGINS);
    qputenv("HOME", scratch().path().toLocal8Bit());
    qputenv("XDG_CONFIG_HOME", QDir(scratch().path()).filePath(QStringLiteral(".config")).toLocal8Bit());
    if (qEnvironmentVariableIsEmpty("SKYGLASS_FUZZ_VERBOSE"))
        qInstallMessageHandler(quiet);

    // The application lives for the whole run and is never destroyed:
    // libFuzzer ends the process from inside its loop, and Qt's font caches
    // torn down by static destructors at exit would show up as leaks.
    static int applicationArgc = 1;
    static char *applicationArgv[] = {(*argv)[0], nullptr};
    Q_UNUSED(argc)
    static const QGuiApplication *application = new QGuiApplication(applicationArgc, applicationArgv);
    Q_UNUSED(application)
    return 0;
}

namespace Fuzzing {

QString home()
{
    return scratch().path();
}

QString pictures()
{
    return QDir(home()).filePath(QStringLiteral("Pictures"));
}

} // namespace Fuzzing
