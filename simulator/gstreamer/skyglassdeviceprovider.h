#ifndef SKYGLASSDEVICEPROVIDER_H
#define SKYGLASSDEVICEPROVIDER_H

#include <gst/gst.h>

G_BEGIN_DECLS

/*
    Lists the simulated device's cameras, back then front, for a
    GstDeviceMonitor on "Video/Source". Its action signals "unplug" and
    "plug", given a camera's name ("sim-front"), take the camera off the
    list of a started provider and put it back (last), as a camera that is
    unplugged and plugged in again.
*/
#define GST_TYPE_SKYGLASS_DEVICE_PROVIDER (gst_skyglass_device_provider_get_type())
G_DECLARE_FINAL_TYPE(GstSkyglassDeviceProvider, gst_skyglass_device_provider, GST, SKYGLASS_DEVICE_PROVIDER,
                     GstDeviceProvider)

G_END_DECLS

#endif /* SKYGLASSDEVICEPROVIDER_H */
