#include "compositebench.h"

#include "benchoutput.h"
#include "benchoverlay.h"
#include "pinscene.h"
#include "processstats.h"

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

namespace {

constexpr int Repeats = 5;

QByteArray capturedJpeg()
{
    const QImage scene = SimulatedDevice::instance()->renderScene(
        QSize(CompositeBench::Width, CompositeBench::Height));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    scene.save(&buffer, "JPEG", 90);
    return bytes;
}

// The capture as the camera hands it over: the JPEG bytes in a mapped frame.
QVideoFrame jpegFrame(const QByteArray &bytes)
{
    QVideoFrame frame(bytes.size(), QSize(CompositeBench::Width, CompositeBench::Height), bytes.size(),
                      QVideoFrame::Format_Jpeg);
    frame.map(QAbstractVideoBuffer::WriteOnly);
    std::memcpy(frame.bits(), bytes.constData(), size_t(bytes.size()));
    frame.unmap();
    return frame;
}

double median(QVector<double> values)
{
    std::sort(values.begin(), values.end());
    return values.at(values.size() / 2);
}

struct Sample {
    double cpu;
    double blockMs;
    double peakBytes;
};

// `start` runs on the GUI thread and returns; the sample ends when `done` holds.
Sample measure(const std::function<void()> &start, const std::function<bool()> &done)
{
    ProcessStats::resetPeak();
    const qint64 residentBefore = ProcessStats::residentBytes();
    const double cpuBefore = ProcessStats::cpuSeconds();
    QElapsedTimer clock;
    clock.start();
    start();
    const double blockMs = clock.nsecsElapsed() / 1e6;
    while (!done() && clock.elapsed() < 60000) {
        QEventLoop loop;
        QTimer::singleShot(5, &loop, &QEventLoop::quit);
        loop.exec();
    }
    return { ProcessStats::cpuSeconds() - cpuBefore, blockMs,
             double(ProcessStats::peakResidentBytes() - residentBefore) };
}

} // namespace

CompositeBench::CompositeBench(const QString &variant)
    : variant(variant)
{
}

int CompositeBench::run()
{
    const QByteArray jpeg = capturedJpeg();
    const QVideoFrame frame = jpegFrame(jpeg);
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

    const bool ours = variant == "ours";
    const QString baselineFile = QDir(folder).filePath("baseline.jpg");
    int expected = 0;
    const auto start = [&] {
        ++expected;
        if (ours) {
            overlay.imageAvailable(0, frame);
        } else {
            QImage::fromData(jpeg, "JPEG").save(baselineFile, "jpeg", -1);
            saved << baselineFile;
        }
    };
    const auto done = [&] { return saved.size() == expected; };

    QVector<double> cpu, block, peak;
    for (int i = 0; i < Repeats; ++i) {
        const Sample sample = measure(start, done);
        if (!done())
            return 1;
        cpu << sample.cpu;
        block << sample.blockMs;
        peak << sample.peakBytes;
        if (!QFile::remove(saved.last()))
            return 1;
    }
    BenchOutput::value("composite_cpu_ms", median(cpu) * 1000);
    BenchOutput::value("composite_block_ms", median(block));
    BenchOutput::value("composite_peak_mb", *std::max_element(peak.begin(), peak.end()) / 1e6);
    BenchOutput::value("jpeg_mb", jpeg.size() / 1e6);
    return 0;
}
