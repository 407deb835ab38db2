/*
 * Feeds GeoJSON text, written to a temporary folder, to GeoJsonReader::read() and compares the
 * pins, skip lines and error that come back with what each row expects. Rows build their text with
 * collection() and point(), while pin() and mapsOf() bring expected and actual pins to the same
 * map form. Files that are accepted go through read(), files refused as a whole through failure(),
 * and the limits on kept pins and told lines through capped(). The file's path is known only once
 * a row runs, so rows carry %1 and the test bodies fill it in.
 */
#include <geojsonreader_p.h>

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>

namespace {

// The features go in as they are, so a caller with several puts the commas between them; an empty
// argument gives a valid collection with an empty list.
QByteArray collection(const QByteArray &features)
{
    return R"({"type": "FeatureCollection", "features": [)" + features + "]}";
}

// Both arguments are raw JSON, which lets a row pass null, text or too few numbers where the
// reader expects something else. Coordinates are in GeoJSON's order, longitude before latitude.
QByteArray point(const QByteArray &properties, const QByteArray &coordinates = "[2.35, 48.85]")
{
    return R"({"type": "Feature", "geometry": {"type": "Point", "coordinates": )" + coordinates
        + R"(}, "properties": )" + properties + "}";
}

// In `source`, %1 stands for the GeoJSON file's folder.
QVariantMap pin(const QString &message, const QString &infoBox = {}, const QString &source = {},
                double latitude = 48.85, double longitude = 2.35, const QVariant &altitude = {})
{
    // The default place is the one point() writes by default, so most rows need to name only what
    // they test. An altitude left out stays an invalid QVariant, which is not equal to 0.0: a pin
    // without altitude and one at height 0 are told apart.
    return { { "latitude", latitude }, { "longitude", longitude }, { "altitude", altitude },
             { "message", message }, { "infoBox", infoBox }, { "source", source } };
}

// The keys, and the invalid QVariant for a missing altitude, must match those in pin(): QCOMPARE
// sets the two lists of maps against each other, and a key on one side only fails every row that
// has a pin.
QVariantList mapsOf(const QVector<GeoJsonReader::Pin> &pins)
{
    QVariantList maps;
    for (const GeoJsonReader::Pin &pin : pins) {
        maps.append(QVariantMap { { "latitude", pin.latitude }, { "longitude", pin.longitude },
                                  { "altitude", pin.altitude ? QVariant(*pin.altitude) : QVariant() },
                                  { "message", pin.message }, { "infoBox", pin.infoBox },
                                  { "source", pin.source } });
    }
    return maps;
}

} // namespace

// Qt Test runs the private slots as tests, initTestCase() first, and calls a slot's _data partner
// to fill its rows. The two helpers are no slots, or they would be taken for tests.
class TestGeoJsonReader : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void read_data();
    void read();
    void failure_data();
    void failure();
    void capped_data();
    void capped();

private:
    QString write(const QByteArray &content);
    QString fileFor(const QByteArray &content);

    QTemporaryDir dir;
};

void TestGeoJsonReader::initTestCase()
{
    QVERIFY(dir.isValid());
}

// Each call replaces the file of the row before, under the same name. The file sits one folder
// down, so that "../" in an icon still leads to a place inside the temporary folder. An empty
// result means that the file could not be written in full. The QFile closes on return, so the
// content is flushed before the reader opens it.
QString TestGeoJsonReader::write(const QByteArray &content)
{
    const QString fileName = dir.filePath("data/pins.geojson");
    QDir().mkpath(QFileInfo(fileName).path());
    QFile file(fileName);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(content) != content.size())
        return {};
    return fileName;
}

void TestGeoJsonReader::read_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QVariantList>("pins");
    QTest::addColumn<QStringList>("warnings"); // lines for skipped features; %1 is the file name

    // The four rows from here fix where a pin's message comes from: message, then title, then
    // name. An empty string counts as missing, so {"message": "", "title": "T"} gives "T".
    QTest::newRow("message first") << collection(point(R"({"message": "M", "title": "T", "name": "N"})"))
                                   << QVariantList { pin("M") } << QStringList();
    QTest::newRow("title without message") << collection(point(R"({"title": "T", "name": "N"})"))
                                           << QVariantList { pin("T") } << QStringList();
    QTest::newRow("name without title") << collection(point(R"({"name": "N"})")) << QVariantList { pin("N") }
                                        << QStringList();
    QTest::newRow("empty message falls back") << collection(point(R"({"message": "", "title": "T"})"))
                                              << QVariantList { pin("T") } << QStringList();
    // The box follows the same pattern: infoBox wins over marker-color, and marker-color over
    // color, wherever they stand in the object.
    QTest::newRow("infoBox first") << collection(point(R"({"name": "N", "infoBox": "red", "marker-color": "#00ff00"})"))
                                   << QVariantList { pin("N", "red") } << QStringList();
    QTest::newRow("simplestyle colour") << collection(point(R"({"name": "N", "marker-color": "#00ff00"})"))
                                        << QVariantList { pin("N", "#00ff00") } << QStringList();
    QTest::newRow("colour after the simplestyle one")
        << collection(point(R"({"name": "N", "marker-color": "#00ff00", "color": "red"})"))
        << QVariantList { pin("N", "#00ff00") } << QStringList();
    QTest::newRow("colour") << collection(point(R"({"name": "N", "color": "red"})"))
                            << QVariantList { pin("N", "red") } << QStringList();
    // source wins over icon. A relative path is resolved against the GeoJSON file's folder, not
    // the working directory; absolute paths and URLs come through unchanged. No row creates the
    // picture it names, so a path must be formed without the picture being there.
    QTest::newRow("source first") << collection(point(R"({"name": "N", "source": "a.png", "icon": "b.png"})"))
                                  << QVariantList { pin("N", "", "%1/a.png") } << QStringList();
    QTest::newRow("icon without source") << collection(point(R"({"name": "N", "icon": "icons/b.png"})"))
                                         << QVariantList { pin("N", "", "%1/icons/b.png") } << QStringList();
    QTest::newRow("icon in the parent folder") << collection(point(R"({"name": "N", "icon": "../b.png"})"))
                                               << QVariantList { pin("N", "", "%1/../b.png") } << QStringList();
    QTest::newRow("absolute icon kept") << collection(point(R"({"name": "N", "icon": "/srv/b.png"})"))
                                        << QVariantList { pin("N", "", "/srv/b.png") } << QStringList();
    // Properties may be null: the point is still a pin, only without text.
    QTest::newRow("no properties") << collection(point("null")) << QVariantList { pin("") } << QStringList();
    QTest::newRow("longitude first, altitude third")
        << collection(point(R"({"name": "N"})", "[-0.1246, 51.5007, 20]"))
        << QVariantList { pin("N", "", "", 51.5007, -0.1246, 20.0) } << QStringList();
    // A bad altitude costs only the altitude, not the pin, unlike a longitude or latitude that is
    // no number.
    QTest::newRow("a third coordinate that is no number")
        << collection(point(R"({"name": "N"})", "[-0.1246, 51.5007, \"high\"]"))
        << QVariantList { pin("N", "", "", 51.5007, -0.1246) } << QStringList();
    QTest::newRow("icon URLs kept") << collection(point(R"({"name": "A", "icon": "file:///srv/a.png"})") + ", "
                                                  + point(R"({"name": "B", "icon": "qrc:/b.png"})"))
                                    << QVariantList { pin("A", "", "file:///srv/a.png"), pin("B", "", "qrc:/b.png") }
                                    << QStringList();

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
    // Numbers in quotes are not converted: "48.85" as a string counts as no number.
    QTest::newRow("coordinates as text") << collection(point("{}", R"(["2.35", "48.85"])")) << QVariantList()
                                         << QStringList { "%1: feature 1 skipped: coordinates missing or not numbers" };
    // Features are counted from 1 over the whole list, skipped ones included. Here A is 1, the
    // bare 42 is 2, the null longitude is 3 and B is 4, so the lines name 2 and 3 while both good
    // pins are kept in order.
    QTest::newRow("each skipped feature named")
        << collection(point(R"({"name": "A"})") + ", 42, " + point("{}", "[null, 48]") + ", "
                      + point(R"({"name": "B"})"))
        << QVariantList { pin("A"), pin("B") }
        << QStringList { "%1: feature 2 skipped: not a Point",
                         "%1: feature 3 skipped: coordinates missing or not numbers" };
    QTest::newRow("a skipped feature named by its title")
        << collection(R"({"type": "Feature", "geometry": {"type": "LineString"}, "properties": {"title": "Ring"}})")
        << QVariantList() << QStringList { "%1: feature 1 \"Ring\" skipped: not a Point" };
    // A name of 100 characters is cut to 79 and an ellipsis, 80 in all.
    QTest::newRow("a long name shortened")
        << collection(point(R"({"name": ")" + QByteArray(100, 'n') + R"("})", "[2.35, 95]")) << QVariantList()
        << QStringList { "%1: feature 1 \"" + QString(79, 'n') + QChar(0x2026) + "\" skipped: coordinates out of range" };
    QTest::newRow("latitude out of range") << collection(point("{}", "[2.35, 95]")) << QVariantList()
                                           << QStringList { "%1: feature 1 skipped: coordinates out of range" };
    QTest::newRow("longitude out of range") << collection(point("{}", "[720, 48.85]")) << QVariantList()
                                            << QStringList { "%1: feature 1 skipped: coordinates out of range" };
    // 1e308 still fits a double, so it parses as a number and has to be caught by the range check.
    QTest::newRow("huge coordinates") << collection(point("{}", "[1e308, 1e308]")) << QVariantList()
                                      << QStringList { "%1: feature 1 skipped: coordinates out of range" };
    // The largest float is about 3.4e38. Both 1e39 and the -3.5e38 of the next row are fine as
    // doubles but beyond it, and here the whole feature is skipped, not just its altitude.
    QTest::newRow("altitude beyond a float") << collection(point("{}", "[2.35, 48.85, 1e39]")) << QVariantList()
                                             << QStringList { "%1: feature 1 skipped: altitude out of range" };
    QTest::newRow("altitude below a float") << collection(point("{}", "[2.35, 48.85, -3.5e38]")) << QVariantList()
                                            << QStringList { "%1: feature 1 skipped: altitude out of range" };
    // The limits themselves are allowed: -180 and 90 are kept.
    QTest::newRow("edges of the range") << collection(point(R"({"name": "N"})", "[-180, 90]"))
                                        << QVariantList { pin("N", "", "", 90, -180) } << QStringList();
    // Padded with spaces after the collection, which JSON allows.
    QTest::newRow("a file of 50 MB") << collection(point(R"({"name": "N"})")) + QByteArray(50 * 1024 * 1024, ' ')
                                     << QVariantList { pin("N") } << QStringList();
    // An empty list is a valid file with nothing in it, not an error.
    QTest::newRow("no features") << collection("") << QVariantList() << QStringList();
    // Brackets inside a string must not be taken for structure. The name also ends in an escaped
    // backslash right before its closing quote, which must not be read as an escaped quote.
    QTest::newRow("brackets and quotes in a name")
        << collection(point(R"({"name": "A \"]}\" [{ \\"})") + ", " + point(R"({"name": "B"})"))
        << QVariantList { pin("A \"]}\" [{ \\"), pin("B") } << QStringList();
    // The type comes after the features here, so it cannot be required before they are read, and
    // the nested bbox with a "]" in a string has to be passed over whole.
    QTest::newRow("other members before and after")
        << QByteArray(R"({"bbox": [0, [1, {"a": "]"}]], "features": [)" + point(R"({"name": "N"})")
                      + R"(], "name": "x", "type": "FeatureCollection", "crs": null})")
        << QVariantList { pin("N") } << QStringList();
    QTest::newRow("white space everywhere")
        << QByteArray("\n {\t\"type\" :\r\"FeatureCollection\" , \"features\"\n:\n[ ") + point(R"({"name": "N"})")
               + " , " + point(R"({"name": "M"})") + " ] } \n"
        << QVariantList { pin("N"), pin("M") } << QStringList();
}

void TestGeoJsonReader::read()
{
    QFETCH(QByteArray, content);
    QFETCH(QVariantList, pins);
    QFETCH(QStringList, warnings);
    const QString fileName = write(content);
    QVERIFY(!fileName.isEmpty());
    const QDir folder = QFileInfo(fileName).dir();
    for (QVariant &expected : pins) {
        QVariantMap map = expected.toMap();
        const QString source = map.value("source").toString();
        if (source.contains("%1"))
            map["source"] = QDir::cleanPath(source.arg(folder.path()));
        expected = map;
    }
    for (QString &warning : warnings)
        warning = warning.arg(fileName);

    const GeoJsonReader::Result result = GeoJsonReader::read(fileName);
    // Skipped features are no error: a file with nothing but bad features still reads with an
    // empty error.
    QCOMPARE(result.error, QString());
    QCOMPARE(mapsOf(result.pins), pins);
    QCOMPARE(result.skipped, warnings);
}

void TestGeoJsonReader::failure_data()
{
    QTest::addColumn<QByteArray>("content"); // empty: no file at all
    QTest::addColumn<QString>("error");      // a pattern; %1 is the file name

    // The parser's own wording is left open as ".+"; the byte is pinned only in some rows.
    QTest::newRow("not JSON") << QByteArray("<kml><Placemark/></kml>") << "^%1 is not JSON: .+ at byte \\d+$";
    QTest::newRow("cut short") << collection(point("{}")).chopped(3) << "^%1 is not JSON: .+ at byte \\d+$";
    QTest::newRow("a bare feature") << point("{}") << "^%1 is not a GeoJSON FeatureCollection$";
    QTest::newRow("features not a list") << QByteArray(R"({"type": "FeatureCollection", "features": {}})")
                                         << "^%1 is not a GeoJSON FeatureCollection$";
    // Valid JSON of the wrong shape gets the FeatureCollection message, while the bare number two
    // rows on is expected to count as no JSON at all.
    QTest::newRow("a JSON list") << QByteArray("[]") << "^%1 is not a GeoJSON FeatureCollection$";
    QTest::newRow("a JSON list of features") << "[" + point("{}") + "]" << "^%1 is not a GeoJSON FeatureCollection$";
    QTest::newRow("a number") << QByteArray("42") << "^%1 is not JSON: .+ at byte \\d+$";
    // The first feature is good, yet no pin may come out: failure() checks that an error leaves
    // the result empty.
    QTest::newRow("a broken feature") << collection(point("{}") + R"(, {"type": })")
                                      << "^%1 is not JSON: .+ at byte \\d+$";
    // Counted from 0, the second comma is byte 41, and the error is placed just after it.
    QTest::newRow("a broken member beside the features")
        << QByteArray(R"({"type": "FeatureCollection", "bbox": [1,, 2], "features": []})")
        << "^%1 is not JSON: .+ at byte 42$";
    // The type is wrong as well, but the syntax error is the one reported. Byte 35, counted from
    // 0, is the 2 that follows without a comma.
    QTest::newRow("a broken list in a broken collection") << QByteArray(R"({"type": "Feature", "features": [1 2]})")
                                                          << "^%1 is not JSON: .+ at byte 35$";
    QTest::newRow("features without a comma") << collection(point("{}") + " " + point("{}"))
                                              << "^%1 is not JSON: .+ at byte \\d+$";
    QTest::newRow("a member without a colon") << QByteArray(R"({"type" "FeatureCollection", "features": []})")
                                              << "^%1 is not JSON: .+ at byte 8$";
    QTest::newRow("a trailing comma") << QByteArray(R"({"type": "FeatureCollection", "features": [],})")
                                      << "^%1 is not JSON: .+ at byte \\d+$";
    QTest::newRow("brackets that do not pair") << QByteArray(R"({"type": "FeatureCollection", "features": [}])")
                                               << "^%1 is not JSON: .+ at byte \\d+$";
    QTest::newRow("a string not ended") << QByteArray(R"({"type": "FeatureCollection", "features": ["a]})")
                                        << "^%1 is not JSON: .+ at byte \\d+$";
    // The empty collection takes bytes 0 to 44 and the space is 45, so the stray x is byte 46.
    QTest::newRow("something after it") << collection("") + " x" << "^%1 is not JSON: .+ at byte 46$";
    // The padding alone is exactly 64 MB, so the collection's 45 bytes take the file over the
    // limit.
    QTest::newRow("over 64 MB") << collection("") + QByteArray(64 * 1024 * 1024, ' ')
                                << "^%1 is larger than 64 MB$";
    QTest::newRow("no file") << QByteArray() << "^cannot read %1: .+$";
    // Opening a FIFO that nobody writes to would block, and /dev/zero never ends: such paths must
    // be refused by their kind, before any reading.
    QTest::newRow("a FIFO") << QByteArray("fifo") << "^%1 is not a regular file$";
    QTest::newRow("a folder") << QByteArray("folder") << "^%1 is not a regular file$";
    QTest::newRow("a device") << QByteArray("/dev/zero") << "^%1 is not a regular file$";
}

// The file for a failure row: its content, or no file, or a file of another kind.
QString TestGeoJsonReader::fileFor(const QByteArray &content)
{
    // The words "fifo" and "folder", and a leading slash, select a kind of file, so no row can use
    // them as content. The missing file has a name that nothing here creates.
    if (content.isEmpty())
        return dir.filePath("missing.geojson");
    if (content == "fifo") {
        const QString fifo = dir.filePath("fifo.geojson");
        // mkfifo() fails when the name is taken, so a FIFO that is already there is used again.
        return QFileInfo::exists(fifo) || ::mkfifo(QFile::encodeName(fifo).constData(), 0600) == 0 ? fifo : QString();
    }
    if (content == "folder")
        return QDir(dir.path()).mkpath("folder.geojson") ? dir.filePath("folder.geojson") : QString();
    if (content.startsWith('/'))
        return QString::fromLatin1(content);
    return write(content);
}

void TestGeoJsonReader::failure()
{
    QFETCH(QByteArray, content);
    QFETCH(QString, error);
    const QString fileName = fileFor(content);
    QVERIFY(!fileName.isEmpty());

    const GeoJsonReader::Result result = GeoJsonReader::read(fileName);
    // The path is escaped before it goes into the pattern, since its dots would otherwise match
    // any character.
    QVERIFY2(QRegularExpression(error.arg(QRegularExpression::escape(fileName))).match(result.error).hasMatch(),
             qPrintable(result.error));
    QVERIFY(result.pins.isEmpty());
    QVERIFY(result.skipped.isEmpty());
}

void TestGeoJsonReader::capped_data()
{
    QTest::addColumn<int>("good");
    QTest::addColumn<int>("bad");
    QTest::addColumn<int>("pins");
    QTest::addColumn<int>("pinsLeftOut");
    QTest::addColumn<int>("lines");
    QTest::addColumn<int>("linesUntold");

    const int most = GeoJsonReader::MostPins;
    const int mostLines = GeoJsonReader::MostSkippedLines;
    // Each limit is tried exactly at its value and just past it. With 3 pins too many, the most
    // allowed are kept and 3 are counted as left out; with 2 skipped features too many, the lines
    // stop at the limit and 2 are counted as untold.
    QTest::newRow("as many pins as kept") << most << 0 << most << 0 << 0 << 0;
    QTest::newRow("more pins") << most + 3 << 0 << most << 3 << 0 << 0;
    QTest::newRow("as many skipped as told") << 1 << mostLines << 1 << 0 << mostLines << 0;
    QTest::newRow("more skipped") << 1 << mostLines + 2 << 1 << 0 << mostLines << 2;
}

void TestGeoJsonReader::capped()
{
    QFETCH(int, good);
    QFETCH(int, bad);
    QFETCH(int, pins);
    QFETCH(int, pinsLeftOut);
    QFETCH(int, lines);
    QFETCH(int, linesUntold);

    QByteArrayList features;
    for (int i = 0; i < good; ++i)
        features << point(R"({"name": "P)" + QByteArray::number(i) + "\"}");
    // Latitude 91 is out of range, so each of these features is skipped and would give one line.
    for (int i = 0; i < bad; ++i)
        features << point("{}", "[0, 91]");
    const QString fileName = write(collection(features.join(", ")));

    const GeoJsonReader::Result result = GeoJsonReader::read(fileName);
    QCOMPARE(result.error, QString());
    QCOMPARE(result.pins.size(), pins);
    // Pins are named P0, P1 and so on in file order, so the last one kept being P(pins - 1) shows
    // that the surplus is dropped from the end. Every row needs at least one good pin, as last()
    // must not be called on an empty list.
    QCOMPARE(result.pins.last().message, QStringLiteral("P%1").arg(pins - 1));
    QCOMPARE(result.pinsLeftOut, pinsLeftOut);
    QCOMPARE(result.skipped.size(), lines);
    QCOMPARE(result.skippedUntold, linesUntold);
}

QTEST_GUILESS_MAIN(TestGeoJsonReader)
#include "tst_geojsonreader.moc"
