/*
 * Runs skyglasssrc pipelines into an appsink and compares the negotiated caps, pixels, timestamps
 * and bus errors with what SimulatedDevice is set to or draws itself. A second path goes through a
 * GstDeviceMonitor, which lists the provider's cameras and turns them into source elements. The
 * SimulatedDevice singleton is shared by the tests and reset before each of them, while one
 * monitor stays started from initTestCase() to cleanupTestCase(). Tests that change the camera
 * list have to leave it as back, then front, because others pick cameras by their place in it.
 */
#include "appsinkpipeline.h"

#include <simulateddevice.h>

#include <gst/gst.h>

#include <QtTest>

#include <memory>

// The simulated cameras as GStreamer sees them: the skyglasssrc element and
// the device provider of the plugin on GST_PLUGIN_PATH.
namespace {

// The sink holds one frame and drops it for a newer one, so a slow test reads a recent picture and
// never holds up the stream. Tests that need consecutive frames write a sink of their own without
// these limits.
const QByteArray appsink = "appsink name=sink max-buffers=1 drop=true";

// Holds copies of a device's properties, so it stays usable after the GstDevice and its structure
// are released.
struct Camera {
    QByteArray name;
    QByteArray path;
    QString description;
    bool isDefault;
};

// Borrows the device: the caller keeps its reference. The device must have properties, which
// simulatedCameras() has checked for those it returns.
Camera cameraOf(GstDevice *device)
{
    GstStructure *properties = gst_device_get_properties(device);
    gchar *description = gst_device_get_display_name(device);
    gboolean isDefault = FALSE;
    // The strings still belong to the structure, so they are copied here, before it is freed
    // below. A missing "is-default" makes the getter return FALSE, and the camera then counts as
    // not default.
    Camera camera { gst_structure_get_string(properties, "skyglass.camera-name"),
                    gst_structure_get_string(properties, "device.path"), QString::fromUtf8(description),
                    gst_structure_get_boolean(properties, "is-default", &isDefault) && isDefault };
    g_free(description);
    gst_structure_free(properties);
    return camera;
}

// The simulated cameras among the video sources a device monitor lists, in its order.
QList<GstDevice *> simulatedCameras(GstDeviceMonitor *monitor)
{
    // The caller owns one reference to each device in the returned list and has to unref them.
    QList<GstDevice *> cameras;
    GList *devices = gst_device_monitor_get_devices(monitor);
    for (GList *item = devices; item; item = item->next) {
        auto *device = GST_DEVICE(item->data);
        GstStructure *properties = gst_device_get_properties(device);
        // A device may have no properties at all. The field check leaves out real cameras of the
        // machine, which would otherwise upset the counts and places the tests rely on.
        if (properties && gst_structure_has_field(properties, "skyglass.camera-name"))
            cameras.append(GST_DEVICE(gst_object_ref(device)));
        if (properties)
            gst_structure_free(properties);
    }
    // Releases the list with the monitor's references; the chosen devices live on through the
    // extra reference taken above.
    g_list_free_full(devices, gst_object_unref);
    return cameras;
}

// A field that is missing or is a range leaves its 0 in place, since the getter writes only on
// success. In modesOf() an open size therefore reads as 0 and not as "?".
QSize sizeOf(const GstStructure *structure)
{
    int width = 0;
    int height = 0;
    gst_structure_get_int(structure, "width", &width);
    gst_structure_get_int(structure, "height", &height);
    return QSize(width, height);
}

// "FORMAT WIDTHxHEIGHT MIN-MAX" for each of a device's caps structures; "?" where a field is not fixed.
QStringList modesOf(GstDevice *device)
{
    QStringList modes;
    GstCaps *caps = gst_device_get_caps(device);
    for (guint i = 0; i < gst_caps_get_size(caps); ++i) {
        const GstStructure *structure = gst_caps_get_structure(caps, i);
        const char *format = gst_structure_get_string(structure, "format");
        const QSize size = sizeOf(structure);
        const GValue *rates = gst_structure_get_value(structure, "framerate");
        // Only a range has two ends to print, so a single fixed rate also becomes "?". Just the
        // numerators are shown: 1/1 to 240/1 reads "1-240".
        const bool isRange = rates && GST_VALUE_HOLDS_FRACTION_RANGE(rates);
        const QString range = isRange ? QStringLiteral("%1-%2")
                                            .arg(gst_value_get_fraction_numerator(gst_value_get_fraction_range_min(rates)))
                                            .arg(gst_value_get_fraction_numerator(gst_value_get_fraction_range_max(rates)))
                                      : QStringLiteral("?");
        modes.append(QStringLiteral("%1 %2x%3 %4")
                         .arg(format ? QLatin1String(format) : QLatin1String("?"))
                         .arg(size.width())
                         .arg(size.height())
                         .arg(range));
    }
    gst_caps_unref(caps);
    return modes;
}

} // namespace

// Qt Test runs the slots in the order they are declared, with init() before each test function and
// again before each of its data rows. The monitor's bus and camera list carry over from one test
// to the next; the simulated device's settings are reset.
class TestSkyglassSrc : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanupTestCase();
    void negotiatesWhatIsAsked_data();
    void negotiatesWhatIsAsked();
    void refusesWhatItCannotMake_data();
    void refusesWhatItCannotMake();
    void framesShowTheScene_data();
    void framesShowTheScene();
    void framesFollowTheHeading();
    void framesAreTimedAtTheFrameRate();
    void stalledCamerasMakeNoFrames();
    void unknownCameraIsAnError();
    void startThatFailsIsAnError();
    void disconnectionEndsTheStreamAndListsTheCamerasAfresh();
    void deviceProviderListsBothCameras();
    void deviceElementsShowTheirCamera_data();
    void deviceElementsShowTheirCamera();
    void camerasUnpluggedAndPluggedIn();

private:
    //! The simulated cameras' names, as the device monitor lists them.
    QStringList listedCameras() const;
    //! How many messages of `type` the device monitor posts within 5 s each, at most `most`.
    int monitorMessages(GstMessageType type, int most) const;

    // Owned by the test object from initTestCase() to cleanupTestCase(), and null until the plugin
    // has been found.
    GstDeviceMonitor *m_monitor = nullptr;
};

// Asks the monitor afresh on each call, so a camera just plugged or unplugged shows in the next
// result.
QStringList TestSkyglassSrc::listedCameras() const
{
    QStringList names;
    const QList<GstDevice *> devices = simulatedCameras(m_monitor);
    for (GstDevice *device : devices) {
        names << QString::fromLatin1(cameraOf(device).name);
        gst_object_unref(device);
    }
    return names;
}

// Returns as soon as `most` messages have come, so the 5 s wait is spent only when one is lacking.
// Messages of other types met on the way are thrown away by the filtered pop, so a caller
// interested in two types has to ask for them in the order they are posted.
int TestSkyglassSrc::monitorMessages(GstMessageType type, int most) const
{
    GstBus *bus = gst_device_monitor_get_bus(m_monitor);
    int count = 0;
    while (count < most) {
        GstMessage *message = gst_bus_timed_pop_filtered(bus, 5 * GST_SECOND, type);
        if (!message)
            break;
        gst_message_unref(message);
        ++count;
    }
    gst_object_unref(bus);
    return count;
}

void TestSkyglassSrc::initTestCase()
{
    // The registry can be searched only once GStreamer is initialised.
    gst_init(nullptr, nullptr);
    GstPlugin *plugin = gst_registry_find_plugin(gst_registry_get(), "skyglass");
    QVERIFY2(plugin, "the skyglass plugin is not on GST_PLUGIN_PATH");
    gst_object_unref(plugin);
    m_monitor = gst_device_monitor_new();
    // Null caps leave the filter to the device class alone, so a camera is listed whatever formats
    // it offers.
    gst_device_monitor_add_filter(m_monitor, "Video/Source", nullptr);
    // From here on messages gather on the monitor's bus, also during tests that do not read them.
    QVERIFY(gst_device_monitor_start(m_monitor));
}

void TestSkyglassSrc::init()
{
    // Some tests end with the device stalled or set to fail its start and count on this call to
    // undo that.
    SimulatedDevice::instance()->reset();
}

void TestSkyglassSrc::cleanupTestCase()
{
    // Qt Test calls this even when initTestCase() stopped early, and the monitor may not exist
    // then.
    if (m_monitor) {
        gst_device_monitor_stop(m_monitor);
        gst_object_unref(m_monitor);
    }
}

void TestSkyglassSrc::negotiatesWhatIsAsked_data()
{
    // "caps" is what the appsink accepts, and the other columns are what has to come out. A field
    // that the caps leave open is expected at its default, as the 30 frames per second of the 1024
    // x 768 row.
    QTest::addColumn<QByteArray>("caps");
    QTest::addColumn<QByteArray>("format");
    QTest::addColumn<QSize>("size");
    QTest::addColumn<int>("frameRate");
    QTest::newRow("nothing asked: the simulator's default") << QByteArray() << QByteArray("BGRx") << QSize(640, 480) << 30;
    QTest::newRow("camerabin's viewfinder") << QByteArray("video/x-raw,format=BGRA,width=1024,height=768")
                                            << QByteArray("BGRA") << QSize(1024, 768) << 30;
    QTest::newRow("HD at 60") << QByteArray("video/x-raw,format=BGRx,width=1280,height=720,framerate=60/1")
                              << QByteArray("BGRx") << QSize(1280, 720) << 60;
    // The default 640 x 480 at 30 lies outside these ranges, so each field takes its nearest end:
    // 640 becomes 800, 480 becomes 600 and 30 becomes 15.
    QTest::newRow("a range: nearest the default")
        << QByteArray("video/x-raw,width=[800,1920],height=[600,1080],framerate=[1/1,15/1]") << QByteArray("BGRx")
        << QSize(800, 600) << 15;
    // This row and the next sit on the limits of size and rate: 2 and 8192 pixels, 1 and 240
    // frames per second. refusesWhatItCannotMake_data() goes one past the upper ones.
    QTest::newRow("the widest, slowest") << QByteArray("video/x-raw,width=8192,height=2,framerate=1/1")
                                         << QByteArray("BGRx") << QSize(8192, 2) << 1;
    QTest::newRow("the tallest, fastest") << QByteArray("video/x-raw,width=2,height=8192,framerate=240/1")
                                          << QByteArray("BGRx") << QSize(2, 8192) << 240;
}

void TestSkyglassSrc::negotiatesWhatIsAsked()
{
    QFETCH(QByteArray, caps);
    QFETCH(QByteArray, format);
    QFETCH(QSize, size);
    QFETCH(int, frameRate);
    // With nothing asked the caps property is left off entirely, which is a different case from
    // setting it to an empty value.
    AppsinkPipeline pipeline("skyglasssrc ! " + appsink + (caps.isEmpty() ? "" : " caps=" + caps));
    QVERIFY(pipeline.isValid());
    GstSample *sample = pipeline.pullSample();
    // The pull has already waited its 5 s, so the error is looked up without waiting again.
    QVERIFY2(sample, qPrintable(pipeline.error(0)));
    const GstStructure *structure = gst_caps_get_structure(gst_sample_get_caps(sample), 0);
    const QByteArray negotiatedFormat = gst_structure_get_string(structure, "format");
    const QSize negotiatedSize = sizeOf(structure);
    int numerator = 0;
    int denominator = 0;
    gst_structure_get_fraction(structure, "framerate", &numerator, &denominator);
    const gsize bytes = gst_buffer_get_size(gst_sample_get_buffer(sample));
    // The values are copied out and the sample released before the comparisons, because a failing
    // QCOMPARE returns from the function at once and would leak it.
    gst_sample_unref(sample);

    QCOMPARE(negotiatedFormat, format);
    QCOMPARE(negotiatedSize, size);
    QCOMPARE(numerator, frameRate);
    QCOMPARE(denominator, 1);
    // Both formats take four bytes per pixel, so 640 x 480 needs at least 1228800 bytes. A larger
    // buffer is accepted.
    QVERIFY(bytes >= gsize(size.width()) * gsize(size.height()) * 4);
}

void TestSkyglassSrc::refusesWhatItCannotMake_data()
{
    QTest::addColumn<QByteArray>("caps");
    QTest::newRow("a YUV format") << QByteArray("video/x-raw,format=I420");
    // Each row breaks the element's limits in a single field and leaves the rest open, so a
    // refusal can come from that field alone.
    QTest::newRow("wider than the simulator draws") << QByteArray("video/x-raw,width=8193");
    QTest::newRow("no frame rate") << QByteArray("video/x-raw,framerate=0/1");
    QTest::newRow("faster than the simulator runs") << QByteArray("video/x-raw,framerate=241/1");
}

void TestSkyglassSrc::refusesWhatItCannotMake()
{
    // Nothing is played: the source pad of an idle element is asked for the caps it offers, and
    // these must have nothing in common with the caps of the row.
    QFETCH(QByteArray, caps);
    GstElement *source = gst_element_factory_make("skyglasssrc", nullptr);
    QVERIFY(source);
    GstPad *pad = gst_element_get_static_pad(source, "src");
    GstCaps *offered = gst_pad_query_caps(pad, nullptr);
    GstCaps *asked = gst_caps_from_string(caps.constData());
    const bool offers = gst_caps_can_intersect(offered, asked);
    gst_caps_unref(asked);
    gst_caps_unref(offered);
    gst_object_unref(pad);
    gst_object_unref(source);
    // Checked last, so that a failure does not skip the releases above.
    QVERIFY(!offers);
}

void TestSkyglassSrc::framesShowTheScene_data()
{
    QTest::addColumn<qreal>("heading");
    QTest::addColumn<qreal>("fieldOfView");
    QTest::addColumn<qreal>("pitch");
    QTest::addColumn<qreal>("roll");
    QTest::addColumn<QSize>("size");
    // Rows with a pitch or roll other than 0 go through one more check, that the tilt really shows
    // in the frame.
    QTest::newRow("north") << 0.0 << 0.0 << 0.0 << 0.0 << QSize(640, 480);
    QTest::newRow("west of south") << 212.5 << 0.0 << 0.0 << 0.0 << QSize(640, 480);
    QTest::newRow("camerabin's size") << 90.0 << 0.0 << 0.0 << 0.0 << QSize(1024, 768);
    QTest::newRow("through a 62 degree lens") << 350.0 << 62.0 << 0.0 << 0.0 << QSize(1280, 720);
    QTest::newRow("pitched up and turned") << 20.0 << 62.0 << 25.0 << -30.0 << QSize(640, 480);
    QTest::newRow("pitched down, turned right") << 270.0 << 45.0 << -15.0 << 10.0 << QSize(1024, 768);
}

// The element draws what the simulator's own renderer draws at that heading,
// lens and hold, column for column.
void TestSkyglassSrc::framesShowTheScene()
{
    QFETCH(qreal, heading);
    QFETCH(qreal, fieldOfView);
    QFETCH(qreal, pitch);
    QFETCH(qreal, roll);
    QFETCH(QSize, size);
    SimulatedDevice *device = SimulatedDevice::instance();
    // The device is set up before the pipeline starts, so the very first frame already shows this
    // scene and no retry is needed.
    QVERIFY(device->setHeading(heading));
    QVERIFY(device->setFieldOfView(fieldOfView));
    QVERIFY(device->setPitch(pitch));
    QVERIFY(device->setRoll(roll));
    // Gives for example "video/x-raw,width=640,height=480". The appsink then forces the element to
    // the size that renderScene() is asked for below.
    const QByteArray caps = QByteArray("video/x-raw,width=%1,height=%2")
                                .replace("%1", QByteArray::number(size.width()))
                                .replace("%2", QByteArray::number(size.height()));
    AppsinkPipeline pipeline("skyglasssrc ! " + appsink + " caps=" + caps);
    const QImage frame = pipeline.pullImage();
    QCOMPARE(frame.size(), size);

    const QImage scene = device->renderScene(size);
    // The middle column is compared pixel by pixel first, since a mismatch there prints the two
    // colours and stops at the topmost wrong row. The comparison of whole images after it can only
    // say that they differ.
    const int centre = size.width() / 2;
    for (int y = 0; y < size.height(); ++y)
        QCOMPARE(frame.pixel(centre, y), scene.pixel(centre, y));
    QVERIFY(frame == scene);
    // Element and renderer would also agree if both ignored the tilt. Drawing the scene again with
    // the device held level, and finding it different, rules that out.
    if (pitch != 0 || roll != 0) {
        device->setPitch(0);
        device->setRoll(0);
        QVERIFY2(frame != device->renderScene(size), "the frame is seen through the tilted lens");
    }
}

// The heading changes on this thread while the streaming thread draws.
void TestSkyglassSrc::framesFollowTheHeading()
{
    SimulatedDevice *device = SimulatedDevice::instance();
    AppsinkPipeline pipeline("skyglasssrc ! " + appsink);
    // With no caps asked the frames are 640 x 480, so the scene is drawn at that size.
    QCOMPARE(pipeline.pullImage(), device->renderScene(QSize(640, 480)));

    device->setHeading(135);
    const QImage southEast = device->renderScene(QSize(640, 480));
    // The sink may still hold a frame drawn before the change. The macro evaluates its argument on
    // each try, so it pulls further frames until one shows the new heading.
    QTRY_COMPARE(pipeline.pullImage(), southEast);
}

// One frame time apart; the base class starts them at the running time of the first.
void TestSkyglassSrc::framesAreTimedAtTheFrameRate()
{
    // The sink has no buffer limit here: a dropped frame would leave a gap of two frame times
    // between neighbours. A rate of 25 divides a second evenly into 40 ms, so the times can be
    // compared exactly.
    AppsinkPipeline pipeline("skyglasssrc ! appsink name=sink caps=video/x-raw,framerate=25/1");
    QList<GstClockTime> times;
    for (int i = 0; i < 3; ++i) {
        GstSample *sample = pipeline.pullSample();
        QVERIFY(sample);
        const GstBuffer *buffer = gst_sample_get_buffer(sample);
        QCOMPARE(GST_BUFFER_DURATION(buffer), GST_SECOND / 25);
        times.append(GST_BUFFER_PTS(buffer));
        gst_sample_unref(sample);
    }
    // Clock times are unsigned; a step backwards would wrap to a huge value and fail as well.
    QCOMPARE(times[1] - times[0], GST_SECOND / 25);
    QCOMPARE(times[2] - times[1], GST_SECOND / 25);
}

// A stream that stalls and goes on skips the frames it did not make.
void TestSkyglassSrc::stalledCamerasMakeNoFrames()
{
    SimulatedDevice *device = SimulatedDevice::instance();
    // Held by pointer so that the test can destroy it at a chosen moment, while the camera is
    // stalled.
    auto pipeline = std::make_unique<AppsinkPipeline>("skyglasssrc ! appsink name=sink max-buffers=1 drop=true");
    // Takes what was made before the stall (the frame the sink holds, and the
    // one on its way), until no frame comes for half a second; the time of the last.
    const auto drain = [&pipeline](GstClockTime *last) {
        // At most two frames can be left over from before the stall, so a third one means that the
        // camera still runs. `last` keeps its value when no frame comes.
        int drained = 0;
        for (GstSample *sample; drained < 3 && (sample = pipeline->pullSample(500)); ++drained) {
            *last = GST_BUFFER_PTS(gst_sample_get_buffer(sample));
            gst_sample_unref(sample);
        }
        // Fewer than three means that the loop ended on half a second of silence and not on its
        // limit.
        return drained < 3;
    };
    GstSample *sample = pipeline->pullSample();
    QVERIFY(sample);
    gst_sample_unref(sample);

    // The first frame has been taken above, so the stall hits a stream that is already running.
    device->setCameraStalled(true);
    GstClockTime lastBeforeStall = 0;
    QVERIFY2(drain(&lastBeforeStall), "frames go on while stalled");

    device->setCameraStalled(false);
    sample = pipeline->pullSample();
    QVERIFY(sample);
    const GstClockTime resumed = GST_BUFFER_PTS(gst_sample_get_buffer(sample));
    gst_sample_unref(sample);
    // The drain ended with 500 ms of silence, and asking for 400 leaves 100 ms of slack. Had the
    // stream gone on counting where it stopped, the gap would be about one frame time, 33 ms at
    // the default 30 frames per second.
    QVERIFY2(resumed >= lastBeforeStall + 400 * GST_MSECOND, "the stalled frames are skipped");

    // A pipeline stopped while stalled does not wait for the stream to go on.
    device->setCameraStalled(true);
    // Needed by the call only; its value is not used.
    GstClockTime last = 0;
    QVERIFY(drain(&last));
    // Should stopping wait for the stalled stream, the test would hang here.
    pipeline.reset();
}

void TestSkyglassSrc::unknownCameraIsAnError()
{
    // The name is not checked while the description is parsed, so the pipeline is valid and the
    // failure arrives as an error on its bus.
    AppsinkPipeline pipeline("skyglasssrc camera-name=sim-side ! " + appsink);
    QVERIFY(pipeline.isValid());
    QCOMPARE(pipeline.error(), QStringLiteral("No simulated camera named \"sim-side\"."));
    // error() has waited for the failure by now, so a look without waiting is enough to show that
    // no frame came.
    QVERIFY(!pipeline.pullSample(0));
}

void TestSkyglassSrc::startThatFailsIsAnError()
{
    // Has to be set before the pipeline is made, because its constructor already starts the
    // source.
    SimulatedDevice::instance()->setCameraStartFails(true);
    AppsinkPipeline pipeline("skyglasssrc ! " + appsink);
    QVERIFY(pipeline.isValid());
    QCOMPARE(pipeline.error(), QStringLiteral("The simulated camera failed to start."));
    QVERIFY(!pipeline.pullSample(0));
    // A start that failed must not leave the camera counted as open.
    QCOMPARE(SimulatedDevice::instance()->openCameras(), 0);
}

void TestSkyglassSrc::disconnectionEndsTheStreamAndListsTheCamerasAfresh()
{
    SimulatedDevice *device = SimulatedDevice::instance();
    GstBus *bus = gst_device_monitor_get_bus(m_monitor);
    // Flushing empties the bus and then opens it again. Messages left from the monitor's start or
    // from other tests would otherwise be counted below.
    gst_bus_set_flushing(bus, TRUE);
    gst_bus_set_flushing(bus, FALSE);
    gst_object_unref(bus);
    {
        // The inner block destroys the pipeline before the open cameras are counted after it.
        AppsinkPipeline pipeline("skyglasssrc ! " + appsink);
        GstSample *sample = pipeline.pullSample();
        QVERIFY(sample);
        gst_sample_unref(sample);
        QCOMPARE(device->openCameras(), 1);

        device->disconnectCamera();
        QCOMPARE(pipeline.error(), QStringLiteral("The simulated camera was disconnected."));
        // Both cameras are taken off the list and put back, which makes two messages of each type.
        // The removals must be asked for first, as monitorMessages() discards additions it meets
        // while waiting for them.
        QCOMPARE(monitorMessages(GST_MESSAGE_DEVICE_REMOVED, 2), 2);
        QCOMPARE(monitorMessages(GST_MESSAGE_DEVICE_ADDED, 2), 2);
        // The extra parentheses keep the macro from splitting the braced list at its comma.
        QCOMPARE(listedCameras(), (QStringList{QStringLiteral("sim-back"), QStringLiteral("sim-front")}));
    }
    QCOMPARE(device->openCameras(), 0);

    // A stream started afterwards goes on.
    AppsinkPipeline again("skyglasssrc ! " + appsink);
    // Several frames, since a first one alone would not show that the stream keeps running.
    for (int i = 0; i < 3; ++i) {
        GstSample *sample = again.pullSample();
        QVERIFY(sample);
        gst_sample_unref(sample);
    }
}

// Qt's GStreamer backend offers a device's fixed sizes, one format each, as its camera formats.
void TestSkyglassSrc::deviceProviderListsBothCameras()
{
    // Formats outside, sizes inside: the order matters, as the lists are compared entry by entry,
    // from "BGRx 640x480 1-240" to "BGRA 1920x1080 1-240".
    QStringList expectedModes;
    for (const char *format : { "BGRx", "BGRA" }) {
        for (const char *size : { "640x480", "1024x768", "1280x720", "1920x1080" })
            expectedModes.append(QStringLiteral("%1 %2 1-240").arg(QLatin1String(format), QLatin1String(size)));
    }
    const QList<GstDevice *> devices = simulatedCameras(m_monitor);
    // The places 0 and 1 used below depend on this count.
    QCOMPARE(devices.size(), 2);
    for (GstDevice *device : devices) {
        QVERIFY(gst_device_has_classes(device, "Video/Source"));
        QCOMPARE(modesOf(device), expectedModes);
    }
    // Copied before the devices are released, so the comparisons can fail without leaking them.
    const Camera back = cameraOf(devices[0]);
    const Camera front = cameraOf(devices[1]);
    for (GstDevice *device : devices)
        gst_object_unref(device);

    QCOMPARE(back.name, QByteArray("sim-back"));
    QCOMPARE(back.path, QByteArray("sim-back"));
    QCOMPARE(back.description, QStringLiteral("Simulated back camera"));
    QVERIFY(back.isDefault);
    QCOMPARE(front.name, QByteArray("sim-front"));
    QCOMPARE(front.path, QByteArray("sim-front"));
    QCOMPARE(front.description, QStringLiteral("Simulated front camera"));
    QVERIFY(!front.isDefault);
}

void TestSkyglassSrc::deviceElementsShowTheirCamera_data()
{
    QTest::addColumn<int>("index");
    // The turn from the device's heading at which the expected picture is drawn: 180 degrees for
    // the camera that looks backwards.
    QTest::addColumn<qreal>("azimuthOffset");
    QTest::newRow("back: ahead") << 0 << 0.0;
    QTest::newRow("front: behind") << 1 << 180.0;
}

void TestSkyglassSrc::deviceElementsShowTheirCamera()
{
    QFETCH(int, index);
    QFETCH(qreal, azimuthOffset);
    SimulatedDevice *device = SimulatedDevice::instance();
    QVERIFY(device->setHeading(30));
    // Held pitched and turned, which the front camera sees the other way round.
    QVERIFY(device->setFieldOfView(62));
    QVERIFY(device->setPitch(20));
    QVERIFY(device->setRoll(-15));
    const QList<GstDevice *> devices = simulatedCameras(m_monitor);
    QCOMPARE(devices.size(), 2);
    // The element is made from the listed device and not by a camera name, so this also tests that
    // the device hands its own camera on to the element.
    GstElement *element = gst_device_create_element(devices[index], nullptr);
    for (GstDevice *d : devices)
        gst_object_unref(d);
    QVERIFY(element);

    AppsinkPipeline pipeline(element);
    QVERIFY(pipeline.isValid());
    // No caps are asked, hence the default size. The format has to be the one pullImage() returns,
    // because QImage's comparison covers the format too.
    QImage expected(640, 480, QImage::Format_ARGB32);
    device->renderSceneInto(&expected, azimuthOffset);
    QCOMPARE(pipeline.pullImage(), expected);
}

// Through the provider's action signals, as a test unplugs a camera.
void TestSkyglassSrc::camerasUnpluggedAndPluggedIn()
{
    // The factory hands out one shared provider, the same that the monitor listens to, so signals
    // emitted here change the monitor's list.
    GstDeviceProvider *provider = gst_device_provider_factory_get_by_name("skyglassdeviceprovider");
    QVERIFY(provider);
    g_signal_emit_by_name(provider, "unplug", "sim-back");
    QCOMPARE(listedCameras(), QStringList{QStringLiteral("sim-front")});
    // Unplugging a camera that is already gone, or a name that does not exist, must change
    // nothing.
    g_signal_emit_by_name(provider, "unplug", "sim-back");
    g_signal_emit_by_name(provider, "unplug", "sim-side");
    QCOMPARE(listedCameras(), QStringList{QStringLiteral("sim-front")});

    // A camera plugged in twice is listed once, and an unknown name not at all. It returns at the
    // end of the list, so the order is now front, back.
    g_signal_emit_by_name(provider, "plug", "sim-back");
    g_signal_emit_by_name(provider, "plug", "sim-back");
    g_signal_emit_by_name(provider, "plug", "sim-side");
    QCOMPARE(listedCameras(), (QStringList{QStringLiteral("sim-front"), QStringLiteral("sim-back")}));
    // Back in the first place again, for the tests after this one.
    g_signal_emit_by_name(provider, "unplug", "sim-front");
    g_signal_emit_by_name(provider, "plug", "sim-front");
    QCOMPARE(listedCameras(), (QStringList{QStringLiteral("sim-back"), QStringLiteral("sim-front")}));
    gst_object_unref(provider);
}

QTEST_MAIN(TestSkyglassSrc)
#include "tst_skyglasssrc.moc"
