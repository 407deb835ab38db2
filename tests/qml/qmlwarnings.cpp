#include "qmlwarnings.h"

#include <QTest>

#include <utility>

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
    if (type == QtDebugMsg || type == QtInfoMsg || expected.removeOne(message))
        return;
    if (QTest::currentTestFunction())
        QTest::qFail(qPrintable(message), context.file ? context.file : "", context.line);
    else
        pending.append(message);
}
