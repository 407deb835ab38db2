#include <QDir>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <memory>
#include <vector>

namespace {

// SKYGLASS_QUIT_RUNS sets how often each case runs (100 for the long check).
int runsWanted()
{
    bool ok = false;
    const int runs = qEnvironmentVariableIntValue("SKYGLASS_QUIT_RUNS", &ok);
    return ok && runs > 0 ? runs : 10;
}

constexpr int RunsAtOnce = 3;
// The camera starts a second after it is opened, and quitting may take five.
constexpr int LongestRunMs = 30000;

// One run of the child in a HOME of its own.
class ChildRun
{
public:
    ChildRun(const QString &scenario)
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("HOME"), home.path());
        environment.insert(QStringLiteral("XDG_CONFIG_HOME"), home.filePath(QStringLiteral(".config")));
        child.setProcessEnvironment(environment);
        child.start(QStringLiteral(QUIT_CHILD), {scenario, pictures()});
    }

    // Empty when the run ended well, having asked for `asked` pictures: each
    // saved or, while the item is there to tell (`reported`), reported failed.
    QString fault(int asked, bool reported)
    {
        if (!child.waitForFinished(LongestRunMs)) {
            child.kill();
            child.waitForFinished();
            return QStringLiteral("did not end in time");
        }
        const QString output = QString::fromLocal8Bit(child.readAllStandardOutput());
        const QString errors = QString::fromLocal8Bit(child.readAllStandardError());
        const QString said = QStringLiteral("\n%1%2").arg(output, errors);
        if (child.exitStatus() != QProcess::NormalExit || child.exitCode() != 0)
            return QStringLiteral("ended with status %1, code %2%3").arg(child.exitStatus()).arg(child.exitCode()).arg(said);
        if (errors.contains(QLatin1String("QObject::")))
            return QStringLiteral("complained") + said;
        const QStringList files = QDir(pictures()).entryList({QStringLiteral("*.jpg")}, QDir::Files);
        for (const QString &file : files) {
            if (QImage(QDir(pictures()).filePath(file), "JPEG").isNull())
                return QStringLiteral("left a broken picture ") + file + said;
        }
        // Refused at once: -1, and captureFailed.
        const int refused = (output + errors).count(QLatin1String("asked -1"));
        const int taken = (output + errors).count(QRegularExpression(QStringLiteral("asked \\d")));
        if (taken + refused != asked)
            return QStringLiteral("asked for %1 pictures").arg(taken + refused) + said;
        const int failed = output.count(QLatin1String("failed "));
        const int ended = reported ? files.size() + failed : files.size();
        if (ended != (reported ? asked : taken))
            return QStringLiteral("saved %1 and reported %2 failed of %3, %4 refused").arg(files.size()).arg(failed).arg(asked).arg(refused) + said;
        return {};
    }

private:
    QString pictures() const { return home.filePath(QStringLiteral("Pictures")); }

    QTemporaryDir home;
    QProcess child;
};

} // namespace

// Applications that quit, or destroy the item and quit, while the pictures
// they asked for are on their way: each run ends cleanly, and every picture
// is saved or reported failed.
class TestQuit : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void pictures_data();
    void pictures();
};

void TestQuit::pictures_data()
{
    QTest::addColumn<QString>("scenario");
    QTest::addColumn<int>("asked");
    QTest::addColumn<bool>("reported");

    QTest::newRow("quit right after asking, view") << "view" << 1 << true;
    QTest::newRow("quit right after asking, engine of the application") << "engine-child" << 1 << true;
    // Reported failed when it has not come in time.
    QTest::newRow("quit while the camera has stalled") << "stalled" << 1 << true;
    // Of the item destroyed, the pictures it took are saved.
    QTest::newRow("item destroyed, then quit") << "destroyed" << 3 << false;
    QTest::newRow("item destroyed, application object gone without quitting") << "destroyed-unquit" << 3 << false;
}

void TestQuit::pictures()
{
    QFETCH(QString, scenario);
    QFETCH(int, asked);
    QFETCH(bool, reported);

    const int runs = runsWanted();
    QStringList faults;
    for (int first = 0; first < runs; first += RunsAtOnce) {
        std::vector<std::unique_ptr<ChildRun>> batch;
        for (int run = first; run < qMin(runs, first + RunsAtOnce); ++run)
            batch.push_back(std::make_unique<ChildRun>(scenario));
        for (const auto &run : batch) {
            const QString fault = run->fault(asked, reported);
            if (!fault.isEmpty())
                faults << fault;
        }
    }
    QVERIFY2(faults.isEmpty(),
             qPrintable(QStringLiteral("%1 of %2 runs failed; the first: %3").arg(faults.size()).arg(runs).arg(faults.value(0))));
}

QTEST_GUILESS_MAIN(TestQuit)
#include "tst_quit.moc"
