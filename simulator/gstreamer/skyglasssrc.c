/*
 * Implements a live GStreamer source that pushes frames of the scene as one simulated camera sees
 * it. Start looks the camera up by name and creates the scene, the negotiated caps fix the layout
 * and the time line, and each fill waits out a stall, checks for a disconnection, draws and stamps
 * the buffer. Time stamps come from a frame count relative to the start of the current caps, and
 * the base class paces the stream by them. The camera name, the frame duration and the unlock flag
 * are shared with other threads, so they are guarded by the object lock or atomic.
 */
#include "skyglasssrc.h"

#include "skyglasscameras.h"
#include "skyglassframes.h"

#include <skyglassfaults.h>
#include <skyglassscene.h>

#include <gst/video/video.h>

#include <stdatomic.h>

GST_DEBUG_CATEGORY_STATIC(skyglass_src_debug);
#define GST_CAT_DEFAULT skyglass_src_debug

/* The pad template names every format the settings may ask for, while get_caps narrows the offer
   to what they ask for now. */
#define SKYGLASS_CAPS "video/x-raw, format = (string) " SKYGLASS_FRAME_FORMATS SKYGLASS_FRAME_BOUNDS
#define DEFAULT_WIDTH 640
#define DEFAULT_HEIGHT 480
#define DEFAULT_FRAME_RATE 30
#define DEFAULT_CAMERA_NAME "sim-back"
/* How often a stalled stream looks whether it may go on. */
#define STALL_POLL_US 5000

enum { PROP_0, PROP_CAMERA_NAME };

/* One element's state. The camera and the scene are there from a successful start until stop, and
   the time line is counted anew in each caps. */
struct _GstSkyglassSrc {
    GstPushSrc parent;

    gchar *camera_name; /* under the object lock */

    /* Streaming state, set in start and set_caps. */
    const SkyglassCamera *camera;
    SkyglassScene *scene;
    /* The caps as negotiated, without line padding. Its frame rate is 0 until caps are set, which
       is how set_caps tells the first caps from later ones. */
    GstVideoInfo info;
    SkyglassFrames layout; /* the format and lines the settings ask for */
    GstClockTime caps_start; /* time of the first frame in the current caps */
    guint64 frames;          /* frames made in the current caps */
    guint disconnects;       /* the simulator's count of disconnections at start */
    /* One frame's time in the current caps, 0 before any, for latency queries
       on other threads. Atomic rather than under the object lock: GLib's
       mutexes are futexes that ThreadSanitizer does not see. */
    _Atomic GstClockTime frame_duration;
    gint unlocked;           /* atomic: the pipeline is flushing or stopping */
};

G_DEFINE_TYPE(GstSkyglassSrc, gst_skyglass_src, GST_TYPE_PUSH_SRC)

static GstStaticPadTemplate src_template
    = GST_STATIC_PAD_TEMPLATE("src", GST_PAD_SRC, GST_PAD_ALWAYS, GST_STATIC_CAPS(SKYGLASS_CAPS));

/* Needs no element, so the caps can be had before one is made. The caller owns the result. */
GstCaps *gst_skyglass_src_caps(void)
{
    return skyglass_frames_offered_caps();
}

static GstCaps *gst_skyglass_src_get_caps(GstBaseSrc *base, GstCaps *filter)
{
    (void)base;
    GstCaps *caps = skyglass_frames_offered_caps();
    if (!filter)
        return caps;
    /* With the filter first, the result keeps the filter's order of preference. */
    GstCaps *filtered = gst_caps_intersect_full(filter, caps, GST_CAPS_INTERSECT_FIRST);
    gst_caps_unref(caps);
    return filtered;
}

/* Counts from caps_start instead of adding up durations, so rounding does not build up: at 30 per
   second frames 1, 2 and 3 come at 33333333, 66666666 and 100000000 ns. The rate's numerator is
   the divisor and must be above 0. */
static GstClockTime frame_time(const GstSkyglassSrc *self, guint64 frame)
{
    return self->caps_start
        + gst_util_uint64_scale(frame, GST_SECOND * GST_VIDEO_INFO_FPS_D(&self->info), GST_VIDEO_INFO_FPS_N(&self->info));
}

static void gst_skyglass_src_set_property(GObject *object, guint id, const GValue *value, GParamSpec *pspec)
{
    GstSkyglassSrc *self = GST_SKYGLASS_SRC(object);
    switch (id) {
    case PROP_CAMERA_NAME:
        /* The old string is freed and replaced under the lock, so a reader on another thread
           cannot copy a freed name. */
        GST_OBJECT_LOCK(self);
        g_free(self->camera_name);
        self->camera_name = g_value_dup_string(value);
        GST_OBJECT_UNLOCK(self);
        break;
    default:
        G_OBJECT_WARN_INVALID_PROPERTY_ID(object, id, pspec);
    }
}

static void gst_skyglass_src_get_property(GObject *object, guint id, GValue *value, GParamSpec *pspec)
{
    GstSkyglassSrc *self = GST_SKYGLASS_SRC(object);
    switch (id) {
    case PROP_CAMERA_NAME:
        GST_OBJECT_LOCK(self);
        g_value_set_string(value, self->camera_name);
        GST_OBJECT_UNLOCK(self);
        break;
    default:
        G_OBJECT_WARN_INVALID_PROPERTY_ID(object, id, pspec);
    }
}

static void gst_skyglass_src_finalize(GObject *object)
{
    GstSkyglassSrc *self = GST_SKYGLASS_SRC(object);
    g_free(self->camera_name);
    G_OBJECT_CLASS(gst_skyglass_src_parent_class)->finalize(object);
}

static gboolean gst_skyglass_src_start(GstBaseSrc *base)
{
    GstSkyglassSrc *self = GST_SKYGLASS_SRC(base);
    GST_OBJECT_LOCK(self);
    /* Works on a copy, so the lookup and the error messages below run without holding the lock. */
    gchar *name = g_strdup(self->camera_name);
    GST_OBJECT_UNLOCK(self);

    /* Both checks that can fail come before the scene is made and the camera is noted as open, so
       a failed start leaves neither behind. */
    if (skyglass_faults_start_fails()) {
        GST_ELEMENT_ERROR(self, RESOURCE, OPEN_READ, ("The simulated camera failed to start."), (NULL));
        g_free(name);
        return FALSE;
    }
    self->camera = skyglass_cameras_find(name);
    if (!self->camera) {
        GST_ELEMENT_ERROR(self, RESOURCE, NOT_FOUND, ("No simulated camera named \"%s\".", name ? name : "(null)"),
                          ("The simulated cameras are \"sim-back\" and \"sim-front\"."));
        g_free(name);
        return FALSE;
    }
    g_free(name);
    self->scene = skyglass_scene_new();
    /* Sets the frame rate back to 0, so that the first caps of this run start their time line at 0
       instead of continuing that of an earlier run. */
    gst_video_info_init(&self->info);
    atomic_store(&self->frame_duration, 0);
    self->caps_start = 0;
    self->frames = 0;
    /* A count rather than a flag: a disconnection ends the streams started before it, while an
       element started afterwards takes the new count and runs. */
    self->disconnects = skyglass_faults_disconnects();
    skyglass_faults_note_open(1);
    return TRUE;
}

static gboolean gst_skyglass_src_stop(GstBaseSrc *base)
{
    GstSkyglassSrc *self = GST_SKYGLASS_SRC(base);
    /* The scene is made only after start's checks have passed, so it marks that start noted the
       camera as open. Without this test a stop could note a closing that had no opening. */
    if (self->scene)
        skyglass_faults_note_open(0);
    skyglass_scene_free(self->scene);
    self->scene = NULL;
    skyglass_frames_clear(&self->layout);
    self->camera = NULL;
    return TRUE;
}

static GstCaps *gst_skyglass_src_fixate(GstBaseSrc *base, GstCaps *caps)
{
    /* Only the first structure is kept, and the fields it leaves open go to the value nearest the
       default: a width of 1 to 320 becomes 320, not 640. Fields that are already fixed stay, and
       the parent class settles the rest. */
    caps = gst_caps_truncate(gst_caps_make_writable(caps));
    GstStructure *structure = gst_caps_get_structure(caps, 0);
    gst_structure_fixate_field_string(structure, "format", skyglass_frames_preferred_format());
    gst_structure_fixate_field_nearest_int(structure, "width", DEFAULT_WIDTH);
    gst_structure_fixate_field_nearest_int(structure, "height", DEFAULT_HEIGHT);
    gst_structure_fixate_field_nearest_fraction(structure, "framerate", DEFAULT_FRAME_RATE, 1);
    return GST_BASE_SRC_CLASS(gst_skyglass_src_parent_class)->fixate(base, caps);
}

static gboolean gst_skyglass_src_set_caps(GstBaseSrc *base, GstCaps *caps)
{
    GstSkyglassSrc *self = GST_SKYGLASS_SRC(base);
    GstVideoInfo info;
    /* A rate of 0 would make frame_time divide by 0, so it is refused. The layout comes last in
       the test, so that caps failing the earlier checks leave it as it was. */
    if (!gst_video_info_from_caps(&info, caps) || GST_VIDEO_INFO_FPS_N(&info) <= 0
        || !skyglass_frames_set_caps(&self->layout, &info)) {
        GST_ERROR_OBJECT(self, "cannot make frames for caps %" GST_PTR_FORMAT, caps);
        return FALSE;
    }
    /* New caps mid-stream: the next frame follows the last one without a gap. */
    if (GST_VIDEO_INFO_FPS_N(&self->info) > 0)
        self->caps_start = frame_time(self, self->frames);
    /* Count and info change only after caps_start has been worked out from the old ones. After 45
       frames at 30 per second, frame 0 of the new caps is stamped 1.5 s. */
    self->frames = 0;
    self->info = info;
    /* caps_start cancels out, leaving one frame's time: 33333333 ns at 30 per second. */
    atomic_store(&self->frame_duration, frame_time(self, 1) - frame_time(self, 0));
    GST_DEBUG_OBJECT(self, "making frames for %" GST_PTR_FORMAT, caps);
    return TRUE;
}

/* Takes the first pool downstream proposes, or makes one where there is none or the lines are
   padded, and writes the choice back into the query for the parent class to finish. */
static gboolean gst_skyglass_src_decide_allocation(GstBaseSrc *base, GstQuery *query)
{
    GstSkyglassSrc *self = GST_SKYGLASS_SRC(base);
    GstBufferPool *pool = NULL;
    const gboolean video_meta = gst_query_find_allocation_meta(query, GST_VIDEO_META_API_TYPE, NULL);
    guint size = GST_VIDEO_INFO_SIZE(&self->layout.info);
    guint min = 0;
    guint max = 0;
    const gboolean proposed = gst_query_get_n_allocation_pools(query) > 0;
    if (proposed) {
        gst_query_parse_nth_allocation_pool(query, 0, &pool, &size, &min, &max);
        /* A proposed pool may be sized for less than the padded layout takes, so the larger size
           wins. */
        size = MAX(size, GST_VIDEO_INFO_SIZE(&self->layout.info));
    }
    /* A video pool lays lines out its own way: padded ones need plain memory. */
    if (pool && skyglass_frames_padded(&self->layout))
        gst_clear_object(&pool);
    if (!pool)
        pool = skyglass_frames_padded(&self->layout) ? gst_buffer_pool_new() : gst_video_buffer_pool_new();

    GstCaps *caps = NULL;
    gst_query_parse_allocation(query, &caps, NULL);
    GstStructure *config = gst_buffer_pool_get_config(pool);
    /* The config belongs to this function only until gst_buffer_pool_set_config takes it over. */
    gst_buffer_pool_config_set_params(config, caps, size, min, max);
    if (video_meta && !skyglass_frames_padded(&self->layout))
        gst_buffer_pool_config_add_option(config, GST_BUFFER_POOL_OPTION_VIDEO_META);
    gst_buffer_pool_set_config(pool, config);

    /* The proposal is replaced in place because the base class uses the first pool in the query;
       one added at the end would be passed over. */
    if (proposed)
        gst_query_set_nth_allocation_pool(query, 0, pool, size, min, max);
    else
        gst_query_add_allocation_pool(query, pool, size, min, max);
    /* The query holds its own reference, so this one is given back. */
    gst_object_unref(pool);
    return GST_BASE_SRC_CLASS(gst_skyglass_src_parent_class)->decide_allocation(base, query);
}

static gboolean gst_skyglass_src_query(GstBaseSrc *base, GstQuery *query)
{
    GstSkyglassSrc *self = GST_SKYGLASS_SRC(base);
    /* A frame is ready one frame time after its time stamp, like a sensor's. */
    const GstClockTime latency = atomic_load(&self->frame_duration);
    /* Before any caps the duration is 0, and the base class answers instead. */
    if (GST_QUERY_TYPE(query) == GST_QUERY_LATENCY && latency > 0) {
        gst_query_set_latency(query, TRUE, latency, latency);
        return TRUE;
    }
    return GST_BASE_SRC_CLASS(gst_skyglass_src_parent_class)->query(base, query);
}

/* Live: the base class holds each frame back until the clock reaches its time stamp. */
static void gst_skyglass_src_get_times(GstBaseSrc *base, GstBuffer *buffer, GstClockTime *start, GstClockTime *end)
{
    (void)base;
    *start = GST_BUFFER_PTS(buffer);
    *end = GST_CLOCK_TIME_IS_VALID(*start) ? *start + GST_BUFFER_DURATION(buffer) : GST_CLOCK_TIME_NONE;
}

/* Runs on another thread while fill may be waiting in a stall. The flag ends that wait at its next
   look; without it a stalled pipeline could not stop. */
static gboolean gst_skyglass_src_unlock(GstBaseSrc *base)
{
    g_atomic_int_set(&GST_SKYGLASS_SRC(base)->unlocked, TRUE);
    return TRUE;
}

/* If the flag stayed set, the next stall would end the stream as flushing at once. */
static gboolean gst_skyglass_src_unlock_stop(GstBaseSrc *base)
{
    g_atomic_int_set(&GST_SKYGLASS_SRC(base)->unlocked, FALSE);
    return TRUE;
}

/* The frames a stalled stream did not make are skipped: the next one is the one due now. */
static void skip_to_now(GstSkyglassSrc *self)
{
    GstClock *clock = gst_element_get_clock(GST_ELEMENT(self));
    /* Without a clock there is no telling which frame is due, so the count stays. */
    if (!clock)
        return;
    const GstClockTime now = gst_clock_get_time(clock) - gst_element_get_base_time(GST_ELEMENT(self));
    gst_object_unref(clock);
    /* Keeps the unsigned subtraction below from wrapping round when the caps start in the future. */
    if (now <= self->caps_start)
        return;
    /* Rounds up to the first frame that is not yet past: 1.01 s into the caps at 30 per second is
       30.3 frames, so frame 31 is next. */
    const guint64 due = gst_util_uint64_scale_ceil(now - self->caps_start, GST_VIDEO_INFO_FPS_N(&self->info),
                                                   GST_SECOND * GST_VIDEO_INFO_FPS_D(&self->info));
    /* Never goes back, as that would repeat time stamps already sent. */
    self->frames = MAX(self->frames, due);
}

/*
    While the simulator stalls the cameras, as a real camera's stream may
    stall: no frame, until the stream goes on or the pipeline stops.
*/
static GstFlowReturn wait_while_stalled(GstSkyglassSrc *self)
{
    /* A stream that was not stalled returns here with its count untouched, so slow drawing alone
       does not make it skip frames. */
    if (!skyglass_scene_stalled())
        return GST_FLOW_OK;
    while (skyglass_scene_stalled()) {
        if (g_atomic_int_get(&self->unlocked))
            return GST_FLOW_FLUSHING;
        g_usleep(STALL_POLL_US);
    }
    skip_to_now(self);
    return GST_FLOW_OK;
}

static GstFlowReturn gst_skyglass_src_fill(GstPushSrc *push, GstBuffer *buffer)
{
    GstSkyglassSrc *self = GST_SKYGLASS_SRC(push);
    /* The stall is waited out before the disconnection check, so a camera disconnected during a
       stall reports its error once the stream goes on. */
    const GstFlowReturn stalled = wait_while_stalled(self);
    if (stalled != GST_FLOW_OK)
        return stalled;
    if (skyglass_faults_disconnects() != self->disconnects) {
        GST_ELEMENT_ERROR(self, RESOURCE, READ, ("The simulated camera was disconnected."), (NULL));
        return GST_FLOW_ERROR;
    }
    if (!skyglass_frames_draw(&self->layout, self->scene, self->camera->azimuth_offset, buffer)) {
        GST_ELEMENT_ERROR(self, STREAM, FAILED, ("The simulator cannot draw the frame."),
                          ("%d x %d", GST_VIDEO_INFO_WIDTH(&self->info), GST_VIDEO_INFO_HEIGHT(&self->info)));
        return GST_FLOW_ERROR;
    }
    GST_BUFFER_PTS(buffer) = frame_time(self, self->frames);
    /* Taken as the distance to the next time stamp, so frames join without gaps: at 30 per second
       the first three last 33333333, 33333333 and 33333334 ns. */
    GST_BUFFER_DURATION(buffer) = frame_time(self, self->frames + 1) - GST_BUFFER_PTS(buffer);
    /* Offsets are frame numbers within the current caps: they begin at 0 again with new caps and
       jump ahead after a stall. */
    GST_BUFFER_OFFSET(buffer) = self->frames;
    GST_BUFFER_OFFSET_END(buffer) = ++self->frames;
    return GST_FLOW_OK;
}

static void gst_skyglass_src_class_init(GstSkyglassSrcClass *klass)
{
    GObjectClass *object_class = G_OBJECT_CLASS(klass);
    object_class->set_property = gst_skyglass_src_set_property;
    object_class->get_property = gst_skyglass_src_get_property;
    object_class->finalize = gst_skyglass_src_finalize;
    /* The name is read only in start, hence mutable up to READY: a name set later has no effect on
       a running stream. */
    g_object_class_install_property(
        object_class, PROP_CAMERA_NAME,
        g_param_spec_string("camera-name", "Camera name", "The simulated camera: sim-back or sim-front",
                            DEFAULT_CAMERA_NAME,
                            G_PARAM_READWRITE | G_PARAM_STATIC_STRINGS | GST_PARAM_MUTABLE_READY));

    GstElementClass *element_class = GST_ELEMENT_CLASS(klass);
    gst_element_class_add_static_pad_template(element_class, &src_template);
    gst_element_class_set_static_metadata(element_class, "Skyglass simulated camera", "Source/Video",
                                          "What the simulated device's camera sees: the panorama at its heading",
                                          "Skyglass");

    GstBaseSrcClass *base_class = GST_BASE_SRC_CLASS(klass);
    base_class->start = gst_skyglass_src_start;
    base_class->stop = gst_skyglass_src_stop;
    base_class->get_caps = gst_skyglass_src_get_caps;
    base_class->fixate = gst_skyglass_src_fixate;
    base_class->set_caps = gst_skyglass_src_set_caps;
    base_class->decide_allocation = gst_skyglass_src_decide_allocation;
    base_class->query = gst_skyglass_src_query;
    base_class->get_times = gst_skyglass_src_get_times;
    base_class->unlock = gst_skyglass_src_unlock;
    base_class->unlock_stop = gst_skyglass_src_unlock_stop;
    /* With fill, the base class hands over a buffer already taken from the pool settled in
       decide_allocation, and only its contents and stamps are left to do. */
    GST_PUSH_SRC_CLASS(klass)->fill = gst_skyglass_src_fill;

    GST_DEBUG_CATEGORY_INIT(skyglass_src_debug, "skyglasssrc", 0, "Skyglass simulated camera");
}

static void gst_skyglass_src_init(GstSkyglassSrc *self)
{
    self->camera_name = g_strdup(DEFAULT_CAMERA_NAME);
    gst_video_info_init(&self->info);
    skyglass_frames_init(&self->layout);
    /* Being live makes the base class wait on the clock for the times get_times gives. */
    gst_base_src_set_live(GST_BASE_SRC(self), TRUE);
    /* The stamps are times, so the segment has to be in time format rather than the default of
       bytes. */
    gst_base_src_set_format(GST_BASE_SRC(self), GST_FORMAT_TIME);
}
