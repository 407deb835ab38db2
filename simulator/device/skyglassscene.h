#ifndef SKYGLASSSCENE_H
#define SKYGLASSSCENE_H

/*
    The simulated camera's view for C callers, such as the GStreamer source
    element: the scene SimulatedDevice::renderSceneInto draws, at the device's
    heading, field of view, pitch and roll when the call is made.

    A scene may be used from any one thread at a time; several scenes may
    draw at once from different threads.
*/

#include <skyglass_simulator_export.h>

/* SimulatedDevice's bounds, for C callers: frame sides in pixels, frames per second. */
#define SKYGLASS_SCENE_LARGEST_SIDE 8192
#define SKYGLASS_SCENE_FASTEST_FRAME_RATE 240

#ifdef __cplusplus
extern "C" {
#endif

typedef struct SkyglassScene SkyglassScene;

SKYGLASS_SIMULATOR_EXPORT SkyglassScene *skyglass_scene_new(void);
SKYGLASS_SIMULATOR_EXPORT void skyglass_scene_free(SkyglassScene *scene);

/*
    Draws the view azimuth_offset degrees right of the heading (180 for the
    front camera) into width x height pixels of 32 bits, rows stride bytes
    apart, each pixel 0xffRRGGBB in native byte order (B, G, R, 255 in memory
    on a little-endian machine). Returns 0, drawing nothing, for a null
    scene or pixels, a side outside 1..SKYGLASS_SCENE_LARGEST_SIDE, or a stride that is not a
    multiple of 4 at least 4 * width;
    1 otherwise.
*/
SKYGLASS_SIMULATOR_EXPORT int skyglass_scene_draw(SkyglassScene *scene, double azimuth_offset,
                                                  unsigned char *pixels, int width, int height, int stride);

/*
    The one GStreamer video format the simulated camera offers
    (SKYGLASS_SIM_FRAME_FORMAT), or NULL for its own 32-bit RGB; and the bytes
    after each line of every plane of its frames (SKYGLASS_SIM_FRAME_PADDING).
    Read from the environment once, a bad value ignored with a warning.
*/
SKYGLASS_SIMULATOR_EXPORT const char *skyglass_scene_frame_format(void);
SKYGLASS_SIMULATOR_EXPORT int skyglass_scene_line_padding(void);

/* 1 while SimulatedDevice::setCameraStalled holds the cameras' streams, 0 otherwise. */
SKYGLASS_SIMULATOR_EXPORT int skyglass_scene_stalled(void);

#ifdef __cplusplus
}
#endif

#endif /* SKYGLASSSCENE_H */
