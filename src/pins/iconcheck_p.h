#ifndef ICONCHECK_P_H
#define ICONCHECK_P_H

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QThreadPool>
#include <QVector>

#include <atomic>

class SkyglassCameraItem;

/*
 * Looks at the icon a pin is given as it is given, so that one that cannot be
 * read is told then (PinWarnings, keyed by the pin), not only once a view
 * draws it. The file may lie on a file system that hangs, so it is read on a
 * thread of the check's own that nothing waits for, and the verdict is taken
 * on the application's thread, from its event loop: the pins told are those
 * still alive that still have that icon. A check already under way for a
 * name serves every pin given that name meanwhile, so a feed of many pins
 * sharing one icon reads it once.
 *
 * Only pins of the application's thread are looked at here (the others are
 * told when they are drawn); the check lives as long as the process.
 */
class IconCheck : public QObject
{
    Q_OBJECT

public:
    static IconCheck &instance();

    // Looks at `pin`'s source, if it has one.
    void check(SkyglassCameraItem *pin);

private:
    IconCheck();
    ~IconCheck() override = default;
    void start(const QString &source);
    void finished(const QString &source, bool usable);

    QThreadPool pool;
    // The pins waiting for each name under way.
    QHash<QString, QVector<QPointer<SkyglassCameraItem>>> waiting;
    // Set once the application is gone: a check that returns after that tells no one.
    static std::atomic<bool> closing;
};

#endif
