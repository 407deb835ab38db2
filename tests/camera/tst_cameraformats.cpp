#include "painted.h"
#include "../common/knownframes.h"

#include <simulateddevice.h>

#include <qnativecamera.h>
#include "qnativecamera_p.h"
#include <skyglasscamera.h>

#include <QMutex>
#include <QtTest>

// The simulated camera's frames in the one format SKYGLASS_SIM_FRAME_FORMAT
// names, each line SKYGLASS_SIM_FRAME_PADDING bytes longer than its pixels,
// through Qt's GStreamer backend (on Qt 5 camerabin, the element given as its
// source): the scene the simulator draws is painted and captured.
namespace {

const int startTimeout = 15000;
// Larger than the frames, so that each is painted whole.
const QSizeF itemSize(1280, 960);
const int block = 16;
// Around each block compared, where no edge may lie either.
const int margin = 8;
// A composite is written as a JPEG once more, of Qt's default quality.
const int compositeLevels = 6;

// The camera item, with the first frame it was handed and the captured picture.
class FormatCamera : public QNativeCamera
{
public:
    ~FormatCamera() override { stopFrames(); }
    using QNativeCamera::capturePicture;
    QNativeCameraPrivate::ImageCapture *imageCapture() const { return QNativeCameraPrivate::captureOf(this); }

    bool updateFrame(const QVideoFrame &frame) override
    {
        {
            const QMutexLocker held(&lock);
            if (!seen.isValid() && frame.isValid())
                seen = frame;
        }
        return QNativeCamera::updateFrame(frame);
    }

#if QT_VERSION >= QT_VERSION_CHECK(6, 0, 0)
    void imageCaptured(int id, const QImage &preview) override
    {
        QNativeCamera::imageCaptured(id, preview);
        captured = preview;
    }
#else
    void imageAvailable(int id, QVideoFrame frame) override
    {
        QNativeCamera::imageAvailable(id, frame);
        // A JPEG, or the pixels of a picture taken from the viewfinder.
        captured = frame.image().convertToFormat(QImage::Format_RGB32);
    }
#endif

    QMutex lock;
    QVideoFrame seen;
    QImage captured;
};

// Whether no two neighbouring pixels inside `area` differ by more than 2 levels in a channel.
bool isSmooth(const QImage &scene, const QRect &area)
{
    const auto near = [](QRgb a, QRgb b) {
        return qAbs(qRed(a) - qRed(b)) <= 2 && qAbs(qGreen(a) - qGreen(b)) <= 2 && qAbs(qBlue(a) - qBlue(b)) <= 2;
    };
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            if ((x < area.right() && !near(scene.pixel(x, y), scene.pixel(x + 1, y)))
                || (y < area.bottom() && !near(scene.pixel(x, y), scene.pixel(x, y + 1))))
                return false;
        }
    }
    return true;
}

// The blocks of the scene away from its edges: there neither a subsampled
// chroma nor a JPEG block can take colour from an edge, and the picture
// shows the scene within a level or two.
QList<QRect> smoothBlocks(const QImage &scene)
{
    QList<QRect> blocks;
    for (int top = 0; top + block <= scene.height(); top += block) {
        for (int left = 0; left + block <= scene.width(); left += block) {
            const QRect area(left, top, block, block);
            if (isSmooth(scene, area.adjusted(-margin, -margin, margin, margin) & scene.rect()))
                blocks << area;
        }
    }
    return blocks;
}

// The first difference of more than `levels` between picture and the scene at its size, over its smooth blocks.
QString differenceFromScene(const QImage &picture, int levels = 2)
{
    if (picture.isNull())
        return QStringLiteral("no picture");
    const QImage scene = SimulatedDevice::instance()->renderScene(picture.size());
    const QList<QRect> blocks = smoothBlocks(scene);
    if (blocks.size() < (scene.width() / block) * (scene.height() / block) / 4)
        return QStringLiteral("only %1 smooth blocks").arg(blocks.size());
    for (const QRect &area : blocks) {
        const QString difference = KnownFrames::difference(picture, scene, levels, area);
        if (!difference.isEmpty())
            return difference;
    }
    return {};
}

QImage paintedFrame(QNativeCamera &item)
{
    return painted(item).copy(item.viewfinderRect().toRect());
}

} // namespace

class TestCameraFormats : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void sceneIsPaintedAndCaptured();
    void compositeHoldsTheScene();
    void stopWhileStarting();

private:
    QByteArray format = qgetenv("SKYGLASS_SIM_FRAME_FORMAT");
    int padding = qEnvironmentVariableIntValue("SKYGLASS_SIM_FRAME_PADDING");
};

void TestCameraFormats::initTestCase()
{
    QStandardPaths::setTestModeEnabled(true);
    SimulatedDevice::instance()->reset();
    QVERIFY(!QNativeCamera().availableDevices().isEmpty());
}

void TestCameraFormats::sceneIsPaintedAndCaptured()
{
    FormatCamera item;
    item.setSize(itemSize);
    item.setResolution(QSize(640, 480));
    item.start(item.availableDevices().first());
    QTRY_COMPARE_WITH_TIMEOUT(differenceFromScene(paintedFrame(item)), QString(), startTimeout);

    // A format the item reads itself reaches it as the camera made it, its
    // lines as long as the camera made them.
    for (const KnownFrames::Format &known : KnownFrames::formats()) {
        const QMutexLocker held(&item.lock);
        if (format != known.name)
            continue;
        QCOMPARE(item.seen.pixelFormat(), known.pixelFormat);
        QCOMPARE(KnownFrames::strideOf(item.seen), KnownFrames::rowBytesOf(known, item.seen.width()) + padding);
    }

    QTRY_VERIFY_WITH_TIMEOUT(item.imageCapture()->isReadyForCapture(), startTimeout);
    QVERIFY(item.capturePicture() >= 0);
    QTRY_VERIFY_WITH_TIMEOUT(!item.captured.isNull(), startTimeout);
    QCOMPARE(differenceFromScene(item.captured), QString());
}

// The composite written from a capture asked for as soon as the camera is
// ready, which may be before its first frame: the scene again, through one
// more JPEG.
void TestCameraFormats::compositeHoldsTheScene()
{
    const QTemporaryDir folder;
    QVERIFY(folder.isValid());
    SkyglassCamera item;
    item.setSize(itemSize);
    item.setResolution(QSize(640, 480));
    item.setPicturesFolder(folder.path());
    QSignalSpy saved(&item, &QNativeCamera::imageSaved);
    item.start(item.availableDevices().first());
    QTRY_VERIFY_WITH_TIMEOUT(item.isReadyForCapture(), startTimeout);
    QVERIFY(item.captureImage() >= 0);
    QTRY_COMPARE_WITH_TIMEOUT(saved.count(), 1, startTimeout);
    QCOMPARE(differenceFromScene(QImage(saved.first().first().toString()).convertToFormat(QImage::Format_RGB32),
                                 compositeLevels),
             QString());
}

// Stopped before the first frame: nothing waits for the stream that was starting.
void TestCameraFormats::stopWhileStarting()
{
    FormatCamera item;
    item.setSize(itemSize);
    item.start(item.availableDevices().first());
    QTRY_VERIFY_WITH_TIMEOUT(item.cameraState() == QNativeCamera::ActiveState, startTimeout);
    item.stop();
    QCOMPARE(item.cameraState(), QNativeCamera::UnloadedState);
    item.start(item.availableDevices().first());
    QTRY_COMPARE_WITH_TIMEOUT(differenceFromScene(paintedFrame(item)), QString(), startTimeout);
}

QTEST_MAIN(TestCameraFormats)
#include "tst_cameraformats.moc"
