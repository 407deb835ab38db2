#ifndef SKYGLASSCAMERAS_H
#define SKYGLASSCAMERAS_H

#include <glib.h>

G_BEGIN_DECLS

/* One of the simulated phone's cameras, named as the Qt camera plugin names them. */
typedef struct {
    const gchar *name;
    const gchar *description;
    /* Where it looks, relative to the heading: the front camera sees behind the device. */
    gdouble azimuth_offset;
} SkyglassCamera;

/* The back camera first (the default), then the front one. */
guint skyglass_cameras_count(void);
const SkyglassCamera *skyglass_cameras_at(guint index);
/* NULL for a name that is not one of ours. */
const SkyglassCamera *skyglass_cameras_find(const gchar *name);

G_END_DECLS

#endif /* SKYGLASSCAMERAS_H */
