#include "compositebench.h"

#include "benchoutput.h"
#include "benchoverlay.h"
#include "pinscene.h"
#include "processstats.h"
#include "timedapplication.h"

#include <simulateddevice.h>
#include <skyglasscameramodel.h>

#include <QBuffer>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QStandardPaths>
#include <QTimer>
#include <QVideoFrame>

#include <algorithm>
#include <cstring>
#include <functional>
#include <utility>

namespace {

constexpr int Repeats = 9;

QByteArray jpegOf(const QImage &picture)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    picture.save(&buffer, "JPEG", 90);
    return bytes;
}

#if QT_VERSION >= QT_VERSION_CHECK(6, 0, 0)
// The capture as Qt 6 hands it over to imageCaptured(): a frame of the
// camera's BGRx bytes, converted by QVideoFrame::toImage().
QImage capturedPicture(const QImage &scene)
{
    QVideoFrame frame(QVideoFrameFormat(scene.size(), QVideoFrameFormat::Format_BGRX8888));
    frame.map(QVideoFrame::WriteOnly);
    const QImage bytes = scene.convertToFormat(QImage::Format_RGB32);
    // Copied row by row because the frame's rows may be padded to another length than the image's.
    for (int row = 0; row < bytes.height(); ++row) {
        std::memcpy(frame.bits(0) + row * frame.bytesPerLine(0), bytes.constScanLine(row),
                    size_t(bytes.bytesPerLine()));
    }
    frame.unmap();
    return frame.toImage();
}
#else
// The capture as Qt 5 hands it over to imageAvailable(): the JPEG bytes in a mapped frame.
QVideoFrame jpegFrame(const QByteArray &bytes)
{
    // Compressed data has no pixel rows, so the whole size stands in for the bytes per line.
    QVideoFrame frame(bytes.size(), QSize(CompositeBench::Width, CompositeBench::Height), bytes.size(),
                      QVideoFrame::Format_Jpeg);
    frame.map(QAbstractVideoBuffer::WriteOnly);
    std::memcpy(frame.bits(), bytes.constData(), size_t(bytes.size()));
    frame.unmap();
    return frame;
}
#endif

double median(QVector<double> values)
{
    std::sort(values.begin(), values.end());
    // Needs at least one value. Of five sorted samples it takes index 2, the third smallest.
    return values.at(values.size() / 2);
}

struct Sample {
    double cpu;
    double blockMs;
    double peakBytes;
};

// `start` runs on the GUI thread and returns; the sample ends when `done` holds.
// The GUI thread is blocked for the longer of `start` and the longest event
// it handles until then (the report of a composite made elsewhere).
Sample measure(const std::function<void()> &start, const std::function<bool()> &done)
{
    // Resetting the peak first keeps an earlier sample's high mark out of this one; the memory
    // already held is subtracted at the end.
    ProcessStats::resetPeak();
    const qint64 residentBefore = ProcessStats::residentBytes();
    const double cpuBefore = ProcessStats::cpuSeconds();
    QElapsedTimer clock;
    clock.start();
    start();
    const double startMs = clock.nsecsElapsed() / 1e6;
    // Reset after start(), which startMs already covers, so that the longest event comes from the
    // loop below alone.
    TimedApplication::resetLongestEvent();
    // A variant that finished inside start() skips the loop. Otherwise events are handled in turns
    // of about 5 ms, with done() checked in between. After 60 s the wait is given up, and run()
    // finds no new name in `saved`.
    while (!done() && clock.elapsed() < 60000) {
        QEventLoop loop;
        QTimer::singleShot(5, &loop, &QEventLoop::quit);
        loop.exec();
    }
    return { ProcessStats::cpuSeconds() - cpuBefore, qMax(startMs, TimedApplication::longestEventMs()),
             double(ProcessStats::peakResidentBytes() - residentBefore) };
}

} // namespace

int CompositeBench::run()
{
    const QImage scene = SimulatedDevice::instance()->renderScene(QSize(Width, Height));
    const QByteArray jpeg = jpegOf(scene);
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::PicturesLocation);
    QDir().mkpath(folder);

    const PinScene pins(PinCount);
    SkyglassCameraModel model;
    pins.fill(&model);
    BenchOverlay overlay;
    overlay.setModel(&model);
    overlay.setObserver(PinScene::observer(), PinScene::Heading);
    QStringList saved;
    QObject::connect(&overlay, &QNativeCamera::imageSaved, [&saved](const QString &name) { saved << name; });

    const QString baselineFile = QDir(folder).filePath("baseline.jpg");
#if QT_VERSION >= QT_VERSION_CHECK(6, 0, 0)
    // Qt 6 captures a decoded picture: the baseline only encodes it. The
    // capture hands each picture over and keeps no copy, so neither does the
    // benchmark: each side is given a picture of its own, and lets it go.
    const QImage picture = capturedPicture(scene);
    QImage handedOver;
    const auto prepare = [&](int) { handedOver = picture.copy(); };
    const QVector<std::function<void()>> variants {
        [&] { overlay.imageCaptured(0, std::exchange(handedOver, QImage())); },
        [&] {
            std::exchange(handedOver, QImage()).save(baselineFile, "jpeg", -1);
            saved << baselineFile;
        },
    };
#else
    const QVideoFrame frame = jpegFrame(jpeg);
    const auto prepare = [](int) {};
    const QVector<std::function<void()>> variants {
        [&] { overlay.imageAvailable(0, frame); },
        [&] {
            QImage::fromData(jpeg, "JPEG").save(baselineFile, "jpeg", -1);
            saved << baselineFile;
        },
    };
#endif
    const QStringList names { "ours", "baseline" };

    // The two alternate, the order reversed every other round.
    QVector<QVector<double>> cpu(2), block(2), peak(2);
    for (int round = 0; round < Repeats; ++round) {
        for (int i = 0; i < 2; ++i) {
            const int variant = round % 2 ? 1 - i : i;
            const int expected = saved.size() + 1;
            prepare(variant);
            const Sample sample = measure(variants.at(variant), [&] { return saved.size() == expected; });
            if (saved.size() != expected || !QFile::remove(saved.last()))
                return 1;
            cpu[variant] << sample.cpu;
            block[variant] << sample.blockMs;
            peak[variant] << sample.peakBytes;
        }
    }
    for (int variant = 0; variant < 2; ++variant) {
        const QString suffix = "_" + names.at(variant);
        BenchOutput::value("composite_cpu_ms" + suffix, median(cpu.at(variant)) * 1000);
        BenchOutput::value("composite_block_ms" + suffix, median(block.at(variant)));
        BenchOutput::value("composite_peak_mb" + suffix,
                           *std::max_element(peak.at(variant).begin(), peak.at(variant).end()) / 1e6);
    }
    BenchOutput::value("jpeg_mb", jpeg.size() / 1e6);
    return 0;
}
