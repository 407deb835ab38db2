/*
 * Builds a GStreamer pipeline, from a launch description or around a given source, sets it playing
 * at once and hands out what reaches its appsink as samples or images. The elements held in
 * m_pipeline and m_sink each carry a reference of their own, which the destructor gives back.
 * Pulling and error() block the calling thread for up to their timeout, while the frames are made
 * on streaming threads.
 */
#include "appsinkpipeline.h"

#include <gst/app/gstappsink.h>
#include <gst/video/video.h>

AppsinkPipeline::AppsinkPipeline(const QByteArray &description)
{
    GError *parseError = nullptr;
    m_pipeline = gst_parse_launch(description.constData(), &parseError);
    // A recoverable error can come together with a pipeline, so the error is only logged and
    // isValid() decides.
    if (parseError) {
        qWarning("cannot parse \"%s\": %s", description.constData(), parseError->message);
        g_error_free(parseError);
    }
    if (m_pipeline)
        m_sink = gst_bin_get_by_name(GST_BIN(m_pipeline), "sink");
    if (isValid())
        play();
}

AppsinkPipeline::AppsinkPipeline(GstElement *source)
    : m_pipeline(gst_pipeline_new(nullptr))
    , m_sink(gst_element_factory_make("appsink", "sink"))
{
    if (!source || !m_sink) {
        if (source)
            gst_object_unref(source);
        return;
    }
    g_object_set(m_sink, "max-buffers", 1, "drop", TRUE, nullptr);
    gst_object_ref(m_sink); // one for the bin, one for us
    // The bin takes over the floating references, so the caller gives up source here.
    gst_bin_add_many(GST_BIN(m_pipeline), source, m_sink, nullptr);
    gst_element_link(source, m_sink);
    play();
}

AppsinkPipeline::~AppsinkPipeline()
{
    // Elements must be in the NULL state before their last reference goes; the change also stops
    // the streaming threads.
    if (m_pipeline)
        gst_element_set_state(m_pipeline, GST_STATE_NULL);
    if (m_sink)
        gst_object_unref(m_sink);
    if (m_pipeline)
        gst_object_unref(m_pipeline);
}

void AppsinkPipeline::play()
{
    gst_element_set_state(m_pipeline, GST_STATE_PLAYING);
}

GstSample *AppsinkPipeline::pullSample(int timeoutMs)
{
    if (!isValid())
        return nullptr;
    // 5000 ms become 5,000,000,000 ns. The end of the stream gives null as well, without the full
    // wait.
    return gst_app_sink_try_pull_sample(GST_APP_SINK(m_sink), GstClockTime(timeoutMs) * GST_MSECOND);
}

QImage AppsinkPipeline::pullImage(int timeoutMs)
{
    GstSample *sample = pullSample(timeoutMs);
    if (!sample)
        return {};
    QImage image;
    GstVideoInfo info;
    GstVideoFrame frame;
    if (gst_video_info_from_caps(&info, gst_sample_get_caps(sample))
        && gst_video_frame_map(&frame, &info, gst_sample_get_buffer(sample), GST_MAP_READ)) {
        // Only borrows the mapped memory, at the frame's own stride, so copy() has to run before
        // the unmap.
        const QImage mapped(static_cast<const uchar *>(GST_VIDEO_FRAME_PLANE_DATA(&frame, 0)),
                            GST_VIDEO_FRAME_WIDTH(&frame), GST_VIDEO_FRAME_HEIGHT(&frame),
                            GST_VIDEO_FRAME_PLANE_STRIDE(&frame, 0), QImage::Format_ARGB32);
        image = mapped.copy();
        gst_video_frame_unmap(&frame);
    }
    gst_sample_unref(sample);
    return image;
}

QString AppsinkPipeline::error(int timeoutMs)
{
    if (!m_pipeline)
        return {};
    GstBus *bus = gst_element_get_bus(m_pipeline);
    // Messages of other types that come before the error are taken off the bus and dropped.
    GstMessage *message = gst_bus_timed_pop_filtered(bus, GstClockTime(timeoutMs) * GST_MSECOND, GST_MESSAGE_ERROR);
    gst_object_unref(bus);
    if (!message)
        return {};
    GError *error = nullptr;
    gst_message_parse_error(message, &error, nullptr);
    const QString text = QString::fromUtf8(error->message);
    g_error_free(error);
    gst_message_unref(message);
    return text;
}
