#ifndef SKYGLASSDEVICEPROVIDER_H
#define SKYGLASSDEVICEPROVIDER_H

#include <gst/gst.h>

G_BEGIN_DECLS

/* Lists the simulated device's cameras, back then front, for a GstDeviceMonitor on "Video/Source". */
#define GST_TYPE_SKYGLASS_DEVICE_PROVIDER (gst_skyglass_device_provider_get_type())
G_DECLARE_FINAL_TYPE(GstSkyglassDeviceProvider, gst_skyglass_device_provider, GST, SKYGLASS_DEVICE_PROVIDER,
                     GstDeviceProvider)

G_END_DECLS

#endif /* SKYGLASSDEVICEPROVIDER_H */
