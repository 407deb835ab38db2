// The bytes of a captured picture, as the capture control hands them to the
// overlay item: Qt 5's as they are, in a frame; on Qt 6 the picture a
// backend decoded from them, in whatever image format, of whatever size, or
// none. Whatever they hold, the pictures folder afterwards holds either
// nothing or exactly the one file the item reported, and that file decodes:
// no partial picture, no stray temporary file.
#include "aimedcamera.h"
#include "fuzzing.h"
#include "../common/testpictures.h"

#include <skyglasscameramodel.h>

#include <QCoreApplication>
#include <QDir>
#include <QImage>

#include <algorithm>
#include <cstdlib>

namespace {

struct Capture
{
    Capture()
    {
        // A pin straight ahead, so that every decoded picture is drawn on.
        model.append({{QStringLiteral("latitude"), 0}, {QStringLiteral("longitude"), 0.01},
                      {QStringLiteral("message"), QStringLiteral("East")},
                      {QStringLiteral("infoBox"), QStringLiteral("red")}});
        camera.setModel(&model);
        camera.aim(90, QGeoCoordinate(0, 0));
        QObject::connect(&camera, &QNativeCamera::imageSaved, [this](const QString &fileName) { saved << fileName; });
        QObject::connect(&camera, &SkyglassCamera::captureFailed, [this] { ++failed; });
    }

    SkyglassCameraModel model;
    AimedCamera camera;
    QStringList saved;
    int failed = 0;
};

void check(bool condition, const char *what)
{
    if (!condition) {
        fprintf(stderr, "capture: %s\n", what);
        abort();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    // Lives as long as the application, which is never destroyed either.
    static Capture &capture = *new Capture;
    capture.saved.clear();
    capture.failed = 0;
    deliverPicture(capture.camera, 1, capturedPicture(reinterpret_cast<const char *>(data), int(size)));
    // The event loop, as an application runs it, until the composite made on
    // another thread is reported: saved or failed. Qt also trims its own
    // caches (fonts drawn at each picture's scale) by its timers.
    while (capture.saved.isEmpty() && capture.failed == 0)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);

    QDir folder(Fuzzing::pictures());
    const QStringList files = folder.entryList(QDir::Files | QDir::Hidden | QDir::System);
    check(capture.saved.size() + capture.failed == 1, "not one report for the picture");
    check(files.size() == capture.saved.size(), "a file that was not reported");
    if (!capture.saved.isEmpty()) {
        const QString fileName = capture.saved.first();
        check(folder.filePath(files.first()) == fileName, "the reported file is not the one written");
        check(!QImage(fileName).isNull(), "the written picture does not decode");
        folder.remove(fileName);
    }
    return 0;
}
