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

GstDevice *gst_skyglass_device_new(const SkyglassCamera *camera, gboolean is_default)
{
    GstCaps *caps = gst_skyglass_src_caps();
    GstStructure *properties = gst_structure_new("skyglass-camera", "skyglass.camera-name", G_TYPE_STRING,
                                                 camera->name, "is-default", G_TYPE_BOOLEAN, is_default, NULL);
    GstSkyglassDevice *device = g_object_new(GST_TYPE_SKYGLASS_DEVICE, "display-name", camera->description, "caps",
                                             caps, "device-class", "Video/Source", "properties", properties, NULL);
    device->camera = camera;
    gst_structure_free(properties);
    gst_caps_unref(caps);
    return GST_DEVICE(device);
}
