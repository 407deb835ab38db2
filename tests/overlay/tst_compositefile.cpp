/*
 * Writes a small picture through CompositeFile::writeNext under different umasks and reads the
 * result back from disk. The file's permission bits must follow the umask, and the folder must
 * hold nothing but that file.
 */
#include <compositefile_p.h>

#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>

class TestCompositeFile : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void modeFollowsTheUmask_data();
    void modeFollowsTheUmask();
};

void TestCompositeFile::modeFollowsTheUmask_data()
{
    QTest::addColumn<uint>("mask");
    QTest::addColumn<uint>("mode");

    // Each mode is 0666 with the mask's bits cleared: 0666 & ~0022 is 0644.
    QTest::newRow("private") << 0077u << 0600u;
    QTest::newRow("usual") << 0022u << 0644u;
    QTest::newRow("group writes") << 0002u << 0664u;
}

void TestCompositeFile::modeFollowsTheUmask()
{
    QFETCH(uint, mask);
    QFETCH(uint, mode);

    const QTemporaryDir folder;
    QImage picture(16, 16, QImage::Format_RGB32);
    picture.fill(Qt::darkCyan);
    // The umask belongs to the whole process, so it is restored before the first check: a failing
    // check returns at once.
    const mode_t previous = ::umask(mode_t(mask));
    QString error;
    const QString name = CompositeFile::writeNext(picture, folder.path(), &error);
    ::umask(previous);

    QVERIFY2(error.isEmpty(), qPrintable(error));
    struct stat status = {};
    QCOMPARE(::stat(QFile::encodeName(name).constData(), &status), 0);
    QCOMPARE(uint(status.st_mode & 0777), mode);
    // Only the picture is left, no hidden file beside it.
    QCOMPARE(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QFileInfo(name).fileName()});
}

QTEST_GUILESS_MAIN(TestCompositeFile)
#include "tst_compositefile.moc"
