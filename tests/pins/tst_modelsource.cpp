/*
 * Checks how a SkyglassCameraModel takes its pins from a source URL. The tests write GeoJSON into
 * one temporary folder, hand its URL to the model through load(), and compare the rows, status,
 * error text and signals that follow. Loading ends only once the event loop has run, so load()
 * waits for the status to leave Loading before a test looks at the rows. Each test function or
 * data row gets a new model, while the folder and the files in it last for the whole run. Messages
 * expected by ignoreMessage have to be registered before the load that writes them.
 */
#include "../camera/debuglines.h"

#include <geojsonreader_p.h>
#include <geojsonsource_p.h>
#include <skyglasscameraitem.h>
#include <skyglasscameramodel.h>

#include <QAbstractItemModelTester>
#include <QDir>
#include <QFile>
#include <QPointer>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

#include <sys/stat.h>

namespace {

// The arguments are spliced into the JSON as they are, with nothing escaped. Further properties
// follow the name directly, so they must begin with a comma, as in `, "infoBox": "blue"`.
// Coordinates are raw text as well, which lets a test pass "[]" or a latitude of 95.
QByteArray point(const QByteArray &name, const QByteArray &coordinates = "[2.35, 48.85]",
                 const QByteArray &properties = {})
{
    return "{\"type\": \"Feature\", \"geometry\": {\"type\": \"Point\", \"coordinates\": " + coordinates
        + "}, \"properties\": {\"name\": \"" + name + "\"" + properties + "}}";
}

// The entries need not be features: "42" becomes a bare number in the array. An empty list gives
// "features": [], which is still a valid collection.
QByteArray collection(const QList<QByteArray> &features)
{
    QByteArray joined;
    for (const QByteArray &feature : features)
        joined += (joined.isEmpty() ? "" : ", ") + feature;
    return R"({"type": "FeatureCollection", "features": [)" + joined + "]}";
}

} // namespace

class TestModelSource : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();

    void featuresBecomePins();
    void badValuesWarnedWhenRead();
    void statusOfALoad_data();
    void statusOfALoad();
    void aLoadReplacesThePinsOfTheSourceBefore();
    void anEmptySourceRemovesItsPinsAtOnce();
    void pinsTakenOrDeletedMeanwhileAreLeftAlone();
    void theLatestSourceWins();
    void skippedFeaturesAreNamed();
    void aLargeSourceComesInSlices();
    void aSourceChangedBetweenSlices();
    void aQtResource();
    void destroyedWhileLoading();

private:
    // Returns an empty URL when the file could not be written in full; load() turns that into a
    // failure.
    QUrl write(const QString &name, const QByteArray &content);
    static QByteArray large(int extraPins, int extraSkipped);
    QStringList messages() const;
    void load(const QUrl &url);

    // Shared by all tests, so a file stays there after the test that wrote it, and a later write
    // under the same name replaces it.
    QTemporaryDir dir;
    std::unique_ptr<SkyglassCameraModel> model;
    // Declared after the model so that it is also destroyed before it.
    std::unique_ptr<QAbstractItemModelTester> tester;
};

// A failure here makes Qt Test skip the test functions. The FIFO serves the "a FIFO" row of
// statusOfALoad: a plain blocking open of it for reading would wait for a writer that never comes.
void TestModelSource::initTestCase()
{
    QVERIFY(dir.isValid());
    QVERIFY(::mkfifo(QFile::encodeName(dir.filePath("fifo.geojson")).constData(), 0600) == 0);
}

// In the QtTest mode a breach of the item model rules, such as rows changed without the matching
// signals, fails the running test.
void TestModelSource::init()
{
    model = std::make_unique<SkyglassCameraModel>();
    tester = std::make_unique<QAbstractItemModelTester>(model.get(),
                                                        QAbstractItemModelTester::FailureReportingMode::QtTest);
}

// The tester watches the model by pointer, so it goes first.
void TestModelSource::cleanup()
{
    tester.reset();
    model.reset();
}

// Truncate matters because names are used again: a shorter content would otherwise keep the tail
// of the longer one. The file is closed, and so flushed, when the function returns, before the
// caller can use the URL.
QUrl TestModelSource::write(const QString &name, const QByteArray &content)
{
    QFile file(dir.filePath(name));
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(content) != content.size())
        return {};
    return QUrl::fromLocalFile(file.fileName());
}

QStringList TestModelSource::messages() const
{
    QStringList messages;
    for (int row = 0; row < model->rowCount(); ++row)
        messages.append(model->at(row)->message());
    return messages;
}

// Checks that Loading is set within setSource itself, then runs the event loop until the outcome
// is there. A failed check returns from this function only; the calling test goes on, although it
// is already marked as failed.
void TestModelSource::load(const QUrl &url)
{
    QVERIFY(!url.isEmpty());
    model->setSource(url);
    QCOMPARE(model->status(), SkyglassCameraModel::Loading);
    QTRY_VERIFY(model->status() != SkyglassCameraModel::Loading);
}

// Both pins have to arrive in a single insertion, in the order of the file, and the source has to
// be announced once.
void TestModelSource::featuresBecomePins()
{
    const QUrl url = write("pins.geojson",
                           collection({ point("Tower", "[2.2945, 48.8584, 330]",
                                              R"(, "marker-color": "#c0392b", "icon": "icons/tower.png")"),
                                        point("Louvre", "[2.3376, 48.8606]", R"(, "infoBox": "blue")") }));
    QSignalSpy sourceChanges(model.get(), &SkyglassCameraModel::sourceChanged);
    QSignalSpy inserted(model.get(), &QAbstractItemModel::rowsInserted);
    load(url);
    QCOMPARE(model->status(), SkyglassCameraModel::Ready);
    QCOMPARE(model->source(), url);
    QCOMPARE(sourceChanges.count(), 1);
    QCOMPARE(inserted.count(), 1);
    QCOMPARE(messages(), QStringList({ "Tower", "Louvre" }));
    const SkyglassCameraItem *tower = model->at(0);
    // GeoJSON puts the longitude first: "[2.2945, 48.8584, 330]" is latitude 48.8584 and longitude
    // 2.2945.
    QCOMPARE(tower->latitude(), 48.8584f);
    QCOMPARE(tower->longitude(), 2.2945f);
    // Two property names lead to infoBox: "marker-color" for the first pin and "infoBox" itself
    // for the second.
    QCOMPARE(tower->infoBox(), QString("#c0392b"));
    // A relative icon is resolved against the folder of the GeoJSON file, not the working
    // directory.
    QCOMPARE(tower->source(), dir.filePath("icons/tower.png"));
    QCOMPARE(model->at(1)->infoBox(), QString("blue"));
    QCOMPARE(model->errorString(), QString());
}

// As each pin is made from its feature, named by it.
void TestModelSource::badValuesWarnedWhenRead()
{
    const QUrl url = write("odd.geojson", collection({point("Odd", "[2.35, 48.85]",
                                                            R"(, "infoBox": "reed", "icon": "icons/missing.png")")}));
    const DebugLines warnings(QtWarningMsg, "skyglass.pins");
    load(url);
    QCOMPARE(model->rowCount(), 1);
    // Waits for the lines because the icon is told of only after its file has been looked at,
    // which may be later than the end of the load.
    QTRY_COMPARE(warnings.lines,
                 QStringList({R"(SkyglassCamera: pin "Odd" has no colour named "reed")",
                              QStringLiteral(R"(SkyglassCamera: pin "Odd" has an icon that cannot be read: "%1")")
                                  .arg(dir.filePath("icons/missing.png"))}));
}

void TestModelSource::statusOfALoad_data()
{
    QTest::addColumn<QString>("name");      // a file in the folder, or a URL
    QTest::addColumn<QByteArray>("content"); // written unless empty
    QTest::addColumn<SkyglassCameraModel::Status>("status");
    QTest::addColumn<QString>("error");      // %1 is the file's path

    QTest::newRow("a FeatureCollection") << "good.geojson" << collection({ point("A") })
                                         << SkyglassCameraModel::Ready << "";
    QTest::newRow("no features") << "none.geojson" << collection({}) << SkyglassCameraModel::Ready << "";
    QTest::newRow("missing") << "missing.geojson" << QByteArray() << SkyglassCameraModel::Error
                             << "cannot read %1: No such file or directory";
    QTest::newRow("a FIFO") << "fifo.geojson" << QByteArray() << SkyglassCameraModel::Error
                            << "%1 is not a regular file";
    // cleanPath() in the test reduces "folder/." to the folder, and the expected message has that
    // shorter path.
    QTest::newRow("a folder") << "." << QByteArray() << SkyglassCameraModel::Error << "%1 is not a regular file";
    QTest::newRow("not JSON") << "bad.geojson" << QByteArray("<kml/>") << SkyglassCameraModel::Error
                              << "%1 is not JSON: illegal value at byte 1";
    // A single Feature is valid JSON, so this gets past the parser and fails on the type of the
    // document.
    QTest::newRow("not a collection") << "bare.geojson" << point("A") << SkyglassCameraModel::Error
                                      << "%1 is not a GeoJSON FeatureCollection";
    // The empty collection takes 45 bytes and 67108864 spaces follow it, so the file is 45 bytes
    // over the limit. JSON allows trailing spaces, which leaves the size as the one reason to
    // refuse it.
    QTest::newRow("over 64 MB") << "large.geojson" << collection({}) + QByteArray(64 * 1024 * 1024, ' ')
                                << SkyglassCameraModel::Error << "%1 is larger than 64 MB";
    QTest::newRow("a web URL") << "https://example.org/pins.geojson" << QByteArray() << SkyglassCameraModel::Error
                               << "https://example.org/pins.geojson: only local files and Qt resources can be read";
}

void TestModelSource::statusOfALoad()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, content);
    QFETCH(SkyglassCameraModel::Status, status);
    QFETCH(QString, error);
    const bool web = name.contains("://");
    // A row without content names something that is not written: the web URL, the missing file,
    // the FIFO or the folder.
    const QUrl url = web ? QUrl(name) : !content.isEmpty() ? write(name, content)
                                                           : QUrl::fromLocalFile(QDir::cleanPath(dir.filePath(name)));
    // Only texts with a place for the path are filled in, as QString::arg() itself warns when
    // there is none.
    if (error.contains("%1"))
        error = error.arg(url.toLocalFile());
    // The same text is expected twice, as a warning here and as errorString() below. The test also
    // fails if the warning does not come.
    if (!error.isEmpty())
        QTest::ignoreMessage(QtWarningMsg, qPrintable(error));

    QSignalSpy statusChanges(model.get(), &SkyglassCameraModel::statusChanged);
    QSignalSpy errorChanges(model.get(), &SkyglassCameraModel::errorStringChanged);
    load(url);
    QCOMPARE(model->status(), status);
    QCOMPARE(model->errorString(), error);
    QCOMPARE(statusChanges.count(), 2); // Loading, then the outcome
    QCOMPARE(errorChanges.count(), error.isEmpty() ? 0 : 1);

    // Giving up the source also clears the error of the load before, in one further status change
    // and without an event loop.
    model->setSource(QUrl());
    QCOMPARE(model->status(), SkyglassCameraModel::Null);
    QCOMPARE(model->errorString(), QString());
    QCOMPARE(statusChanges.count(), 3);
}

// Pins of a source are tracked apart from those appended by hand, wherever they stand among the
// rows. New ones go to the end: Z comes after "by hand 2", although X and Y stood before it.
void TestModelSource::aLoadReplacesThePinsOfTheSourceBefore()
{
    model->append({ { "message", "by hand 1" } });
    load(write("first.geojson", collection({ point("X"), point("Y") })));
    model->append({ { "message", "by hand 2" } });
    QCOMPARE(messages(), QStringList({ "by hand 1", "X", "Y", "by hand 2" }));

    load(write("second.geojson", collection({ point("Z") })));
    QCOMPARE(messages(), QStringList({ "by hand 1", "by hand 2", "Z" }));

    // Loading the first again: the pins of the second go, those by hand stay.
    load(QUrl::fromLocalFile(dir.filePath("first.geojson")));
    QCOMPARE(messages(), QStringList({ "by hand 1", "by hand 2", "X", "Y" }));

    // A source that cannot be read leaves no pins of a source.
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("is not JSON"));
    // This is a truncated document. The pins of the previous source are gone even though nothing
    // replaces them.
    load(write("broken.geojson", "{"));
    QCOMPARE(model->status(), SkyglassCameraModel::Error);
    QCOMPARE(messages(), QStringList({ "by hand 1", "by hand 2" }));
}

// The event loop does not run between setSource() and the checks, so the removal has to happen
// inside the call. X and Y are neighbours and go in one rowsRemoved.
void TestModelSource::anEmptySourceRemovesItsPinsAtOnce()
{
    load(write("pins.geojson", collection({ point("X"), point("Y") })));
    model->append({ { "message", "by hand" } });
    QSignalSpy removed(model.get(), &QAbstractItemModel::rowsRemoved);
    model->setSource(QUrl());
    QCOMPARE(model->status(), SkyglassCameraModel::Null);
    QCOMPARE(messages(), QStringList({ "by hand" }));
    QCOMPARE(removed.count(), 1);
}

void TestModelSource::pinsTakenOrDeletedMeanwhileAreLeftAlone()
{
    load(write("first.geojson", collection({ point("X"), point("Y"), point("Z") })));
    // The caller owns X from here on, so the next load may neither delete it nor count it among
    // its rows.
    std::unique_ptr<SkyglassCameraItem> taken(model->takeRow(0));
    // With X gone, row 0 is Y. Of the first source only Z is left for the next load to remove.
    model->removeRows(0, 1);
    QPointer<SkyglassCameraItem> kept = taken.get();
    load(write("second.geojson", collection({ point("W") })));
    QCOMPARE(messages(), QStringList({ "W" }));
    QVERIFY(kept);
    QCOMPARE(kept->message(), QString("X"));
}

// The second source is set before the event loop has run for the first. The status is already
// Loading by then, so there are two changes in all: to Loading and to Ready.
void TestModelSource::theLatestSourceWins()
{
    const QUrl first = write("first.geojson", collection({ point("X") }));
    const QUrl second = write("second.geojson", collection({ point("Y") }));
    QSignalSpy statusChanges(model.get(), &SkyglassCameraModel::statusChanged);
    model->setSource(first);
    load(second);
    QCOMPARE(model->status(), SkyglassCameraModel::Ready);
    QCOMPARE(messages(), QStringList({ "Y" }));
    QCOMPARE(statusChanges.count(), 2);
}

// Features are counted from 1 in the messages, skipped ones included: "42" is the third. It is no
// object and has no name to quote, while "Far" and "Line" are named. A skipped feature does not
// make the load an error.
void TestModelSource::skippedFeaturesAreNamed()
{
    const QUrl url = write("skips.geojson",
                           collection({ point("Far", "[2.35, 95]"), point("Near"), "42", point("Line", "[]") }));
    const QString file = url.toLocalFile();
    QTest::ignoreMessage(QtWarningMsg, qPrintable(file + ": feature 1 \"Far\" skipped: coordinates out of range"));
    QTest::ignoreMessage(QtWarningMsg, qPrintable(file + ": feature 3 skipped: not a Point"));
    QTest::ignoreMessage(QtWarningMsg,
                         qPrintable(file + ": feature 4 \"Line\" skipped: coordinates missing or not numbers"));
    load(url);
    QCOMPARE(model->status(), SkyglassCameraModel::Ready);
    QCOMPARE(messages(), QStringList({ "Near" }));
}

// More pins than a source yields, and more bad features than are named.
QByteArray TestModelSource::large(int extraPins, int extraSkipped)
{
    QList<QByteArray> features;
    // The numbered names let a test tell which pins were kept. These come first, so the bad
    // features follow the last good one.
    for (int i = 0; i < GeoJsonReader::MostPins + extraPins; ++i)
        features << point("P" + QByteArray::number(i), "[2.35, 48.85]");
    // extraSkipped may be negative: at minus MostSkippedLines the bound is 0 and no bad feature is
    // added.
    for (int i = 0; i < GeoJsonReader::MostSkippedLines + extraSkipped; ++i)
        features << point("Far", "[2.35, 95]");
    return collection(features);
}

void TestModelSource::aLargeSourceComesInSlices()
{
    const QUrl url = write("large.geojson", large(7, 3));
    const QString file = url.toLocalFile();
    // Each registration covers one message, so there is one for each line that names a feature.
    for (int line = 0; line < GeoJsonReader::MostSkippedLines; ++line)
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("\"Far\" skipped: coordinates out of range$"));
    QTest::ignoreMessage(QtWarningMsg, qPrintable(file + ": 3 more features skipped"));
    QTest::ignoreMessage(QtWarningMsg, qPrintable(file + ": only the first 10000 pins are used, 7 more are left out"));
    QVector<int> slices;
    QVector<SkyglassCameraModel::Status> statuses;
    // The lambda fills locals of this function, so rows must not be inserted once it has returned.
    connect(model.get(), &QAbstractItemModel::rowsInserted, this, [&](const QModelIndex &, int first, int last) {
        slices << last - first + 1;
        statuses << model->status();
    });
    load(url);

    QCOMPARE(model->status(), SkyglassCameraModel::Ready);
    QCOMPARE(model->rowCount(), GeoJsonReader::MostPins);
    QCOMPARE(model->at(GeoJsonReader::MostPins - 1)->message(), QStringLiteral("P%1").arg(GeoJsonReader::MostPins - 1));
    // Holds because MostPins is a multiple of PinsPerSlice; the next check wants every slice to be
    // full. The status stays Loading during all of them and turns Ready after the last.
    QCOMPARE(slices.size(), GeoJsonReader::MostPins / GeoJsonSource::PinsPerSlice);
    QCOMPARE(slices, QVector<int>(slices.size(), GeoJsonSource::PinsPerSlice));
    QCOMPARE(statuses, QVector<SkyglassCameraModel::Status>(slices.size(), SkyglassCameraModel::Loading));
}

// The slices of a source given up are not handed over, also when it is
// given up by a handler of its first slice.
void TestModelSource::aSourceChangedBetweenSlices()
{
    // Good features only, as many as may be used, so no warning is written.
    const QUrl url = write("large.geojson", large(0, -GeoJsonReader::MostSkippedLines));
    const QUrl small = write("small.geojson", collection({ point("Small") }));
    int slices = 0;
    // The source is changed while the model is still announcing its first slice. The count guards
    // against doing so again when the pin of the small file arrives.
    connect(model.get(), &QAbstractItemModel::rowsInserted, this, [&] {
        if (++slices == 1)
            model->setSource(small);
    });
    model->setSource(url);
    QTRY_COMPARE(model->status(), SkyglassCameraModel::Ready);
    QCOMPARE(model->source(), small);
    QCOMPARE(messages(), QStringList({ "Small" }));
    // One slice of the large file and one of the small; the pins of the first are removed again.
    QCOMPARE(slices, 2);
}

// The icon is resolved within the resources too, and comes out as a ":/" path rather than a "qrc:"
// URL.
void TestModelSource::aQtResource()
{
    load(QUrl("qrc:/tst_modelsource.geojson"));
    QCOMPARE(model->status(), SkyglassCameraModel::Ready);
    QCOMPARE(messages(), QStringList({ "From memory" }));
    QCOMPARE(model->at(0)->source(), QString(":/icons/memory.png"));
}

void TestModelSource::destroyedWhileLoading()
{
    // Trailing spaces make the file slow to read while it stays below the size limit, so a model
    // is likely to be destroyed with its load still under way.
    const QUrl url = write("large.geojson", collection({ point("X") }) + QByteArray(32 * 1024 * 1024, ' '));
    for (int i = 0; i < 20; ++i) {
        SkyglassCameraModel transient;
        transient.setSource(url);
    }
    // Nothing of their loads reaches another model.
    load(write("small.geojson", collection({ point("Y") })));
    QCOMPARE(messages(), QStringList({ "Y" }));
}

QTEST_GUILESS_MAIN(TestModelSource)
#include "tst_modelsource.moc"
