#include "skyglassdeviceprovider.h"

#include "skyglasscameras.h"
#include "skyglassdevice.h"

struct _GstSkyglassDeviceProvider {
    GstDeviceProvider parent;
};

G_DEFINE_TYPE(GstSkyglassDeviceProvider, gst_skyglass_device_provider, GST_TYPE_DEVICE_PROVIDER)

/* The cameras are always there: without a start function, the monitor probes once and lists them. */
static GList *gst_skyglass_device_provider_probe(GstDeviceProvider *provider)
{
    (void)provider;
    GList *devices = NULL;
    for (guint i = 0; i < skyglass_cameras_count(); ++i)
        devices = g_list_append(devices, gst_skyglass_device_new(skyglass_cameras_at(i), i == 0));
    return devices;
}

static void gst_skyglass_device_provider_class_init(GstSkyglassDeviceProviderClass *klass)
{
    GstDeviceProviderClass *provider_class = GST_DEVICE_PROVIDER_CLASS(klass);
    provider_class->probe = gst_skyglass_device_provider_probe;
    gst_device_provider_class_set_static_metadata(provider_class, "Skyglass simulated camera provider",
                                                  "Source/Video", "Lists the simulated device's cameras",
                                                  "Skyglass");
}

static void gst_skyglass_device_provider_init(GstSkyglassDeviceProvider *self)
{
    (void)self;
}
