#ifndef QMLWARNINGS_H
#define QMLWARNINGS_H

#include <QObject>
#include <QStringList>

/*
 * Turns every warning written while the QML tests run into a failure: a
 * binding on a property without a change signal, a failed assignment, a
 * script error or a warning of the library. Qt Multimedia's warnings that
 * the machine has no sound server or no GPU are not failures.
 *
 * Qt Test's own message handler does not pass messages on, and it is
 * installed when the first test case starts. So watch() installs this one
 * over it, from each test case's initTestCase(); warnings written before
 * (while a document is created) are kept and fail initTestCase().
 *
 * A warning the test expects is told to both: to Qt Test with
 * ignoreWarning(), which fails the test when it does not come, and to
 * expect() here, which lets it pass once (SkyglassTestCase.expectWarning).
 */
class QmlWarnings : public QObject
{
    Q_OBJECT

public:
    Q_INVOKABLE void watch();
    Q_INVOKABLE void expect(const QString &message) { expected.append(message); }
    // Warnings no test function was running for, since the last watch().
    QStringList unreported() const { return pending; }

private:
    static void handle(QtMsgType type, const QMessageLogContext &context, const QString &message);

    static QtMessageHandler next;
    static QStringList pending;
    static QStringList expected;
};

#endif
