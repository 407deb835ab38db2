/*
 * Draws the simulated camera's view into memory the caller owns, through plain C functions. A
 * caller makes a scene, draws with it as often as needed and frees it; the picture itself comes
 * from the shared SceneView, using the scene's own renderer. The frame layout belongs to no scene
 * and is the same for all callers.
 */
#include "skyglassscene.h"

#include "panoramarenderer.h"
#include "sceneview.h"
#include "simulateddevice.h"
#include "simulatedenvironment.h"

#include <QImage>

// Each scene keeps its own strips, so that threads never share a renderer.
struct SkyglassScene {
    PanoramaRenderer renderer;
};

namespace {

static_assert(SKYGLASS_SCENE_LARGEST_SIDE == SimulatedDevice::LargestFrameSide, "C callers see the device's bounds");
static_assert(SKYGLASS_SCENE_FASTEST_FRAME_RATE == SimulatedDevice::FastestFrameRate,
              "C callers see the device's bounds");

// For a width of 640 a stride of 2560 passes, while 2556 holds only 639 pixels and 2562 is no
// multiple of 4.
bool isDrawable(int width, int height, int stride)
{
    return SimulatedDevice::isFrameSize(QSize(width, height)) && stride % 4 == 0 && stride / 4 >= width;
}

const SimulatedEnvironment::FrameLayout &frameLayout()
{
    static const SimulatedEnvironment::FrameLayout layout = SimulatedEnvironment::frameLayout();
    return layout;
}

} // namespace

SkyglassScene *skyglass_scene_new(void)
{
    return new SkyglassScene;
}

void skyglass_scene_free(SkyglassScene *scene)
{
    delete scene;
}

int skyglass_scene_draw(SkyglassScene *scene, double azimuth_offset, unsigned char *pixels, int width, int height,
                        int stride)
{
    if (!scene || !pixels || !isDrawable(width, height, stride))
        return 0;
    // Wraps the caller's memory: the renderer writes the pixels in place.
    QImage image(pixels, width, height, stride, QImage::Format_ARGB32);
    SceneView::shared().render(scene->renderer, azimuth_offset, &image);
    return 1;
}

int skyglass_scene_stalled(void)
{
    return SceneView::shared().isStalled() ? 1 : 0;
}

const char *skyglass_scene_frame_format(void)
{
    // A reference, not a copy: the returned pointer leads into the static layout and so stays
    // valid after the call.
    const QByteArray &format = frameLayout().format;
    return format.isEmpty() ? nullptr : format.constData();
}

int skyglass_scene_line_padding(void)
{
    return frameLayout().padding;
}
