// A viewfinder frame as a camera backend might present it: any size, bytes
// per line, pixel format and bytes, presented to the item's video surface and
// then painted, twice, so that the frame gate and a reused image are covered.
//
// Input: width and height (int16 each, kept within +-2047), bytes per line
// (int32), pixel format (uint8), flags (uint8: bit 0 the buffer cannot be
// mapped, bit 1 the surface is started with the frame's format first), then
// the frame's bytes, all of them mapped.
#include "fuzzing.h"
#include "../common/memoryvideobuffer.h"

#include <qnativecamera.h>
#include "videosurface_p.h"

#include <QImage>
#include <QPainter>
#include <QVideoSurfaceFormat>

#include <cstring>

namespace {

constexpr size_t HeaderBytes = 10;

template <typename T>
T read(const uint8_t *data)
{
    T value;
    std::memcpy(&value, data, sizeof value);
    return value;
}

void paintInto(QNativeCamera *camera, QImage *canvas)
{
    QPainter painter(canvas);
    camera->paint(&painter);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < HeaderBytes)
        return 0;
    const QSize frameSize(read<int16_t>(data) % 2048, read<int16_t>(data + 2) % 2048);
    const int bytesPerLine = read<int32_t>(data + 4);
    const auto format = QVideoFrame::PixelFormat(data[8] % QVideoFrame::NPixelFormats);
    const uint8_t flags = data[9];
    const QByteArray bytes(reinterpret_cast<const char *>(data + HeaderBytes), int(size - HeaderBytes));

    QNativeCamera camera;
    camera.setSize(QSizeF(320, 240));
    VideoSurface surface(&camera, nullptr);
    if (flags & 2)
        surface.start(QVideoSurfaceFormat(frameSize, format));
    QImage canvas(320, 240, QImage::Format_RGB32);

    for (int pass = 0; pass < 2; ++pass) {
        surface.present(QVideoFrame(new MemoryVideoBuffer(bytes, bytesPerLine, flags & 1 ? MemoryVideoBuffer::Unmappable : MemoryVideoBuffer::Mappable), frameSize, format));
        paintInto(&camera, &canvas);
    }
    return 0;
}
