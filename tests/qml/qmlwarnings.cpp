#include "qmlwarnings.h"

#include <QTest>

#include <utility>

namespace {

// Qt Multimedia's own warnings about what the machine lacks, which no
// document and no code of the library causes: a sound server (Qt 6 connects
// to PulseAudio as soon as its devices are listed), and a GPU to convert a
// captured frame on (the offscreen platform has none).
bool isAboutTheMachine(const QString &message)
{
    return message == QLatin1String("PulseAudioService: pa_context_connect() failed")
        || message.endsWith(QLatin1String(": No RHI backend. Using CPU conversion."));
}

} // namespace

QtMessageHandler QmlWarnings::next = nullptr;
QStringList QmlWarnings::pending;
QStringList QmlWarnings::expected;

void QmlWarnings::watch()
{
    const QtMessageHandler previous = qInstallMessageHandler(&QmlWarnings::handle);
    if (previous != &QmlWarnings::handle)
        next = previous;
    for (const QString &message : std::exchange(pending, {}))
        QTest::qFail(qPrintable(message), "", 0);
}

void QmlWarnings::handle(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    if (next)
        next(type, context, message);
    if (type == QtDebugMsg || type == QtInfoMsg || isAboutTheMachine(message) || expected.removeOne(message))
        return;
    if (QTest::currentTestFunction())
        QTest::qFail(qPrintable(message), context.file ? context.file : "", context.line);
    else
        pending.append(message);
}
