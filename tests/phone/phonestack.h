#ifndef PHONESTACK_H
#define PHONESTACK_H

#include <QByteArray>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QGeoCoordinate>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

// The phone's services on the private bus that CTest started for this test
// (phonestack.py, its folder in SKYGLASS_PHONE_STACK), and the process set up
// to reach them through Qt's own plugins.
class PhoneStack
{
public:
    // Empty when the stack runs; else why it does not.
    QString unavailable() const
    {
        if (stack.isEmpty())
            return QStringLiteral("SKYGLASS_PHONE_STACK is not set");
        QFile reason(QDir(stack).filePath(QStringLiteral("unavailable")));
        if (reason.open(QIODevice::ReadOnly))
            return QString::fromUtf8(reason.readAll()).trimmed();
        return {};
    }

    // Before the first compass or position is made: Qt's plugins look for
    // the services once, when they are loaded.
    bool join()
    {
        QFile address(QDir(stack).filePath(QStringLiteral("address")));
        if (!dataHome.isValid() || !address.open(QIODevice::ReadOnly))
            return false;
        qputenv("DBUS_SYSTEM_BUS_ADDRESS", address.readAll().trimmed());
        // QtPositioning hides the plugins not marked testable, geoclue2
        // among them, from a process that Qt Test runs.
        qunsetenv("QT_QTESTLIB_RUNNING");
        // The geoclue2 plugin keeps the last position there, across runs.
        qputenv("XDG_DATA_HOME", QFile::encodeName(dataHome.path()));
        return true;
    }

    bool reset() { return run({ QStringLiteral("reset") }); }
    bool setHeading(double degrees) { return run({ QStringLiteral("heading"), QString::number(degrees, 'g', 17) }); }
    // The edge of the device that the accelerometer finds pointing up, in
    // iio-sensor-proxy's words ("normal", "left-up", ...).
    bool setOrientation(const QString &edge) { return run({ QStringLiteral("orientation"), edge }); }
    bool setPosition(const QGeoCoordinate &where)
    {
        return run({ QStringLiteral("position"), QString::number(where.latitude(), 'g', 17),
                     QString::number(where.longitude(), 'g', 17) });
    }
    // GeoClue stops the application's client and refuses to start it again.
    bool stopClient() { return run({ QStringLiteral("stop-client") }); }
    // GeoClue leaves the bus.
    bool removePositionService() { return run({ QStringLiteral("kill"), QStringLiteral("position") }); }

private:
    bool run(QStringList arguments)
    {
        arguments.insert(1, stack);
        QProcess script;
        script.setProcessChannelMode(QProcess::ForwardedChannels);
        script.start(QStringLiteral(PHONESTACK_PYTHON), QStringList(QStringLiteral(PHONESTACK_SCRIPT)) + arguments);
        return script.waitForFinished(60000) && script.exitStatus() == QProcess::NormalExit
            && script.exitCode() == 0;
    }

    const QString stack = QFile::decodeName(qgetenv("SKYGLASS_PHONE_STACK"));
    QTemporaryDir dataHome;
};

#endif
