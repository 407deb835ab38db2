#include "applicationquit_p.h"

#include <QCoreApplication>
#include <QPointer>
#include <QTimer>

namespace {

constexpr int LongestWaitMs = 5000;

// Cleared by the application object as it deletes its children.
QPointer<ApplicationQuit> current;

} // namespace

ApplicationQuit *ApplicationQuit::instance()
{
    if (!current && QCoreApplication::instance())
        current = new ApplicationQuit(QCoreApplication::instance());
    return current;
}

bool ApplicationQuit::hasBegun()
{
    const ApplicationQuit *quit = instance();
    return !quit || quit->begun;
}

ApplicationQuit::ApplicationQuit(QObject *application)
    : QObject(application)
{
    connect(QCoreApplication::instance(), &QCoreApplication::aboutToQuit, this, &ApplicationQuit::begin);
    // QCoreApplication's destructor calls it before it deletes its children.
    qAddPostRoutine(&ApplicationQuit::applicationGoes);
}

void ApplicationQuit::applicationGoes()
{
    if (current)
        current->begin();
}

void ApplicationQuit::begin()
{
    if (begun)
        return;
    begun = true;
    deadline = QDeadlineTimer(LongestWaitMs);
    Q_EMIT finishing();
    Q_EMIT closing();
}

bool ApplicationQuit::waitUntil(const std::function<bool()> &done) const
{
    // Wakes the wait when the bound passes with nothing else to do.
    QTimer bound;
    bound.setSingleShot(true);
    while (!done() && begun && !deadline.hasExpired()) {
        bound.start(int(deadline.remainingTime()));
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents | QEventLoop::ExcludeUserInputEvents);
    }
    return done();
}
