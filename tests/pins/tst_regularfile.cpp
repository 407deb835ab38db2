/*
 * Tests RegularFile, whose read() and check() accept regular files and Qt resources up to a size
 * bound and refuse other things with a message. The data rows cover contents around the bound and
 * names of other kinds, such as a FIFO, a folder and a device. The last two tests cover what a
 * table cannot: that check() consumes nothing, and that read() never hangs on a name that keeps
 * changing between a regular file and a FIFO. The FIFO and the folder are created once and shared
 * by the tests.
 */
#include <regularfile.h>

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <atomic>
#include <thread>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The expected messages spell this number out, and the large resource has to exceed it, so all of
// them change together.
constexpr qint64 Bound = 1024;

bool writeFile(const QString &fileName, const QByteArray &content)
{
    QFile file(fileName);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(content) == content.size();
}

bool makeFifo(const QString &fileName)
{
    return ::mkfifo(QFile::encodeName(fileName).constData(), 0600) == 0;
}

/*
 * Keeps replacing one name, atomically, by a regular file and by a FIFO
 * without a writer, as an attacker or an unlucky rename would. A reader that
 * looks at the name before it opens it sooner or later opens the FIFO and
 * waits for a writer: unblock() then plays that writer, so the test ends.
 */
class SwappedName
{
public:
    // Hard links and rename() work only within one file system, so the folder and both files must
    // be on the same one.
    SwappedName(const QString &folder, const QString &regular, const QString &fifo)
        : m_name(QFile::encodeName(QDir(folder).filePath("swapped")))
        , m_fifo(QFile::encodeName(fifo))
    {
        const QByteArray regularFile = QFile::encodeName(regular);
        const QByteArray staging = QFile::encodeName(QDir(folder).filePath("staging"));
        // The name is there before the first read.
        ::link(regularFile.constData(), m_name.constData());
        // The thread outlives the constructor, so it captures the two local names by value.
        m_swapper = std::thread([this, regularFile, staging] {
            // Starts with the FIFO because the name is a regular file at first. The strict
            // alternation matters: rename() does nothing when both names are links to the same
            // file, and "staging" would stay behind. As rename() replaces the name in one step, a
            // reader always finds something there.
            for (bool fifoNext = true; !m_stop; fifoNext = !fifoNext) {
                ::link((fifoNext ? m_fifo : regularFile).constData(), staging.constData());
                ::rename(staging.constData(), m_name.constData());
            }
        });
    }
    ~SwappedName()
    {
        // Must come before join(), as the thread leaves its loop only when it sees the flag.
        m_stop = true;
        m_swapper.join();
    }
    QString name() const { return QFile::decodeName(m_name); }
    // Lets a reader blocked in opening the FIFO go on, with nothing to read.
    void unblock() const
    {
        // Without a reader a non-blocking open for writing fails at once, so this never waits
        // itself. It opens the FIFO by its own name because the swapped name may be the regular
        // file just now; both are links to one FIFO, so the waiting reader is released all the
        // same.
        const int fd = ::open(m_fifo.constData(), O_WRONLY | O_NONBLOCK);
        if (fd >= 0)
            ::close(fd);
    }

private:
    // The swapper thread and the callers of name() and unblock() use both names without a lock,
    // which works because they never change.
    const QByteArray m_name;
    const QByteArray m_fifo;
    std::atomic<bool> m_stop { false };
    std::thread m_swapper;
};

} // namespace

class TestRegularFile : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void read_data();
    void read();
    void refused_data();
    void refused();
    void checkOpensWithoutReading();
    void swappedNameNeverBlocks();

private:
    QString fileFor(const QString &kind);

    QTemporaryDir dir;
};

void TestRegularFile::initTestCase()
{
    QVERIFY(dir.isValid());
    QVERIFY(makeFifo(dir.filePath("fifo")));
    QVERIFY(QDir(dir.path()).mkdir("folder"));
}

void TestRegularFile::read_data()
{
    QTest::addColumn<QString>("fileName");
    QTest::addColumn<QByteArray>("content");

    QTest::newRow("empty") << "empty" << QByteArray();
    QTest::newRow("small") << "small" << QByteArray("{}\n");
    // The bound is inclusive: 1024 bytes are read, while the 1025 bytes of the "large" file are
    // refused.
    QTest::newRow("exactly the bound") << "bound" << QByteArray(Bound, 'x');
    QTest::newRow("a Qt resource") << ":/tst_regularfile.txt" << QByteArray("from memory\n");
}

void TestRegularFile::read()
{
    QFETCH(QString, fileName);
    QFETCH(QByteArray, content);
    if (!fileName.startsWith(':')) {
        fileName = dir.filePath(fileName);
        QVERIFY(writeFile(fileName, content));
    }
    // Filled beforehand to show that read() replaces the content and does not append to it, even
    // for an empty file.
    QByteArray bytes("left over");
    QString error;
    QVERIFY2(RegularFile::read(fileName, Bound, &bytes, &error), qPrintable(error));
    QCOMPARE(bytes, content);
    QCOMPARE(error, QString());
    QVERIFY(RegularFile::check(fileName, Bound));
}

void TestRegularFile::refused_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("error"); // a pattern; %1 is the file name

    QTest::newRow("missing") << "missing" << "^cannot read %1: No such file or directory$";
    QTest::newRow("a FIFO without a writer") << "fifo" << "^%1 is not a regular file$";
    QTest::newRow("a folder") << "folder" << "^%1 is not a regular file$";
    QTest::newRow("a device") << "/dev/zero" << "^%1 is not a regular file$";
    QTest::newRow("one byte over the bound") << "large" << "^%1 is larger than 1024 bytes$";
    QTest::newRow("a resource over the bound") << ":/tst_regularfile-large.txt" << "^%1 is larger than 1024 bytes$";
    QTest::newRow("a missing resource") << ":/missing.txt" << "^cannot read %1: .+$";
}

QString TestRegularFile::fileFor(const QString &kind)
{
    // Devices and resources are used by their full name; nothing is created for them.
    if (kind.startsWith('/') || kind.startsWith(':'))
        return kind;
    const QString fileName = dir.filePath(kind);
    if (kind == "large")
        return writeFile(fileName, QByteArray(Bound + 1, 'x')) ? fileName : QString();
    // "fifo" and "folder" exist since initTestCase(), while nothing creates "missing".
    return fileName;
}

void TestRegularFile::refused()
{
    QFETCH(QString, kind);
    QFETCH(QString, error);
    const QString fileName = fileFor(kind);
    QVERIFY(!fileName.isEmpty());

    const QRegularExpression expected(error.arg(QRegularExpression::escape(fileName)));
    // A refused read must leave the caller's buffer as it was.
    QByteArray bytes("kept");
    QString message;
    QVERIFY(!RegularFile::read(fileName, Bound, &bytes, &message));
    QVERIFY2(expected.match(message).hasMatch(), qPrintable(message));
    QCOMPARE(bytes, QByteArray("kept"));
    // Cleared so that the match below can only come from check().
    message.clear();
    QVERIFY(!RegularFile::check(fileName, Bound, &message));
    QVERIFY2(expected.match(message).hasMatch(), qPrintable(message));
    // The message is optional: a refusal works without a place to put it.
    QVERIFY(!RegularFile::read(fileName, Bound, &bytes));
}

void TestRegularFile::checkOpensWithoutReading()
{
    // A FIFO with a writer is still no regular file, and check() reads nothing from it.
    const QString fifo = dir.filePath("fifo");
    // Opened for both reading and writing, so it needs no other end, and the byte written next
    // stays in the FIFO.
    const int writer = ::open(QFile::encodeName(fifo).constData(), O_RDWR | O_NONBLOCK);
    QVERIFY(writer >= 0);
    QCOMPARE(::write(writer, "x", 1), ssize_t(1));
    QString error;
    QVERIFY(!RegularFile::check(fifo, Bound, &error));
    QCOMPARE(error, fifo + " is not a regular file");
    char byte = 0;
    // The byte is still there, so check() did not consume it.
    QCOMPARE(::read(writer, &byte, 1), ssize_t(1));
    ::close(writer);
}

void TestRegularFile::swappedNameNeverBlocks()
{
    const QString regular = dir.filePath("regular");
    QVERIFY(writeFile(regular, "content"));
    const SwappedName swapped(dir.path(), regular, dir.filePath("fifo"));
    std::atomic<int> reads { 0 };
    QString wrongResult; // written by the reader before `done`
    std::atomic<bool> done { false };
    std::thread reader([&] {
        // The counter goes up only after a read has returned, so it tells the main thread how many
        // are complete.
        for (; reads < 2000; ++reads) {
            QByteArray bytes;
            QString error;
            const bool read = RegularFile::read(swapped.name(), Bound, &bytes, &error);
            // Just two outcomes are right: the full content, or the refusal of the FIFO. A missing
            // name or partial content would be kept as a wrong result.
            if (read ? bytes != "content" : error != swapped.name() + " is not a regular file")
                wrongResult = read ? QString::fromUtf8(bytes) : error;
        }
        done = true;
    });
    const bool finished = QTest::qWaitFor([&] { return done.load(); }, 10000);
    // Taken before the first unblock(), which lets further reads finish and would move the count.
    const int readsInTime = reads;
    // Repeated until the reader is done, since unblock() helps only a reader waiting at that
    // moment and later reads may block again.
    while (!done) {
        swapped.unblock();
        std::this_thread::yield();
    }
    // Joined before `wrongResult` is read, and before a failing check can return while the thread
    // still runs.
    reader.join();
    // With 41 reads complete, for example, the one that hung is read 42.
    QVERIFY2(finished, qPrintable(QString("read %1 blocked").arg(readsInTime + 1)));
    QVERIFY2(wrongResult.isEmpty(), qPrintable(wrongResult));
}

QTEST_GUILESS_MAIN(TestRegularFile)
#include "tst_regularfile.moc"
