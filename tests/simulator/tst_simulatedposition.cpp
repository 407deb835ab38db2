/*
 * Runs the simulated position source through Qt's own QGeoPositionInfoSource interface. A test
 * sets up the shared SimulatedDevice first, then creates the source, and collects its signals in a
 * QSignalSpy to compare places, order, timing and errors. Since the device outlives a test, its
 * state is reset before every test and data row.
 */
#include <QGeoPositionInfoSource>
#include <QSignalSpy>
#include <QtTest>

#include <memory>

#include <sys/stat.h>

#include <simulateddevice.h>
#include <skyglassqt_p.h>

namespace {

const QString SourceName = QStringLiteral("skyglass-simulator");

std::unique_ptr<QGeoPositionInfoSource> defaultSource()
{
    std::unique_ptr<QGeoPositionInfoSource> source(QGeoPositionInfoSource::createDefaultSource(nullptr));
    // The result may be null, which the caller has to check. The interval of 100 ms keeps the
    // tests short, and the waits below are multiples of it.
    if (source)
        source->setUpdateInterval(100);
    return source;
}

QGeoCoordinate coordinateOf(const QSignalSpy &spy, int index)
{
    // The signal's first argument carries the fix as a QVariant.
    return spy.at(index).at(0).value<QGeoPositionInfo>().coordinate();
}

QGeoPositionInfo fix(double latitude, double longitude)
{
    return QGeoPositionInfo(QGeoCoordinate(latitude, longitude), QDateTime::currentDateTimeUtc());
}

} // namespace

class tst_SimulatedPosition : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();

    void defaultSourceIsTheSimulator();
    void deliversTheConfiguredPosition_data();
    void deliversTheConfiguredPosition();
    void requestUpdateDeliversOnce();
    void silentDeviceTimesOut();
    void replaysATrackInOrder();
    void noiseAndOutliersWithTheirAccuracy();
    void replaysAnNmeaLogInOrder();
    void nmeaLogThatIsNoFileIsAnAccessError_data();
    void nmeaLogThatIsNoFileIsAnAccessError();
};

void tst_SimulatedPosition::init()
{
    SimulatedDevice::instance()->reset();
}

void tst_SimulatedPosition::defaultSourceIsTheSimulator()
{
    QVERIFY(QGeoPositionInfoSource::availableSources().contains(SourceName));
    const auto source = defaultSource();
    QVERIFY(source);
    QCOMPARE(source->sourceName(), SourceName);
    QVERIFY(source->supportedPositioningMethods() != QGeoPositionInfoSource::NoPositioningMethods);
    // Asking for part of the methods must still leave the preference equal to everything the
    // source supports.
    source->setPreferredPositioningMethods(QGeoPositionInfoSource::NonSatellitePositioningMethods);
    QCOMPARE(source->preferredPositioningMethods(), source->supportedPositioningMethods());
    QCOMPARE(source->error(), QGeoPositionInfoSource::NoError);
    // An interval of 1 ms is raised to the minimum instead of being refused.
    source->setUpdateInterval(1);
    QCOMPARE(source->updateInterval(), source->minimumUpdateInterval());
}

void tst_SimulatedPosition::deliversTheConfiguredPosition_data()
{
    QTest::addColumn<bool>("useDefault");
    QTest::addColumn<QGeoCoordinate>("coordinate");
    QTest::newRow("default: Paris, valid") << true << QGeoCoordinate(48.8584, 2.2945);
    QTest::newRow("with altitude") << false << QGeoCoordinate(-33.8568, 151.2153, 12);
    // Without a valid place the source keeps sending updates, each with an invalid coordinate; it
    // does not fall silent.
    QTest::newRow("invalid: no fix") << false << QGeoCoordinate();
}

void tst_SimulatedPosition::deliversTheConfiguredPosition()
{
    QFETCH(bool, useDefault);
    QFETCH(QGeoCoordinate, coordinate);
    if (!useDefault)
        SimulatedDevice::instance()->setPosition(coordinate);
    const auto source = defaultSource();
    // The place is known before any update has been asked for.
    QCOMPARE(source->lastKnownPosition().coordinate(), coordinate);
    QSignalSpy updated(source.get(), &QGeoPositionInfoSource::positionUpdated);

    source->startUpdates();
    // Three updates show that they repeat.
    QTRY_VERIFY(updated.count() >= 3);
    for (int i = 0; i < updated.count(); ++i)
        QCOMPARE(coordinateOf(updated, i), coordinate);
    const QGeoPositionInfo last = updated.constLast().at(0).value<QGeoPositionInfo>();
    QCOMPARE(last.isValid(), coordinate.isValid());
    QVERIFY(last.timestamp().isValid());
    QCOMPARE(source->lastKnownPosition(), last);

    // Nothing more in three update intervals.
    source->stopUpdates();
    QVERIFY(!updated.wait(3 * source->updateInterval()));
}

void tst_SimulatedPosition::requestUpdateDeliversOnce()
{
    const auto source = defaultSource();
    QSignalSpy updated(source.get(), &QGeoPositionInfoSource::positionUpdated);
    source->requestUpdate(1000);
    QVERIFY(updated.wait());
    // wait() returns false when no signal comes in time, so a second fix would fail here.
    QVERIFY(!updated.wait(3 * source->updateInterval()));
    QCOMPARE(updated.count(), 1);
    QCOMPARE(coordinateOf(updated, 0), QGeoCoordinate(48.8584, 2.2945));
}

void tst_SimulatedPosition::silentDeviceTimesOut()
{
    // Silence differs from an invalid position: no update is sent at all, and the source reports a
    // timeout.
    SimulatedDevice::instance()->setPositionSilent(true);
    const auto source = defaultSource();
    QSignalSpy updated(source.get(), &QGeoPositionInfoSource::positionUpdated);
    QSignalSpy timedOut(source.get(), SkyglassQt::updateTimeoutSignal);

    source->requestUpdate(200);
    QVERIFY(timedOut.wait());
    source->startUpdates();
    // The first timeout is from requestUpdate(), the second from startUpdates().
    QTRY_COMPARE(timedOut.count(), 2);
    // Told once: nothing more in three update intervals.
    QVERIFY(!timedOut.wait(3 * source->updateInterval()));
    QCOMPARE(timedOut.count(), 2);
    QCOMPARE(updated.count(), 0);

    // The updates were never stopped, so fixes must come as soon as the device speaks again.
    SimulatedDevice::instance()->setPositionSilent(false);
    QVERIFY(updated.wait());
}

void tst_SimulatedPosition::replaysATrackInOrder()
{
    const QList<QGeoPositionInfo> track { fix(10, 20), fix(10.001, 20), fix(10.002, 20.001) };
    SimulatedDevice::instance()->setTrack(track);
    const auto source = defaultSource();
    QSignalSpy updated(source.get(), &QGeoPositionInfoSource::positionUpdated);

    source->startUpdates();
    // Five updates are more than the three fixes of the track, so its end is covered too.
    QTRY_VERIFY(updated.count() >= 5);
    // Past the end the last fix repeats: update 4 is compared with entry min(4, 2) = 2.
    for (int i = 0; i < updated.count(); ++i)
        QCOMPARE(coordinateOf(updated, i), track.at(qMin(i, track.size() - 1)).coordinate());
}

void tst_SimulatedPosition::noiseAndOutliersWithTheirAccuracy()
{
    const QGeoCoordinate paris(48.8584, 2.2945, 35);
    SimulatedDevice *device = SimulatedDevice::instance();
    device->setPosition(paris);
    QVERIFY(device->setPositionNoise(4));
    QVERIFY(device->setOutlierShare(0.25));
    QVERIFY(device->setOutlierDistance(200));
    // A fixed seed keeps the number of outliers from being left to chance.
    device->setSeed(7);
    const auto source = defaultSource();
    QSignalSpy updated(source.get(), &QGeoPositionInfoSource::positionUpdated);
    source->startUpdates();
    // At 100 ms apart 40 fixes take about 4 s, close to the 5 s that QTRY_VERIFY waits. A larger
    // count needs a longer timeout.
    QTRY_VERIFY(updated.count() >= 40);

    // Good fixes lie within a few standard deviations, outliers about 200 m off.
    int outliers = 0;
    for (int i = 0; i < 40; ++i) {
        const QGeoPositionInfo info = updated.at(i).at(0).value<QGeoPositionInfo>();
        // Outliers claim the same 4 m as good fixes, so the accuracy does not give them away.
        QCOMPARE(info.attribute(QGeoPositionInfo::HorizontalAccuracy), 4.0);
        QCOMPARE(info.coordinate().altitude(), paris.altitude());
        const qreal off = info.coordinate().distanceTo(paris);
        // A fix must be less than 24 m off or between 176 and 224 m off; nothing may lie in
        // between.
        QVERIFY2(off < 6 * 4 || qAbs(off - 200) < 6 * 4, qPrintable(QString::number(off)));
        // The bool adds 1 for an outlier. The limit of 100 m falls in the gap between the two
        // ranges.
        outliers += off > 100;
    }
    // A quarter of 40 is 10, and 3 to 19 are accepted.
    QVERIFY2(outliers > 2 && outliers < 20, qPrintable(QString::number(outliers)));
}

void tst_SimulatedPosition::replaysAnNmeaLogInOrder()
{
    const QString log = QFINDTESTDATA("data/walk-north.nmea");
    // QFINDTESTDATA gives an empty string if the file is not found.
    QVERIFY(!log.isEmpty());
    SimulatedDevice::instance()->setNmeaLog(log);
    const auto source = defaultSource();
    QSignalSpy updated(source.get(), &QGeoPositionInfoSource::positionUpdated);

    source->startUpdates();
    QTRY_VERIFY_WITH_TIMEOUT(updated.count() >= 3, 15000);
    // NMEA writes degrees and minutes, hence the division: 48 + 51.504 / 60 = 48.8584. The steps
    // of 0.06 minutes are 0.001 degrees, far above the tolerance of 1e-6, so fixes out of order
    // would fail.
    const double latitudes[] = { 48 + 51.504 / 60, 48 + 51.564 / 60, 48 + 51.624 / 60 };
    for (int i = 0; i < 3; ++i) {
        QVERIFY(qAbs(coordinateOf(updated, i).latitude() - latitudes[i]) < 1e-6);
        QVERIFY(qAbs(coordinateOf(updated, i).longitude() - (2 + 17.67 / 60)) < 1e-6);
    }
}

void tst_SimulatedPosition::nmeaLogThatIsNoFileIsAnAccessError_data()
{
    QTest::addColumn<QString>("kind");
    QTest::newRow("missing") << "missing";
    QTest::newRow("a FIFO without a writer") << "fifo";
    QTest::newRow("a folder") << "folder";
}

// Opening a FIFO would block the source, and the GUI thread with it.
void tst_SimulatedPosition::nmeaLogThatIsNoFileIsAnAccessError()
{
    QFETCH(QString, kind);
    QTemporaryDir dir;
    // The path is named after the kind. For "missing" nothing is created there.
    const QString log = dir.filePath(kind);
    if (kind == QLatin1String("fifo"))
        QCOMPARE(::mkfifo(QFile::encodeName(log).constData(), 0600), 0);
    else if (kind == QLatin1String("folder"))
        QVERIFY(QDir(dir.path()).mkdir(kind));
    SimulatedDevice::instance()->setNmeaLog(log);

    // Registered before the source exists, as the log is checked while it is being created; the
    // error is set without startUpdates().
    QTest::ignoreMessage(QtWarningMsg, qPrintable("SimulatedPositionSource: cannot read the NMEA log " + log));
    const auto source = defaultSource();
    QCOMPARE(source->error(), QGeoPositionInfoSource::AccessError);
}

QTEST_GUILESS_MAIN(tst_SimulatedPosition)
#include "tst_simulatedposition.moc"
