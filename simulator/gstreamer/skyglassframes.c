/*
 * Builds the caps a simulated camera offers and draws the scene into GstBuffers in the negotiated
 * layout. Setting caps fixes that layout, adds the configured padding to each line and decides
 * whether a scratch buffer is needed. Drawing then goes straight into the mapped buffer, or into
 * the scratch buffer and from there through a conversion to the wanted RGB or YUV format. A
 * SkyglassFrames has to be initialised before its first caps, because setting caps begins by
 * releasing the old scratch buffer, and it needs caps before anything is drawn.
 */
#include "skyglassframes.h"

#include <string.h>

/* The simulator draws 0xffRRGGBB in native byte order. */
#if G_BYTE_ORDER == G_LITTLE_ENDIAN
#define DRAWN_FORMATS "{ BGRx, BGRA }"
/* In little-endian memory 0xffRRGGBB lies as blue, green, red, 0xff, so the fourth byte passes
   both as filler and as opaque alpha. */
#define DRAWN_FORMAT GST_VIDEO_FORMAT_BGRx
#define DRAWN_ALPHA_FORMAT GST_VIDEO_FORMAT_BGRA
#define DRAWN_FORMAT_NAME "BGRx"
#else
#define DRAWN_FORMATS "{ xRGB, ARGB }"
#define DRAWN_FORMAT GST_VIDEO_FORMAT_xRGB
#define DRAWN_ALPHA_FORMAT GST_VIDEO_FORMAT_ARGB
#define DRAWN_FORMAT_NAME "xRGB"
#endif

GstCaps *skyglass_frames_offered_caps(void)
{
    /* NULL when the settings ask for no format. The caps then list both 32-bit formats that the
       scene can draw without conversion. */
    const char *format = skyglass_scene_frame_format();
    /* The colours of YUV frames are BT.601's at every size, as converted here. */
    const gboolean yuv = format && GST_VIDEO_FORMAT_INFO_IS_YUV(gst_video_format_get_info(gst_video_format_from_string(format)));
    /* Without a colorimetry field GStreamer picks one for YUV from the frame size, and large
       frames would be read as BT.709. */
    gchar *description = format ? g_strdup_printf("video/x-raw, format = (string) %s%s" SKYGLASS_FRAME_BOUNDS, format,
                                                  yuv ? ", colorimetry = (string) bt601" : "")
                                : g_strdup("video/x-raw, format = (string) " DRAWN_FORMATS SKYGLASS_FRAME_BOUNDS);
    GstCaps *caps = gst_caps_from_string(description);
    g_free(description);
    return caps;
}

const gchar *skyglass_frames_preferred_format(void)
{
    const char *format = skyglass_scene_frame_format();
    /* Stays within the offered caps: the one format they hold, or the variant without alpha of the
       two. */
    return format ? format : DRAWN_FORMAT_NAME;
}

/* Overwrites the scratch pointer without releasing it, so this is for a fresh struct or one whose
   buffer has already been let go. */
void skyglass_frames_init(SkyglassFrames *frames)
{
    gst_video_info_init(&frames->info);
    gst_video_info_init(&frames->drawn);
    frames->padding = 0;
    frames->scratch = NULL;
}

void skyglass_frames_clear(SkyglassFrames *frames)
{
    if (frames->scratch)
        gst_buffer_unref(frames->scratch);
    /* Leaves scratch NULL again, so a second clear has nothing to release. */
    skyglass_frames_init(frames);
}

/* Each plane's lines padding bytes longer, the planes one after the other. */
static void pad_lines(GstVideoInfo *info, gint padding)
{
    /* For I420 at 640 x 480 with 16 bytes of padding, the strides 640, 320 and 320 become 656, 336
       and 336. The planes then start at 0, 314880 and 395520, and the frame takes 476160 bytes. */
    gsize offset = 0;
    for (guint plane = 0; plane < GST_VIDEO_INFO_N_PLANES(info); ++plane) {
        const gint rows = GST_VIDEO_FORMAT_INFO_SCALE_HEIGHT(info->finfo, plane, GST_VIDEO_INFO_HEIGHT(info));
        GST_VIDEO_INFO_PLANE_OFFSET(info, plane) = offset;
        GST_VIDEO_INFO_PLANE_STRIDE(info, plane) += padding;
        offset += (gsize)GST_VIDEO_INFO_PLANE_STRIDE(info, plane) * (gsize)rows;
    }
    GST_VIDEO_INFO_SIZE(info) = offset;
}

/* The scene draws itself into 32-bit RGB lines a multiple of 4 bytes long. */
static gboolean draws_straight(const GstVideoInfo *info)
{
    /* Padding can rule out a format that needs no conversion: 640 pixels of BGRx take 2560 bytes,
       and 6 more make a line of 2566, which is no multiple of 4. */
    const GstVideoFormat format = GST_VIDEO_INFO_FORMAT(info);
    return (format == DRAWN_FORMAT || format == DRAWN_ALPHA_FORMAT) && GST_VIDEO_INFO_PLANE_STRIDE(info, 0) % 4 == 0;
}

static gboolean lay_out(SkyglassFrames *frames, const GstVideoInfo *info, gint padding)
{
    /* Clears first, so info must not point into frames itself. */
    skyglass_frames_clear(frames);
    frames->info = *info;
    frames->padding = padding;
    pad_lines(&frames->info, padding);
    /* Asked after the padding is added, because the padded stride takes part in the answer. */
    if (draws_straight(&frames->info))
        return TRUE;
    /* The scratch frame keeps GStreamer's own stride for 32-bit RGB, without padding, so the scene
       can draw into it whatever the output looks like. */
    gst_video_info_set_format(&frames->drawn, DRAWN_FORMAT, GST_VIDEO_INFO_WIDTH(info), GST_VIDEO_INFO_HEIGHT(info));
    frames->scratch = gst_buffer_new_allocate(NULL, GST_VIDEO_INFO_SIZE(&frames->drawn), NULL);
    return frames->scratch != NULL;
}

gboolean skyglass_frames_set_caps(SkyglassFrames *frames, const GstVideoInfo *info)
{
    /* The padding is read once for each caps, so a changed setting takes hold when caps are next
       set. */
    return lay_out(frames, info, skyglass_scene_line_padding());
}

gboolean skyglass_frames_padded(const SkyglassFrames *frames)
{
    return frames->padding > 0;
}

static gboolean draw_into(SkyglassScene *scene, gdouble azimuth_offset, GstVideoFrame *frame)
{
    return skyglass_scene_draw(scene, azimuth_offset, GST_VIDEO_FRAME_PLANE_DATA(frame, 0), GST_VIDEO_FRAME_WIDTH(frame),
                               GST_VIDEO_FRAME_HEIGHT(frame), GST_VIDEO_FRAME_PLANE_STRIDE(frame, 0));
}

/* Where a format of 24 or 32 bits puts red, green and blue; FALSE for another format. */
static gboolean rgb_order(GstVideoFormat format, gint order[4])
{
    static const struct {
        GstVideoFormat format;
        gint order[4]; /* bytes a pixel, then the bytes of red, green and blue */
    } orders[] = {
        { GST_VIDEO_FORMAT_BGRx, { 4, 2, 1, 0 } }, { GST_VIDEO_FORMAT_BGRA, { 4, 2, 1, 0 } },
        { GST_VIDEO_FORMAT_RGBx, { 4, 0, 1, 2 } }, { GST_VIDEO_FORMAT_xRGB, { 4, 1, 2, 3 } },
        { GST_VIDEO_FORMAT_ARGB, { 4, 1, 2, 3 } }, { GST_VIDEO_FORMAT_xBGR, { 4, 3, 2, 1 } },
        { GST_VIDEO_FORMAT_RGB, { 3, 0, 1, 2 } },  { GST_VIDEO_FORMAT_BGR, { 3, 2, 1, 0 } },
    };
    for (guint i = 0; i < G_N_ELEMENTS(orders); ++i) {
        if (orders[i].format == format) {
            memcpy(order, orders[i].order, sizeof orders[i].order);
            return TRUE;
        }
    }
    /* order is left unwritten here, so callers may read it only after TRUE. */
    return FALSE;
}

static void convert_rgb(const GstVideoFrame *drawn, GstVideoFrame *frame, const gint order[4])
{
    for (gint y = 0; y < GST_VIDEO_FRAME_HEIGHT(frame); ++y) {
        const guint8 *in = (const guint8 *)GST_VIDEO_FRAME_PLANE_DATA(drawn, 0) + y * GST_VIDEO_FRAME_PLANE_STRIDE(drawn, 0);
        guint8 *out = (guint8 *)GST_VIDEO_FRAME_PLANE_DATA(frame, 0) + y * GST_VIDEO_FRAME_PLANE_STRIDE(frame, 0);
        for (gint x = 0; x < GST_VIDEO_FRAME_WIDTH(frame); ++x, in += 4, out += order[0]) {
            /* Filling the whole pixel first makes the byte that no colour claims, alpha or filler,
               0xff. For xBGR, with the order 4, 3, 2, 1, the drawn bytes 10, 20, 30, 255 come out
               as 255, 10, 20, 30. */
            memset(out, 0xff, (size_t)order[0]);
            out[order[1]] = in[2];
            out[order[2]] = in[1];
            out[order[3]] = in[0];
        }
    }
}

/* BT.601 in video range, rounded: red, green and blue of 0..255 into Y, Cb and Cr. */
static guint8 level(gdouble value)
{
    /* The cast cuts the fraction off, so adding a half rounds to the nearest: 109.786 becomes 110.
       The clamp comes before the cast because converting a double outside a byte's range is
       undefined. */
    return (guint8)CLAMP(value + 0.5, 0, 255);
}

/* Kept as doubles so that a mean is not rounded before it is turned into Cb and Cr. */
typedef struct {
    gdouble r, g, b;
} Rgb;

static Rgb rgb_at(const GstVideoFrame *drawn, gint x, gint y)
{
    /* Checks no bounds: x and y must lie inside the drawn frame, and callers see to the edges
       themselves. */
    const guint8 *pixel = (const guint8 *)GST_VIDEO_FRAME_PLANE_DATA(drawn, 0) + y * GST_VIDEO_FRAME_PLANE_STRIDE(drawn, 0) + 4 * x;
    const Rgb rgb = { pixel[2], pixel[1], pixel[0] };
    return rgb;
}

static guint8 luma(Rgb c)
{
    /* The three weights add up to 219, so black gives 16 and white 235. Pure red gives 81.481,
       stored as 81. */
    return level(16 + (65.481 * c.r + 128.553 * c.g + 24.966 * c.b) / 255);
}

/* The mean colour of the pixels a chroma sample covers, columns x..x+1 of rows y..y+rows-1. */
static Rgb mean_rgb(const GstVideoFrame *drawn, gint x, gint y, gint rows)
{
    Rgb sum = { 0, 0, 0 };
    gint count = 0;
    /* The limits cut the block at the right and bottom edges: in a frame 5 pixels wide, the block
       at column 4 has one column. Counting the pixels really summed keeps the mean right there,
       and the count is at least 1 while x and y are inside the frame. */
    for (gint row = y; row < MIN(y + rows, GST_VIDEO_FRAME_HEIGHT(drawn)); ++row) {
        for (gint column = x; column < MIN(x + 2, GST_VIDEO_FRAME_WIDTH(drawn)); ++column, ++count) {
            const Rgb c = rgb_at(drawn, column, row);
            sum.r += c.r;
            sum.g += c.g;
            sum.b += c.b;
        }
    }
    const Rgb mean = { sum.r / count, sum.g / count, sum.b / count };
    return mean;
}

/* Each row of weights adds up to 0, so any grey gives 128 for both. Pure blue gives 240 for Cb and
   110 for Cr. */
static void chroma(Rgb c, guint8 *cb, guint8 *cr)
{
    *cb = level(128 + (-37.797 * c.r - 74.203 * c.g + 112.0 * c.b) / 255);
    *cr = level(128 + (112.0 * c.r - 93.786 * c.g - 18.214 * c.b) / 255);
}

static guint8 *plane_row(GstVideoFrame *frame, gint plane, gint row)
{
    return (guint8 *)GST_VIDEO_FRAME_PLANE_DATA(frame, plane) + row * GST_VIDEO_FRAME_PLANE_STRIDE(frame, plane);
}

static void convert_yuy2(const GstVideoFrame *drawn, GstVideoFrame *frame)
{
    for (gint y = 0; y < GST_VIDEO_FRAME_HEIGHT(frame); ++y) {
        guint8 *out = plane_row(frame, 0, y);
        for (gint x = 0; x < GST_VIDEO_FRAME_WIDTH(frame); x += 2, out += 4) {
            out[0] = luma(rgb_at(drawn, x, y));
            /* At an odd width the last group holds one real pixel, whose luma is repeated. A line
               of 5 pixels thus fills three groups, 12 bytes, which GStreamer's YUY2 stride has
               room for. */
            out[2] = x + 1 < GST_VIDEO_FRAME_WIDTH(frame) ? luma(rgb_at(drawn, x + 1, y)) : out[0];
            chroma(mean_rgb(drawn, x, y, 1), &out[1], &out[3]);
        }
    }
}

/* NV12, NV21 and I420: chroma for each 2 x 2 pixels. */
static void convert_420(const GstVideoFrame *drawn, GstVideoFrame *frame)
{
    const GstVideoFormat format = GST_VIDEO_FRAME_FORMAT(frame);
    for (gint y = 0; y < GST_VIDEO_FRAME_HEIGHT(frame); ++y) {
        guint8 *out = plane_row(frame, 0, y);
        for (gint x = 0; x < GST_VIDEO_FRAME_WIDTH(frame); ++x)
            out[x] = luma(rgb_at(drawn, x, y));
    }
    /* Odd sizes round up: a 5 x 3 frame gets 3 x 2 chroma samples, those at the edges averaged
       from fewer pixels. */
    for (gint y = 0; y < GST_VIDEO_FRAME_HEIGHT(frame); y += 2) {
        for (gint x = 0; x < GST_VIDEO_FRAME_WIDTH(frame); x += 2) {
            guint8 cb, cr;
            chroma(mean_rgb(drawn, x, y, 2), &cb, &cr);
            if (format == GST_VIDEO_FORMAT_I420) {
                plane_row(frame, 1, y / 2)[x / 2] = cb;
                plane_row(frame, 2, y / 2)[x / 2] = cr;
            } else {
                /* Two interleaved bytes for every two columns put the pair for column x at byte x,
                   as x is even here. */
                guint8 *pair = plane_row(frame, 1, y / 2) + x;
                pair[format == GST_VIDEO_FORMAT_NV21 ? 1 : 0] = cb;
                pair[format == GST_VIDEO_FORMAT_NV21 ? 0 : 1] = cr;
            }
        }
    }
}

/* Whatever is neither in the RGB table nor YUY2 is taken for 4:2:0, so a format with another
   sampling would need a branch of its own. */
static void convert(const GstVideoFrame *drawn, GstVideoFrame *frame)
{
    gint order[4];
    if (rgb_order(GST_VIDEO_FRAME_FORMAT(frame), order))
        convert_rgb(drawn, frame, order);
    else if (GST_VIDEO_FRAME_FORMAT(frame) == GST_VIDEO_FORMAT_YUY2)
        convert_yuy2(drawn, frame);
    else
        convert_420(drawn, frame);
}

static gboolean draw_converted(SkyglassFrames *frames, SkyglassScene *scene, gdouble azimuth_offset, GstVideoFrame *frame)
{
    GstVideoFrame drawn;
    /* One mapping serves both steps: the scene writes the pixels and the conversion reads them
       back. */
    if (!gst_video_frame_map(&drawn, &frames->drawn, frames->scratch, GST_MAP_READWRITE))
        return FALSE;
    const gboolean ok = draw_into(scene, azimuth_offset, &drawn);
    if (ok)
        convert(&drawn, frame);
    gst_video_frame_unmap(&drawn);
    return ok;
}

gboolean skyglass_frames_draw(SkyglassFrames *frames, SkyglassScene *scene, gdouble azimuth_offset, GstBuffer *buffer)
{
    /* Padded lines are told downstream by the buffer's video meta, whether
       or not downstream announced that it reads one: neither Qt's sink
       announces it, yet both map each frame through the meta it carries
       (gst_video_frame_map), as does every element between (videoconvert,
       jpegenc), so a camera's long lines reach Qt as the camera lays them
       out. A source that keeps strictly to GStreamer's rules packs them
       instead, and that is the unpadded case. */
    if (frames->padding > 0 && !gst_buffer_get_video_meta(buffer)) {
        /* Added before the buffer is mapped, because gst_video_frame_map takes offsets and strides
           from the meta when there is one. */
        gst_buffer_add_video_meta_full(buffer, GST_VIDEO_FRAME_FLAG_NONE, GST_VIDEO_INFO_FORMAT(&frames->info),
                                       GST_VIDEO_INFO_WIDTH(&frames->info), GST_VIDEO_INFO_HEIGHT(&frames->info),
                                       GST_VIDEO_INFO_N_PLANES(&frames->info), frames->info.offset, frames->info.stride);
    }
    GstVideoFrame frame;
    if (!gst_video_frame_map(&frame, &frames->info, buffer, GST_MAP_WRITE))
        return FALSE;
    /* The scratch buffer exists only where lay_out found that the scene cannot draw straight into
       the frame. */
    const gboolean drawn = frames->scratch ? draw_converted(frames, scene, azimuth_offset, &frame)
                                             : draw_into(scene, azimuth_offset, &frame);
    gst_video_frame_unmap(&frame);
    return drawn;
}
