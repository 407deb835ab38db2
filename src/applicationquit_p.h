#ifndef APPLICATIONQUIT_P_H
#define APPLICATIONQUIT_P_H

#include <QDeadlineTimer>
#include <QObject>

#include <functional>

/*
 * The application's quit as the library's objects see it. It begins at
 * QCoreApplication::aboutToQuit, or, for an application whose event loop
 * never ran, as the application object is destroyed. Then every object with
 * pictures on their way is told to finish them (finishing()), all within one
 * bound of five seconds, and after that every camera is told to close
 * (closing()), so that nothing of the library runs on into the process's
 * exit. Lives on the GUI thread, as a child of the application object.
 */
class ApplicationQuit : public QObject
{
    Q_OBJECT

public:
    //! Null without an application object, and while it is being destroyed.
    static ApplicationQuit *instance();
    //! Whether the quit has begun, or there is no application: no event loop is to be counted on.
    static bool hasBegun();

    /*!
        Runs the event loop (no user input) until `done` holds or the quit's
        bound has passed, and returns `done()`. Before the quit it returns at once.
    */
    bool waitUntil(const std::function<bool()> &done) const;

Q_SIGNALS:
    void finishing();
    void closing();

private:
    explicit ApplicationQuit(QObject *application);
    static void applicationGoes();
    void begin();

    QDeadlineTimer deadline;
    bool begun = false;
};

#endif
