#ifndef SKYGLASSDEVICE_H
#define SKYGLASSDEVICE_H

#include "skyglasscameras.h"

#include <gst/gst.h>

G_BEGIN_DECLS

/* One simulated camera as a GStreamer device: its element is a skyglasssrc for that camera. */
#define GST_TYPE_SKYGLASS_DEVICE (gst_skyglass_device_get_type())
G_DECLARE_FINAL_TYPE(GstSkyglassDevice, gst_skyglass_device, GST, SKYGLASS_DEVICE, GstDevice)

/* The back camera is the default one. */
GstDevice *gst_skyglass_device_new(const SkyglassCamera *camera, gboolean is_default);
const SkyglassCamera *gst_skyglass_device_camera(GstSkyglassDevice *device);

G_END_DECLS

#endif /* SKYGLASSDEVICE_H */
