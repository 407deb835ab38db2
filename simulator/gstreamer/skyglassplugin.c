/*
 * Registers the camera source and its device provider. Rank NONE keeps autoplugging from choosing
 * the element, while the provider's PRIMARY rank lets device monitors find it.
 */
#include "skyglassdeviceprovider.h"
#include "skyglasssrc.h"

#include <gst/gst.h>

static gboolean plugin_init(GstPlugin *plugin)
{
    return gst_element_register(plugin, "skyglasssrc", GST_RANK_NONE, GST_TYPE_SKYGLASS_SRC)
        && gst_device_provider_register(plugin, "skyglassdeviceprovider", GST_RANK_PRIMARY,
                                        GST_TYPE_SKYGLASS_DEVICE_PROVIDER);
}

GST_PLUGIN_DEFINE(GST_VERSION_MAJOR, GST_VERSION_MINOR, skyglass, "The simulated device's cameras", plugin_init,
                  SKYGLASS_VERSION, "unknown", "Skyglass", "Skyglass")
