#include "skyglassdevice.h"

#include "skyglasssrc.h"

struct _GstSkyglassDevice {
    GstDevice parent;
    const SkyglassCamera *camera;
};

G_DEFINE_TYPE(GstSkyglassDevice, gst_skyglass_device, GST_TYPE_DEVICE)

static GstElement *gst_skyglass_device_create_element(GstDevice *device, const gchar *name)
{
    GstElement *element = gst_element_factory_make("skyglasssrc", name);
    if (element)
        g_object_set(element, "camera-name", GST_SKYGLASS_DEVICE(device)->camera->name, NULL);
    return element;
}

static void gst_skyglass_device_class_init(GstSkyglassDeviceClass *klass)
{
    GST_DEVICE_CLASS(klass)->create_element = gst_skyglass_device_create_element;
}

static void gst_skyglass_device_init(GstSkyglassDevice *self)
{
    (void)self;
}

/*
    The element makes any size; the device lists a few of them as a real
    camera's modes, since Qt's GStreamer backend offers a device's fixed sizes
    alone as its camera formats.
*/
static GstCaps *device_modes(void)
{
    static const int sizes[][2] = { { 640, 480 }, { 1024, 768 }, { 1280, 720 }, { 1920, 1080 } };
    GstCaps *element_caps = gst_skyglass_src_caps();
    GstCaps *modes = gst_caps_new_empty();
    for (guint i = 0; i < G_N_ELEMENTS(sizes); ++i) {
        GstCaps *size = gst_caps_new_simple("video/x-raw", "width", G_TYPE_INT, sizes[i][0], "height", G_TYPE_INT,
                                            sizes[i][1], NULL);
        modes = gst_caps_merge(modes, gst_caps_intersect(element_caps, size));
        gst_caps_unref(size);
    }
    gst_caps_unref(element_caps);
    /* One format a structure, as a camera lists its modes. */
    return gst_caps_normalize(modes);
}

GstDevice *gst_skyglass_device_new(const SkyglassCamera *camera, gboolean is_default)
{
    GstCaps *caps = device_modes();
    /* Qt's GStreamer backend names a camera by its device.path. */
    GstStructure *properties
        = gst_structure_new("skyglass-camera", "device.path", G_TYPE_STRING, camera->name, "skyglass.camera-name",
                            G_TYPE_STRING, camera->name, "is-default", G_TYPE_BOOLEAN, is_default, NULL);
    GstSkyglassDevice *device = g_object_new(GST_TYPE_SKYGLASS_DEVICE, "display-name", camera->description, "caps",
                                             caps, "device-class", "Video/Source", "properties", properties, NULL);
    device->camera = camera;
    gst_structure_free(properties);
    gst_caps_unref(caps);
    return GST_DEVICE(device);
}

const SkyglassCamera *gst_skyglass_device_camera(GstSkyglassDevice *device)
{
    return device->camera;
}
