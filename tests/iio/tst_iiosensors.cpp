/*
 * Feeds fake IIO devices to the sensor plugin through a umockdev test bed and checks the readings,
 * data rates and warnings that come out of Qt's sensor classes. A test loads a fixture, alters its
 * attributes, then creates and starts a sensor by identifier and polls until the expected reading
 * or error appears. Test bed and recorded warnings are renewed before each data row. The first
 * lookup of sensors has to happen in initTestCase() with fixtures in place, since the kinds
 * registered at that moment serve the whole run.
 */
#include <QAccelerometer>
#include <QDir>
#include <QFileInfo>
#include <QGyroscope>
#include <QMagnetometer>
#include <QtTest>

#include <umockdev.h>

#include <cmath>
#include <memory>

namespace {

// These must equal the identifiers that the plugin registers, which initTestCase() checks.
const QByteArray AccelerometerId = "skyglass.iio.accelerometer";
const QByteArray GyroscopeId = "skyglass.iio.gyroscope";
const QByteArray MagnetometerId = "skyglass.iio.magnetometer";

// The fixtures' devices, as the kernel lists them.
const QString Mpu6050 = QStringLiteral("/sys/bus/iio/devices/iio:device1");
const QString Lis3mdl = QStringLiteral("/sys/bus/iio/devices/iio:device2");
const QString Af8133j = QStringLiteral("/sys/bus/iio/devices/iio:device3");

// The attributes give angular velocity in radians per second, while QGyroscope reports degrees per
// second.
constexpr double DegreesPerRadian = 180.0 / M_PI;
constexpr double TeslaPerGauss = 1e-4;

using Vector = QList<double>;

// Filled by the message handler and emptied by init(). Tests compare the whole list, so one
// warning too many fails them just as a missing one does.
QStringList iioWarnings;
QtMessageHandler defaultHandler = nullptr;

// Keeps a copy of the plugin's warnings and passes the message on in any case, so the test log
// stays complete.
void recordIioWarnings(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    if (type == QtWarningMsg && qstrcmp(context.category, "skyglass.iio") == 0)
        iioWarnings.append(message);
    defaultHandler(type, context, message);
}

// The channel kind an identifier reads, as its attributes name it.
QString kindOf(const QByteArray &identifier)
{
    // The result goes into attribute names such as "in_accel_x_raw". An identifier that is neither
    // of the first two is taken for the magnetometer.
    return identifier == AccelerometerId ? QStringLiteral("accel")
        : identifier == GyroscopeId      ? QStringLiteral("anglvel")
                                         : QStringLiteral("magn");
}

std::unique_ptr<QSensor> createSensor(const QByteArray &identifier)
{
    std::unique_ptr<QSensor> sensor;
    if (identifier == AccelerometerId)
        sensor = std::make_unique<QAccelerometer>();
    else if (identifier == GyroscopeId)
        sensor = std::make_unique<QGyroscope>();
    else
        sensor = std::make_unique<QMagnetometer>();
    // Has to be set before the sensor connects to its backend, because the identifier decides
    // which backend that is.
    sensor->setIdentifier(identifier);
    return sensor;
}

// Empty until the first sample has arrived, which tests use to wait for the sensor to deliver.
Vector valueOf(const QSensor &sensor)
{
    const QSensorReading *reading = sensor.reading();
    // A reading object can exist before any sample does; its timestamp is then still 0.
    if (!reading || reading->timestamp() == 0)
        return {};
    // Reading the axes by property name serves the accelerometer, gyroscope and magnetometer
    // alike, though their reading classes differ.
    return {reading->property("x").toDouble(), reading->property("y").toDouble(), reading->property("z").toDouble()};
}

// Close to within float rounding of the sensor's reading.
bool near(const Vector &actual, const Vector &expected)
{
    // No reading yet is an empty vector and counts as not near, so a retrying check simply goes on
    // waiting.
    if (actual.size() != 3)
        return false;
    for (int i = 0; i < 3; ++i) {
        // The tolerance is relative above 1 and a fixed 1e-6 below it: for an expected 9.797632 it
        // is about 9.8e-6.
        if (std::abs(actual.at(i) - expected.at(i)) > 1e-6 * std::max(1.0, std::abs(expected.at(i))))
            return false;
    }
    return true;
}

// The text ends in a space, which the failure message in readings() relies on to join its next
// words.
QByteArray describe(const Vector &value)
{
    QByteArray text;
    for (double component : value)
        text += QByteArray::number(component, 'g', 9) + ' ';
    return text;
}

/*
 * A umockdev test bed: while it lives, /sys is its folder for this process
 * (and for the plugin in it), through the preloaded libumockdev.
 */
class Testbed
{
public:
    // The redirection of /sys starts here, so a test bed must exist before a sensor looks for its
    // device.
    Testbed()
        : m_bed(umockdev_testbed_new())
    {
    }
    ~Testbed() { g_object_unref(m_bed); }
    // A copy would release the same test bed twice.
    Testbed(const Testbed &) = delete;
    Testbed &operator=(const Testbed &) = delete;

    // A device description of tests/iio/devices; umockdev's format has no
    // comments, so the lines that start with '#' are left out here.
    bool add(const QString &fixture)
    {
        QFile file(QStringLiteral(IIO_DEVICES "/") + fixture);
        if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) {
            qWarning("cannot read %s", qPrintable(file.fileName()));
            return false;
        }
        QByteArray description;
        while (!file.atEnd()) {
            // The line keeps its newline, so the lines that are kept stay separate when joined.
            const QByteArray line = file.readLine();
            if (!line.startsWith('#'))
                description += line;
        }
        GError *error = nullptr;
        // `error` is set only on failure and then belongs to this function. The warnings printed
        // here are not in the plugin's category and so never enter iioWarnings.
        const bool added = umockdev_testbed_add_from_string(m_bed, description.constData(), &error);
        if (!added) {
            qWarning("cannot load %s: %s", qPrintable(file.fileName()), error->message);
            g_error_free(error);
        }
        return added;
    }

    // `change` is "name=value" to write an attribute, "name" to remove it,
    // "name/" to put a folder in its place.
    void change(const QString &device, const QString &change)
    {
        // Looked for first, and split at the first '=', so a value may itself contain '=' or end
        // in '/'. "in_accel_x_raw=" has an empty value and writes an empty attribute.
        const int equals = change.indexOf(QLatin1Char('='));
        if (equals >= 0) {
            umockdev_testbed_set_attribute(m_bed, device.toUtf8().constData(), change.left(equals).toUtf8().constData(),
                                           change.mid(equals + 1).toUtf8().constData());
        } else if (change.endsWith(QLatin1Char('/'))) {
            // The file has to make way for the folder of the same name. The result is not checked,
            // so the attribute need not exist beforehand.
            QFile::remove(hostPath(device, change.chopped(1)));
            QVERIFY(QDir().mkpath(hostPath(device, change)));
        } else {
            // Removing an attribute that is not there fails the test, so a misspelt name cannot
            // pass unnoticed. The macro returns from this function only; the calling test is
            // marked as failed but runs on.
            QVERIFY(QFile::remove(hostPath(device, change)));
        }
    }

    // Writes the axes one after the other, so a running sensor may briefly read a mix of old and
    // new values. Callers that check the result have to retry.
    void setRaw(const QString &device, const QString &kind, const Vector &raw)
    {
        const char axes[] = {'x', 'y', 'z'};
        for (int i = 0; i < 3; ++i)
            change(device, QStringLiteral("in_%1_%2_raw=%3").arg(kind).arg(QLatin1Char(axes[i])).arg(raw.at(i), 0, 'g', 12));
    }

    void remove(const QString &device)
    {
        // The path under /sys/bus is a link, while the test bed removes a device by its real path.
        // The link is resolved on the host and the root folder cut off the front, which fits as
        // long as the root folder is a canonical path itself.
        const QString sysPath = QFileInfo(hostPath(device, {})).canonicalFilePath().mid(rootFolder().size());
        umockdev_testbed_remove_device(m_bed, sysPath.toUtf8().constData());
    }

private:
    QString rootFolder() const
    {
        // The returned string belongs to the caller.
        gchar *root = umockdev_testbed_get_root_dir(m_bed);
        const QString folder = QFile::decodeName(root);
        g_free(root);
        return folder;
    }

    // Where the test bed keeps an attribute: the test's own files are not
    // redirected, only /sys and /dev are.
    QString hostPath(const QString &device, const QString &attribute) const
    {
        // `device` starts with '/', so none is added between it and the root folder.
        return rootFolder() + device + QLatin1Char('/') + attribute;
    }

    // Holds the one reference that the destructor gives back.
    UMockdevTestbed *m_bed;
};

} // namespace

// Each data row runs init(), the test and cleanup(), so attributes changed for one row never reach
// the next.
class tst_IioSensors : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();

    void readings_data();
    void readings();
    void oneChipServesTwoSensors();
    void dataRateIsBoundByTheDevice_data();
    void dataRateIsBoundByTheDevice();
    void badInputStopsTheSensor_data();
    void badInputStopsTheSensor();
    void failureWhileRunningStopsTheSensor_data();
    void failureWhileRunningStopsTheSensor();

private:
    // Exists from init() to cleanup(). Tests keep their sensors in local variables, which are
    // destroyed before it.
    std::unique_ptr<Testbed> m_testbed;
};

// The plugin registers the kinds that the machine's devices have when Qt
// loads it, so every fixture is there at that moment.
void tst_IioSensors::initTestCase()
{
    // Installed for the whole run. The handler it replaces is kept, because recordIioWarnings()
    // forwards to it.
    defaultHandler = qInstallMessageHandler(recordIioWarnings);
    // Lives for this function only. The registered kinds outlast it, and each test brings its own
    // devices.
    Testbed machine;
    QVERIFY(machine.add(QStringLiteral("mpu6050.umockdev")));
    // Two chips cover the three kinds: the first has an accelerometer and a gyroscope, the second
    // a magnetometer.
    QVERIFY(machine.add(QStringLiteral("lis3mdl.umockdev")));
    const QList<QPair<QByteArray, QByteArray>> registered = {
        {QByteArray("QAccelerometer"), AccelerometerId},
        {QByteArray("QGyroscope"), GyroscopeId},
        {QByteArray("QMagnetometer"), MagnetometerId},
    };
    // Asking for the sensors of a type is what makes Qt load the plugin, so this must come after
    // the fixtures were added.
    for (const auto &[type, identifier] : registered)
        QVERIFY2(QSensor::sensorsForType(type).contains(identifier), identifier.constData());
}

void tst_IioSensors::init()
{
    // Drops warnings left from the previous row or from loading the plugin.
    iioWarnings.clear();
    m_testbed = std::make_unique<Testbed>();
}

void tst_IioSensors::cleanup()
{
    m_testbed.reset();
}

void tst_IioSensors::readings_data()
{
    // "attributes" are changes in the form that Testbed::change() takes, made before the sensor
    // starts. "raw" is written while it runs, and "expected" is the reading that must follow.
    QTest::addColumn<QString>("fixture");
    QTest::addColumn<QString>("device");
    QTest::addColumn<QByteArray>("identifier");
    QTest::addColumn<QStringList>("attributes");
    QTest::addColumn<Vector>("raw");
    QTest::addColumn<Vector>("expected");

    const QString mpu = QStringLiteral("mpu6050.umockdev");
    const QString lis = QStringLiteral("lis3mdl.umockdev");
    const QString af = QStringLiteral("af8133j.umockdev");
    // Expected values are built from these scales, so they have to agree with the scale attributes
    // in the fixtures.
    const double accel = 0.000598;
    // One raw step is about 0.0076255 degrees per second, so 7500 steps make about 57.19.
    const double gyro = 0.000133090 * DegreesPerRadian;
    const double lisMagn = 0.000146 * TeslaPerGauss;
    const double afMagn = 0.000333 * TeslaPerGauss;

    // 16384 raw steps times 0.000598 give 9.797632 m/s^2.
    QTest::newRow("accelerometer, shared scale: m/s^2")
        << mpu << Mpu6050 << AccelerometerId << QStringList() << Vector{100, -200, 16384}
        << Vector{100 * accel, -200 * accel, 16384 * accel};
    QTest::newRow("gyroscope on the same chip: rad/s to degrees per second")
        << mpu << Mpu6050 << GyroscopeId << QStringList() << Vector{7500, -7500, 30}
        << Vector{7500 * gyro, -7500 * gyro, 30 * gyro};
    // The y axis gets 0.000292, twice the 0.000146 of the others, hence the factor 2 in its
    // expected value.
    QTest::newRow("magnetometer, a scale per axis: gauss to tesla")
        << lis << Lis3mdl << MagnetometerId << QStringList{"in_magn_y_scale=0.000292"} << Vector{1370, 2740, -685}
        << Vector{1370 * lisMagn, 2740 * 2 * lisMagn, -685 * lisMagn};
    QTest::newRow("magnetometer, shared scale") << af << Af8133j << MagnetometerId << QStringList() << Vector{300, 0, -600}
                                                << Vector{300 * afMagn, 0, -600 * afMagn};
    // The offset of the x axis replaces the shared one and is not added to it: x is 100 - 100 = 0,
    // y is 0 + 10 = 10 and z is -10 + 10 = 0, each then scaled.
    QTest::newRow("offset of the axis before the shared one, added before scaling")
        << mpu << Mpu6050 << AccelerometerId << QStringList{"in_accel_offset=10", "in_accel_x_offset=-100"}
        << Vector{100, 0, -10} << Vector{0, 10 * accel, 0};
    // z uses its own scale, 1000 * 0.001 = 1, while x and y keep the shared one.
    QTest::newRow("scale of the axis before the shared one")
        << mpu << Mpu6050 << AccelerometerId << QStringList{"in_accel_z_scale=0.001"} << Vector{1, 1, 1000}
        << Vector{accel, accel, 1.0};
    // A name without '=' removes the attribute. The missing scale then counts as 1 and the missing
    // offset as 0.
    QTest::newRow("neither offset nor scale: raw as it is")
        << mpu << Mpu6050 << AccelerometerId << QStringList{"in_accel_scale"} << Vector{1, -2, 3} << Vector{1, -2, 3};
    QTest::newRow("no mount matrix: the chip's axes")
        << mpu << Mpu6050 << AccelerometerId << QStringList{"in_accel_mount_matrix"} << Vector{1000, 2000, 3000}
        << Vector{1000 * accel, 2000 * accel, 3000 * accel};
    // The reading is the matrix times the chip's vector, row by row: the first row picks -y, so x
    // becomes -2000, and the second picks x, so y becomes 1000.
    QTest::newRow("turned 90 degrees about z")
        << mpu << Mpu6050 << AccelerometerId << QStringList{"in_accel_mount_matrix=0, -1, 0; 1, 0, 0; 0, 0, 1"}
        << Vector{1000, 2000, 3000} << Vector{-2000 * accel, 1000 * accel, 3000 * accel};
    QTest::newRow("face down: turned 180 degrees about y")
        << mpu << Mpu6050 << GyroscopeId << QStringList{"in_anglvel_mount_matrix=-1, 0, 0; 0, 1, 0; 0, 0, -1"}
        << Vector{100, 200, 300} << Vector{-100 * gyro, 200 * gyro, -300 * gyro};
    // Rounded to seven decimals, the first two rows have a squared length of about 1.00000005, so
    // the plugin's rotation check has to leave room for rounding.
    const double c = 0.7071068;
    QTest::newRow("turned 45 degrees about z, seven decimals")
        << mpu << Mpu6050 << AccelerometerId
        << QStringList{"in_accel_mount_matrix=0.7071068, -0.7071068, 0; 0.7071068, 0.7071068, 0; 0, 0, 1"}
        << Vector{1000, 0, 16384} << Vector{c * 1000 * accel, c * 1000 * accel, 16384 * accel};
    QTest::newRow("matrix shared by all channels (mount_matrix)")
        << lis << Lis3mdl << MagnetometerId << QStringList{"mount_matrix=0, 1, 0; -1, 0, 0; 0, 0, 1"}
        << Vector{100, 200, 300} << Vector{200 * lisMagn, -100 * lisMagn, 300 * lisMagn};
    QTest::newRow("matrix shared by the input channels (in_mount_matrix)")
        << af << Af8133j << MagnetometerId << QStringList{"in_mount_matrix=1, 0, 0; 0, -1, 0; 0, 0, -1"}
        << Vector{100, 200, 300} << Vector{100 * afMagn, -200 * afMagn, -300 * afMagn};
    // The fixture's own in_accel_mount_matrix stays in place here. The values come out unturned,
    // which shows that the shared matrix is ignored beside it.
    QTest::newRow("the kind's matrix before the shared one")
        << mpu << Mpu6050 << AccelerometerId << QStringList{"in_mount_matrix=0, -1, 0; 1, 0, 0; 0, 0, 1"}
        << Vector{1, 2, 3} << Vector{accel, 2 * accel, 3 * accel};
}

// Values written while the sensor runs reach its reading.
void tst_IioSensors::readings()
{
    QFETCH(QString, fixture);
    QFETCH(QString, device);
    QFETCH(QByteArray, identifier);
    QFETCH(QStringList, attributes);
    QFETCH(Vector, raw);
    QFETCH(Vector, expected);

    QVERIFY(m_testbed->add(fixture));
    for (const QString &attribute : std::as_const(attributes))
        m_testbed->change(device, attribute);
    // Starting from zeros makes the first reading differ from the expected one, so a match later
    // on can only come from the values written while the sensor runs.
    m_testbed->setRaw(device, kindOf(identifier), {0, 0, 0});
    const std::unique_ptr<QSensor> sensor = createSensor(identifier);
    QVERIFY(sensor->start());
    QTRY_VERIFY(!valueOf(*sensor).isEmpty());
    QVERIFY(!near(valueOf(*sensor), expected));

    m_testbed->setRaw(device, kindOf(identifier), raw);
    // Retried, because the sensor reads at its own pace and may catch the three files half
    // written.
    QTRY_VERIFY2(near(valueOf(*sensor), expected),
                 describe(valueOf(*sensor)) + "instead of " + describe(expected));
    QVERIFY(sensor->isActive());
    // Attributes that are merely absent, such as a scale or a matrix, must not cause a warning.
    QCOMPARE(iioWarnings, QStringList());
}

void tst_IioSensors::oneChipServesTwoSensors()
{
    QVERIFY(m_testbed->add(QStringLiteral("mpu6050.umockdev")));
    // Both sensors are started before values are written, so they read the same device folder at
    // the same time and each has to keep to its own channels.
    const std::unique_ptr<QSensor> accelerometer = createSensor(AccelerometerId);
    const std::unique_ptr<QSensor> gyroscope = createSensor(GyroscopeId);
    QVERIFY(accelerometer->start());
    QVERIFY(gyroscope->start());
    m_testbed->setRaw(Mpu6050, QStringLiteral("accel"), {0, 0, 1000});
    m_testbed->setRaw(Mpu6050, QStringLiteral("anglvel"), {1000, 0, 0});
    // 1000 steps give 0.598 m/s^2 here and about 7.6255 degrees per second below.
    QTRY_VERIFY(near(valueOf(*accelerometer), {0, 0, 1000 * 0.000598}));
    QTRY_VERIFY(near(valueOf(*gyroscope), {1000 * 0.000133090 * DegreesPerRadian, 0, 0}));
    // The description joins the chip's name with the channel kind, which tells apart two sensors
    // of one chip.
    QCOMPARE(accelerometer->description(), QStringLiteral("mpu6050 (IIO accel)"));
    QCOMPARE(gyroscope->description(), QStringLiteral("mpu6050 (IIO anglvel)"));
}

void tst_IioSensors::dataRateIsBoundByTheDevice_data()
{
    QTest::addColumn<QString>("fixture");
    QTest::addColumn<QString>("device");
    QTest::addColumn<QByteArray>("identifier");
    QTest::addColumn<QStringList>("attributes");
    // The upper end of the single range the sensor offers; its lower end is expected to be 1 in
    // each row.
    QTest::addColumn<int>("maximum");

    const QString mpu = QStringLiteral("mpu6050.umockdev");
    QTest::newRow("the device's sampling frequency") << mpu << Mpu6050 << AccelerometerId << QStringList() << 50;
    // Rounded down, so that the sensor is not read faster than the chip samples.
    QTest::newRow("fractional frequency") << QStringLiteral("lis3mdl.umockdev") << Lis3mdl << MagnetometerId
                                          << QStringList{"sampling_frequency=79.9"} << 79;
    // Without this attribute the same chip would give 50, as in the first row.
    QTest::newRow("the kind's frequency before the device's")
        << mpu << Mpu6050 << GyroscopeId << QStringList{"in_anglvel_sampling_frequency=100"} << 100;
    QTest::newRow("faster than 200 Hz") << mpu << Mpu6050 << AccelerometerId << QStringList{"sampling_frequency=1000"}
                                        << 200;
    // Rounding down would give 0 and a range that ends below its start, so 1 is the least.
    QTest::newRow("slower than 1 Hz") << mpu << Mpu6050 << AccelerometerId << QStringList{"sampling_frequency=0.625"}
                                      << 1;
    // Zero is no limit here: it gives the same 200 as a device without the attribute.
    QTest::newRow("zero: samples on demand") << mpu << Mpu6050 << AccelerometerId << QStringList{"sampling_frequency=0"}
                                             << 200;
    QTest::newRow("no frequency") << QStringLiteral("af8133j.umockdev") << Af8133j << MagnetometerId << QStringList()
                                  << 200;
}

void tst_IioSensors::dataRateIsBoundByTheDevice()
{
    QFETCH(QString, fixture);
    QFETCH(QString, device);
    QFETCH(QByteArray, identifier);
    QFETCH(QStringList, attributes);
    QFETCH(int, maximum);

    QVERIFY(m_testbed->add(fixture));
    for (const QString &attribute : std::as_const(attributes))
        m_testbed->change(device, attribute);
    const std::unique_ptr<QSensor> sensor = createSensor(identifier);
    // Connecting is enough to learn the data rates. The rate is then chosen before start(), while
    // the sensor is still idle.
    QVERIFY(sensor->connectToBackend());
    QCOMPARE(sensor->availableDataRates(), (qrangelist{{1, maximum}}));
    sensor->setDataRate(maximum);
    QVERIFY(sensor->start());
    // The highest rate on offer must also work: the sensor has to deliver at it.
    QTRY_VERIFY(!valueOf(*sensor).isEmpty());
}

void tst_IioSensors::badInputStopsTheSensor_data()
{
    QTest::addColumn<QString>("fixture");
    QTest::addColumn<QString>("device");
    QTest::addColumn<QByteArray>("identifier");
    QTest::addColumn<QStringList>("attributes");
    // The exact text of the one warning expected, with the path as seen under /sys and not the
    // test bed's folder.
    QTest::addColumn<QString>("warning");

    const QString mpu = QStringLiteral("mpu6050.umockdev");
    const QString accel = Mpu6050 + QStringLiteral("/in_accel_");
    // The whole text has to be a number: the valid beginning 0.0005 is not used.
    QTest::newRow("garbled scale") << mpu << Mpu6050 << AccelerometerId << QStringList{"in_accel_scale=0.0005x"}
                                   << accel + "scale is not a number";
    QTest::newRow("garbled offset of an axis") << mpu << Mpu6050 << AccelerometerId
                                               << QStringList{"in_accel_y_offset=1.5.3"} << accel + "y_offset is not a number";
    // Many number parsers accept "inf", so it needs a refusal of its own.
    QTest::newRow("scale not finite") << mpu << Mpu6050 << AccelerometerId << QStringList{"in_accel_scale=inf"}
                                      << accel + "scale is not a number";
    QTest::newRow("garbled raw value") << mpu << Mpu6050 << AccelerometerId << QStringList{"in_accel_z_raw=12abc"}
                                       << accel + "z_raw is not a number";
    QTest::newRow("empty raw value") << mpu << Mpu6050 << AccelerometerId << QStringList{"in_accel_x_raw="}
                                     << accel + "x_raw is not a number";
    // All digits, so only its 300 bytes, over the bound of 256, can be the reason for the refusal.
    QTest::newRow("attribute longer than its bound") << mpu << Mpu6050 << AccelerometerId
                                                     << QStringList{"in_accel_scale=" + QString(300, QLatin1Char('1'))}
                                                     << accel + "scale is longer than 256 bytes";
    QTest::newRow("folder in place of an attribute") << mpu << Mpu6050 << AccelerometerId
                                                     << QStringList{"in_accel_x_offset/"} << accel + "x_offset is not a regular file";
    // The first row has length 2, while the rows of a rotation have length 1.
    QTest::newRow("matrix that scales") << mpu << Mpu6050 << AccelerometerId
                                        << QStringList{"in_accel_mount_matrix=2, 0, 0; 0, 1, 0; 0, 0, 1"}
                                        << accel + "mount_matrix is not a rotation";
    // The rows have length 1 and are at right angles, but the determinant is -1. Only a check of
    // the sign finds this one.
    QTest::newRow("matrix that mirrors") << mpu << Mpu6050 << AccelerometerId
                                         << QStringList{"in_accel_mount_matrix=-1, 0, 0; 0, 1, 0; 0, 0, 1"}
                                         << accel + "mount_matrix is not a rotation";
    // The first two rows are not at right angles: their product is 0.5 and not 0.
    QTest::newRow("matrix that shears") << mpu << Mpu6050 << AccelerometerId
                                        << QStringList{"in_accel_mount_matrix=1, 0.5, 0; 0, 1, 0; 0, 0, 1"}
                                        << accel + "mount_matrix is not a rotation";
    QTest::newRow("matrix of two rows") << mpu << Mpu6050 << AccelerometerId
                                        << QStringList{"in_accel_mount_matrix=1, 0, 0; 0, 1, 0"}
                                        << accel + "mount_matrix is not three rows of three numbers";
    QTest::newRow("matrix with a word") << mpu << Mpu6050 << AccelerometerId
                                        << QStringList{"in_accel_mount_matrix=1, 0, 0; 0, one, 0; 0, 0, 1"}
                                        << accel + "mount_matrix is not three rows of three numbers";
    // A fourth row is refused as well, even though the first three would make a valid matrix.
    QTest::newRow("garbled shared matrix") << QStringLiteral("lis3mdl.umockdev") << Lis3mdl << MagnetometerId
                                           << QStringList{"mount_matrix=1, 0, 0; 0, 1, 0; 0, 0, 1; 0, 0, 0"}
                                           << Lis3mdl + "/mount_matrix is not three rows of three numbers";
    QTest::newRow("garbled sampling frequency") << mpu << Mpu6050 << GyroscopeId << QStringList{"sampling_frequency=fast"}
                                                << Mpu6050 + "/sampling_frequency is not a number";
    // With only x and z left the chip does not count as a magnetometer, so the warning names the
    // kind that was looked for and no file.
    QTest::newRow("a raw channel missing: no device of that kind")
        << QStringLiteral("lis3mdl.umockdev") << Lis3mdl << MagnetometerId << QStringList{"in_magn_y_raw"}
        << QStringLiteral("no IIO device with magn channels in /sys/bus/iio/devices");
}

// One warning that names the file, sensorError, and the sensor stops.
void tst_IioSensors::badInputStopsTheSensor()
{
    QFETCH(QString, fixture);
    QFETCH(QString, device);
    QFETCH(QByteArray, identifier);
    QFETCH(QStringList, attributes);
    QFETCH(QString, warning);

    QVERIFY(m_testbed->add(fixture));
    for (const QString &attribute : std::as_const(attributes))
        m_testbed->change(device, attribute);
    const std::unique_ptr<QSensor> sensor = createSensor(identifier);
    // Connected before start(), since the error may be reported from within that call.
    QSignalSpy errors(sensor.get(), &QSensor::sensorError);
    // The result is not checked here: the error signal, the state and the warning below decide.
    sensor->start();
    QTRY_COMPARE(errors.count(), 1);
    QVERIFY(!sensor->isActive());
    // No value may have been published from the input that was refused.
    QVERIFY(valueOf(*sensor).isEmpty());
    QCOMPARE(iioWarnings, QStringList{warning});
}

void tst_IioSensors::failureWhileRunningStopsTheSensor_data()
{
    // In the form of Testbed::change(), or empty to remove the whole device.
    QTest::addColumn<QString>("change");
    QTest::addColumn<QString>("warning");

    const QString accel = Mpu6050 + QStringLiteral("/in_accel_");
    // The warning names x because that axis is the first to be read, so it is the first to fail.
    QTest::newRow("device gone") << QString() << "cannot read " + accel + "x_raw: the device is gone";
    QTest::newRow("raw value garbled") << QStringLiteral("in_accel_y_raw=-") << accel + "y_raw is not a number";
    QTest::newRow("raw value a folder") << QStringLiteral("in_accel_z_raw/") << accel + "z_raw is not a regular file";
}

void tst_IioSensors::failureWhileRunningStopsTheSensor()
{
    QFETCH(QString, change);
    QFETCH(QString, warning);

    QVERIFY(m_testbed->add(QStringLiteral("mpu6050.umockdev")));
    const std::unique_ptr<QSensor> sensor = createSensor(AccelerometerId);
    QSignalSpy errors(sensor.get(), &QSensor::sensorError);
    QVERIFY(sensor->start());
    // Waits for a first reading, so that the failure meets a sensor that is already running and
    // not one still starting.
    QTRY_VERIFY(!valueOf(*sensor).isEmpty());

    if (change.isEmpty())
        m_testbed->remove(Mpu6050);
    else
        m_testbed->change(Mpu6050, change);
    QTRY_COMPARE(errors.count(), 1);
    QVERIFY(!sensor->isActive());
    // A single warning: the sensor stops at the first failure and does not report it again at each
    // further read.
    QCOMPARE(iioWarnings, QStringList{warning});
}

// Needs no display: a QCoreApplication gives the event loop that the retrying macros run while the
// sensors are read.
QTEST_GUILESS_MAIN(tst_IioSensors)
#include "tst_iiosensors.moc"
