#include "skyglassdeviceprovider.h"

#include "skyglasscameras.h"
#include "skyglassdevice.h"

#include <skyglassfaults.h>

struct _GstSkyglassDeviceProvider {
    GstDeviceProvider parent;
};

G_DEFINE_TYPE(GstSkyglassDeviceProvider, gst_skyglass_device_provider, GST_TYPE_DEVICE_PROVIDER)

/* The listed device of that camera, with a reference the caller drops; NULL if it is not listed. */
static GstDevice *listed_device(GstDeviceProvider *provider, const SkyglassCamera *camera)
{
    GstDevice *found = NULL;
    GList *devices = gst_device_provider_get_devices(provider);
    for (GList *item = devices; item && camera; item = item->next) {
        if (!found && gst_skyglass_device_camera(GST_SKYGLASS_DEVICE(item->data)) == camera)
            found = gst_object_ref(item->data);
    }
    /* The list owns a reference to each device, so the match took its own reference above before
       these are dropped. */
    g_list_free_full(devices, gst_object_unref);
    return found;
}

static void unplug(GstDeviceProvider *provider, const gchar *name)
{
    /* An unknown or NULL name gives a NULL camera, for which listed_device finds nothing, so the
       signal has no effect. */
    GstDevice *device = listed_device(provider, skyglass_cameras_find(name));
    if (!device)
        return;
    gst_device_provider_device_remove(provider, device);
    gst_object_unref(device);
}

static void plug(GstDeviceProvider *provider, const gchar *name)
{
    const SkyglassCamera *camera = skyglass_cameras_find(name);
    GstDevice *listed = listed_device(provider, camera);
    /* Plugging in a camera that is already listed only drops the lookup's reference, so no
       duplicate appears. A new device is added with its floating reference, which the provider
       takes over. The comparison with entry 0 keeps the back camera the default after it is
       plugged in again. */
    if (listed)
        gst_object_unref(listed);
    else if (camera)
        gst_device_provider_device_add(provider, gst_skyglass_device_new(camera, camera == skyglass_cameras_at(0)));
}

/*
    SimulatedDevice::disconnectCamera: every camera leaves the list and comes
    back, as a camera does whose connection is reset, and a stream that was
    open ends in an error. The list keeps its order, the default camera first.
*/
static void reconnect(void *provider)
{
    for (guint i = 0; i < skyglass_cameras_count(); ++i)
        unplug(provider, skyglass_cameras_at(i)->name);
    for (guint i = 0; i < skyglass_cameras_count(); ++i)
        plug(provider, skyglass_cameras_at(i)->name);
}

static void gst_skyglass_device_provider_finalize(GObject *object)
{
    skyglass_faults_unwatch_disconnect(reconnect, object);
    G_OBJECT_CLASS(gst_skyglass_device_provider_parent_class)->finalize(object);
}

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
    G_OBJECT_CLASS(klass)->finalize = gst_skyglass_device_provider_finalize;
    GstDeviceProviderClass *provider_class = GST_DEVICE_PROVIDER_CLASS(klass);
    g_signal_new_class_handler("unplug", G_TYPE_FROM_CLASS(klass), G_SIGNAL_RUN_LAST | G_SIGNAL_ACTION,
                               G_CALLBACK(unplug), NULL, NULL, NULL, G_TYPE_NONE, 1, G_TYPE_STRING);
    g_signal_new_class_handler("plug", G_TYPE_FROM_CLASS(klass), G_SIGNAL_RUN_LAST | G_SIGNAL_ACTION,
                               G_CALLBACK(plug), NULL, NULL, NULL, G_TYPE_NONE, 1, G_TYPE_STRING);
    provider_class->probe = gst_skyglass_device_provider_probe;
    gst_device_provider_class_set_static_metadata(provider_class, "Skyglass simulated camera provider",
                                                  "Source/Video", "Lists the simulated device's cameras",
                                                  "Skyglass");
}

static void gst_skyglass_device_provider_init(GstSkyglassDeviceProvider *self)
{
    skyglass_faults_watch_disconnect(reconnect, self);
}
