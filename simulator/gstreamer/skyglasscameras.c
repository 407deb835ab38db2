/*
 * Keeps the fixed table of cameras and looks entries up by index or name. The returned pointers
 * refer to static storage, so callers may keep and compare them but must not free them.
 */
#include "skyglasscameras.h"

static const SkyglassCamera cameras[] = {
    { "sim-back", "Simulated back camera", 0 },
    { "sim-front", "Simulated front camera", 180 },
};

guint skyglass_cameras_count(void)
{
    return G_N_ELEMENTS(cameras);
}

const SkyglassCamera *skyglass_cameras_at(guint index)
{
    return index < G_N_ELEMENTS(cameras) ? &cameras[index] : NULL;
}

const SkyglassCamera *skyglass_cameras_find(const gchar *name)
{
    for (guint i = 0; name && i < G_N_ELEMENTS(cameras); ++i) {
        if (g_str_equal(name, cameras[i].name))
            return &cameras[i];
    }
    return NULL;
}
