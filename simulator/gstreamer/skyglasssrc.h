#ifndef SKYGLASSSRC_H
#define SKYGLASSSRC_H

#include <gst/base/gstpushsrc.h>

G_BEGIN_DECLS

/*
    skyglasssrc: a live video source showing what the simulated device's
    camera sees, the scene the simulator draws at its heading, lens and tilt. BGRx or BGRA
    frames of any size up to 8192 x 8192 (640 x 480 at 30 per second unless
    asked otherwise), paced by the pipeline clock.
*/
#define GST_TYPE_SKYGLASS_SRC (gst_skyglass_src_get_type())
G_DECLARE_FINAL_TYPE(GstSkyglassSrc, gst_skyglass_src, GST, SKYGLASS_SRC, GstPushSrc)

/* The caps every simulated camera offers. */
GstCaps *gst_skyglass_src_caps(void);

G_END_DECLS

#endif /* SKYGLASSSRC_H */
