/*
 * Feeds GeoJSON texts to GeoJsonPins and compares the pins, the logged warnings and the error
 * string with what each row expects. collection() and point() assemble the JSON, and pin() builds
 * the map expected for it. The data-driven tests first get a path, read() from write() and
 * failure() through fileFor(), and hand it to a new reader. write() puts its content into one
 * fixed file under the shared temporary folder, so only the latest content is on disk. A read that
 * succeeds may still skip features, with a warning for each; a read that fails leaves an error
 * string.
 */
#include <geojsonpins.h>

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>

namespace {

// Features are pasted in as raw JSON, so the caller joins several with commas, and an empty array
// yields a valid collection without features.
QByteArray collection(const QByteArray &features)
{
    return R"({"type": "FeatureCollection", "features": [)" + features + "]}";
}

// Both arguments are raw JSON, which lets a row pass null, text or too few values. The default
// coordinates put longitude before latitude, as GeoJSON does, and match the defaults of pin(), so
// a row that is not about positions can leave both out.
QByteArray point(const QByteArray &properties, const QByteArray &coordinates = "[2.35, 48.85]")
{
    return R"({"type": "Feature", "geometry": {"type": "Point", "coordinates": )" + coordinates
        + R"(}, "properties": )" + properties + "}";
}

// The source is given relative to the GeoJSON file's folder, as the reader resolves it.
QVariantMap pin(const QString &message, const QString &infoBox = {}, const QString &source = {},
                double latitude = 48.85, double longitude = 2.35)
{
    // There is no altitude key here. Maps compare by their keys as well as their values, so a pin
    // built this way also checks that the reader adds no altitude.
    return { { "latitude", latitude }, { "longitude", longitude }, { "message", message },
             { "infoBox", infoBox }, { "source", source } };
}

} // namespace

class TestGeoJsonPins : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void read_data();
    void read();
    void failure_data();
    void failure();
    void failureKeepsPins();

private:
    QString write(const QByteArray &content);
    QString fileFor(const QByteArray &content);

    QTemporaryDir dir;
};

void TestGeoJsonPins::initTestCase()
{
    // When initTestCase() fails, Qt Test runs none of the test functions, so the others can rely
    // on the folder.
    QVERIFY(dir.isValid());
}

QString TestGeoJsonPins::write(const QByteArray &content)
{
    // The data level keeps an icon such as ../b.png inside the temporary folder once it is
    // resolved.
    const QString fileName = dir.filePath("data/pins.geojson");
    // The result can be ignored: without the folder the open below fails, and the caller gets an
    // empty name.
    QDir().mkpath(QFileInfo(fileName).path());
    QFile file(fileName);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(content) != content.size())
        return {};
    // The file is flushed and closed as the function returns, so a reader given this name finds
    // the whole content.
    return fileName;
}

void TestGeoJsonPins::read_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QVariantList>("pins");
    QTest::addColumn<QStringList>("warnings"); // %1 is the file name

    QTest::newRow("message first") << collection(point(R"({"message": "M", "title": "T", "name": "N"})"))
                                   << QVariantList { pin("M") } << QStringList();
    QTest::newRow("title without message") << collection(point(R"({"title": "T", "name": "N"})"))
                                           << QVariantList { pin("T") } << QStringList();
    QTest::newRow("name without title") << collection(point(R"({"name": "N"})")) << QVariantList { pin("N") }
                                        << QStringList();
    QTest::newRow("empty message falls back") << collection(point(R"({"message": "", "title": "T"})"))
                                              << QVariantList { pin("T") } << QStringList();
    QTest::newRow("infoBox first") << collection(point(R"({"name": "N", "infoBox": "red", "marker-color": "#00ff00"})"))
                                   << QVariantList { pin("N", "red") } << QStringList();
    QTest::newRow("simplestyle colour") << collection(point(R"({"name": "N", "marker-color": "#00ff00"})"))
                                        << QVariantList { pin("N", "#00ff00") } << QStringList();
    QTest::newRow("source first") << collection(point(R"({"name": "N", "source": "a.png", "icon": "b.png"})"))
                                  << QVariantList { pin("N", "", "a.png") } << QStringList();
    QTest::newRow("icon without source") << collection(point(R"({"name": "N", "icon": "icons/b.png"})"))
                                         << QVariantList { pin("N", "", "icons/b.png") } << QStringList();
    QTest::newRow("icon in the parent folder") << collection(point(R"({"name": "N", "icon": "../b.png"})"))
                                               << QVariantList { pin("N", "", "../b.png") } << QStringList();
    QTest::newRow("absolute icon kept") << collection(point(R"({"name": "N", "icon": "/srv/b.png"})"))
                                        << QVariantList { pin("N", "", "/srv/b.png") } << QStringList();
    QTest::newRow("no properties") << collection(point("null")) << QVariantList { pin("") } << QStringList();
    // The third coordinate is expected under a key of its own, which is present only when the
    // feature has a usable altitude.
    QVariantMap withAltitude = pin("N", "", "", 51.5007, -0.1246);
    withAltitude.insert("altitude", 20.0);
    QTest::newRow("longitude first, then the altitude")
        << collection(point(R"({"name": "N"})", "[-0.1246, 51.5007, 20]")) << QVariantList { withAltitude }
        << QStringList();
    // A bad altitude costs only the altitude: the pin stays and no warning is expected, whereas a
    // bad latitude or longitude drops the feature.
    QTest::newRow("an altitude that is no number is unknown")
        << collection(point(R"({"name": "N"})", R"([-0.1246, 51.5007, "high"])"))
        << QVariantList { pin("N", "", "", 51.5007, -0.1246) } << QStringList();

    QTest::newRow("not a point")
        << collection(R"({"type": "Feature", "geometry": {"type": "LineString", "coordinates": [[0, 0], [1, 1]]}})")
        << QVariantList() << QStringList { "%1: feature 1 skipped: not a Point" };
    QTest::newRow("no geometry") << collection(R"({"type": "Feature", "geometry": null, "properties": {}})")
                                 << QVariantList() << QStringList { "%1: feature 1 skipped: not a Point" };
    QTest::newRow("no coordinates") << collection(R"({"type": "Feature", "geometry": {"type": "Point"}})")
                                    << QVariantList()
                                    << QStringList { "%1: feature 1 skipped: coordinates missing or not numbers" };
    QTest::newRow("one coordinate") << collection(point("{}", "[2.35]")) << QVariantList()
                                    << QStringList { "%1: feature 1 skipped: coordinates missing or not numbers" };
    QTest::newRow("coordinates as text") << collection(point("{}", R"(["2.35", "48.85"])")) << QVariantList()
                                         << QStringList { "%1: feature 1 skipped: coordinates missing or not numbers" };
    // Numbers in the warnings count from 1 over all entries, skipped ones and non-objects
    // included: A is 1, the bare 42 is 2, the null longitude is 3 and B is 4.
    QTest::newRow("each skipped feature named")
        << collection(point(R"({"name": "A"})") + ", 42, " + point("{}", "[null, 48]") + ", "
                      + point(R"({"name": "B"})"))
        << QVariantList { pin("A"), pin("B") }
        << QStringList { "%1: feature 2 skipped: not a Point",
                         "%1: feature 3 skipped: coordinates missing or not numbers" };
    QTest::newRow("latitude out of range") << collection(point("{}", "[2.35, 95]")) << QVariantList()
                                           << QStringList { "%1: feature 1 skipped: coordinates out of range" };
    QTest::newRow("longitude out of range") << collection(point("{}", "[720, 48.85]")) << QVariantList()
                                            << QStringList { "%1: feature 1 skipped: coordinates out of range" };
    QTest::newRow("huge coordinates") << collection(point("{}", "[1e308, 1e308]")) << QVariantList()
                                      << QStringList { "%1: feature 1 skipped: coordinates out of range" };
    // Both limits are inclusive: exactly -180 and exactly 90 are kept.
    QTest::newRow("edges of the range") << collection(point(R"({"name": "N"})", "[-180, 90]"))
                                        << QVariantList { pin("N", "", "", 90, -180) } << QStringList();
    // Padded with spaces after the collection, which JSON allows.
    QTest::newRow("a file of 50 MB") << collection(point(R"({"name": "N"})")) + QByteArray(50 * 1024 * 1024, ' ')
                                     << QVariantList { pin("N") } << QStringList();
    QTest::newRow("no features") << collection("") << QVariantList() << QStringList();
}

void TestGeoJsonPins::read()
{
    QFETCH(QByteArray, content);
    QFETCH(QVariantList, pins);
    QFETCH(QStringList, warnings);
    const QString fileName = write(content);
    QVERIFY(!fileName.isEmpty());
    const QDir folder = QFileInfo(fileName).dir();
    // Turns each relative source into the absolute path the reader should report. With the file in
    // <dir>/data, icons/b.png becomes <dir>/data/icons/b.png and ../b.png becomes <dir>/b.png,
    // while filePath() returns /srv/b.png unchanged. An empty source is left alone, or it would
    // turn into the folder's own path.
    for (QVariant &expected : pins) {
        QVariantMap map = expected.toMap();
        const QString source = map.value("source").toString();
        if (!source.isEmpty())
            map["source"] = QDir::cleanPath(folder.filePath(source));
        // toMap() returned a copy, so the changed map has to be stored back in the list.
        expected = map;
    }
    // Must be set up before the read: Qt Test then swallows each of these warnings, and fails the
    // row if one of them never comes.
    for (const QString &warning : qAsConst(warnings))
        QTest::ignoreMessage(QtWarningMsg, qPrintable(warning.arg(fileName)));

    GeoJsonPins reader;
    // Success is expected even for rows where every feature is skipped; only the warnings tell of
    // those.
    QVERIFY(reader.read(fileName));
    QCOMPARE(reader.pins(), pins);
    QCOMPARE(reader.errorString(), QString());
}

void TestGeoJsonPins::failure_data()
{
    QTest::addColumn<QByteArray>("content"); // empty: no file at all
    QTest::addColumn<QString>("error");      // a pattern; %1 is the file name

    QTest::newRow("not JSON") << QByteArray("<kml><Placemark/></kml>") << "^%1 is not JSON: .+ at byte \\d+$";
    // Dropping three characters removes the feature's closing brace and the "]}" of the
    // collection, so the text ends inside an open object.
    QTest::newRow("cut short") << collection(point("{}")).chopped(3) << "^%1 is not JSON: .+ at byte \\d+$";
    QTest::newRow("a bare feature") << point("{}") << "^%1 is not a GeoJSON FeatureCollection$";
    QTest::newRow("features not a list") << QByteArray(R"({"type": "FeatureCollection", "features": {}})")
                                         << "^%1 is not a GeoJSON FeatureCollection$";
    QTest::newRow("a JSON list") << QByteArray("[]") << "^%1 is not a GeoJSON FeatureCollection$";
    // The padding alone is 64 MB, so the collection's own few bytes push the file over the limit;
    // the 50 MB row in read_data() stays below it.
    QTest::newRow("over 64 MB") << collection("") + QByteArray(64 * 1024 * 1024, ' ')
                                << "^%1 is larger than 64 MB$";
    QTest::newRow("no file") << QByteArray() << "^cannot read %1: .+$";
    QTest::newRow("a FIFO") << QByteArray("fifo") << "^%1 is not a regular file$";
    QTest::newRow("a folder") << QByteArray("folder") << "^%1 is not a regular file$";
    QTest::newRow("a device") << QByteArray("/dev/zero") << "^%1 is not a regular file$";
}

// The file for a failure row: its content, or no file, or a file of another kind.
QString TestGeoJsonPins::fileFor(const QByteArray &content)
{
    // Nothing here creates this name, so the read has no file to open.
    if (content.isEmpty())
        return dir.filePath("missing.geojson");
    if (content == "fifo") {
        const QString fifo = dir.filePath("fifo.geojson");
        // The FIFO is reused if it exists, since mkfifo() fails on an existing path. The || binds
        // tighter than the ?:, so either case gives the name and a failed mkfifo() gives an empty
        // one. Opening a FIFO to read normally blocks until somebody opens it for writing, so a
        // reader that opened it before checking its kind would hang here.
        return QFileInfo::exists(fifo) || ::mkfifo(QFile::encodeName(fifo).constData(), 0600) == 0 ? fifo : QString();
    }
    // mkpath() also succeeds when the folder is already there.
    if (content == "folder")
        return QDir(dir.path()).mkpath("folder.geojson") ? dir.filePath("folder.geojson") : QString();
    // An absolute path such as /dev/zero is used as it stands. JSON never starts with a slash, so
    // real content cannot be taken for a path.
    if (content.startsWith('/'))
        return QString::fromLatin1(content);
    return write(content);
}

void TestGeoJsonPins::failure()
{
    QFETCH(QByteArray, content);
    QFETCH(QString, error);
    const QString fileName = fileFor(content);
    QVERIFY(!fileName.isEmpty());

    GeoJsonPins reader;
    QVERIFY(!reader.read(fileName));
    // The file name is escaped because its dots, and whatever the temporary path contains, would
    // otherwise act as pattern characters. The patterns are anchored at both ends, so extra text
    // around the message fails too.
    QVERIFY2(QRegularExpression(error.arg(QRegularExpression::escape(fileName))).match(reader.errorString()).hasMatch(),
             qPrintable(reader.errorString()));
    QCOMPARE(reader.pins(), QVariantList());
}

void TestGeoJsonPins::failureKeepsPins()
{
    GeoJsonPins reader;
    QVERIFY(reader.read(write(collection(point(R"({"name": "kept"})")))));
    // write() replaces the file that was read first, so pins found afterwards can only come from
    // the reader's own memory.
    QVERIFY(!reader.read(write("not json")));
    QCOMPARE(reader.pins(), QVariantList { pin("kept") });
}

QTEST_GUILESS_MAIN(TestGeoJsonPins)
#include "tst_geojsonpins.moc"
