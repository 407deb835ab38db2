#ifndef SKYGLASSFRAMES_H
#define SKYGLASSFRAMES_H

#include <skyglassscene.h>

#include <gst/video/video.h>

G_BEGIN_DECLS

/*
    How skyglasssrc lays out its frames, as the simulator's settings ask: in
    one format of many (what libcamera's element hands over), each line of
    every plane padded. The scene is drawn in 32-bit RGB and converted where
    the format is another: YUV in BT.601's video range, rounded, each chroma
    sample the mean of the pixels it covers, so that a frame carries the
    scene as closely as its format can.
*/
/* The formats of libcamera's element, and the simulator's bounds. */
#define SKYGLASS_FRAME_FORMATS "{ BGRx, BGRA, xRGB, ARGB, RGBx, xBGR, RGB, BGR, NV12, NV21, YUY2, I420 }"
#define SKYGLASS_FRAME_BOUNDS                                                                             \
    ", width = (int) [ 1, " G_STRINGIFY(SKYGLASS_SCENE_LARGEST_SIDE) " ], height = (int) [ 1, "          \
    G_STRINGIFY(SKYGLASS_SCENE_LARGEST_SIDE) " ], framerate = (fraction) [ 1/1, "                        \
    G_STRINGIFY(SKYGLASS_SCENE_FASTEST_FRAME_RATE) "/1 ], pixel-aspect-ratio = (fraction) 1/1"

typedef struct {
    GstVideoInfo info;           /* the frames' layout: the caps' format and size, the lines padded */
    gint padding;                /* bytes after each line */
    GstVideoInfo drawn;          /* the scene as drawn before conversion */
    GstBuffer *scratch;          /* NULL where the scene is drawn straight into the frame */
} SkyglassFrames;

/* The caps the element offers: the one format asked for, or its own 32-bit RGB. */
GstCaps *skyglass_frames_offered_caps(void);
/* The format fixated first. */
const gchar *skyglass_frames_preferred_format(void);

void skyglass_frames_init(SkyglassFrames *frames);
/* For new caps; FALSE when the frames cannot be made in them. */
gboolean skyglass_frames_set_caps(SkyglassFrames *frames, const GstVideoInfo *info);
/* Whether the frames need a pool of their own: downstream's lays out lines its own way. */
gboolean skyglass_frames_padded(const SkyglassFrames *frames);
void skyglass_frames_clear(SkyglassFrames *frames);
/* Draws the scene into buffer; FALSE when it cannot. */
gboolean skyglass_frames_draw(SkyglassFrames *frames, SkyglassScene *scene, gdouble azimuth_offset, GstBuffer *buffer);

G_END_DECLS

#endif /* SKYGLASSFRAMES_H */
