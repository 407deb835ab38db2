#ifndef SKYGLASSFAULTS_H
#define SKYGLASSFAULTS_H

/*
    The simulated device's camera faults for C callers, such as the GStreamer
    source element and device provider; callable from any thread.
*/

#include <skyglass_simulator_export.h>

#ifdef __cplusplus
extern "C" {
#endif

/* 1 while SimulatedDevice::setCameraStartFails holds: a camera that starts ends in an error. */
SKYGLASS_SIMULATOR_EXPORT int skyglass_faults_start_fails(void);

/* How often SimulatedDevice::disconnectCamera was called: a stream started before the latest call has lost its camera. */
SKYGLASS_SIMULATOR_EXPORT unsigned skyglass_faults_disconnects(void);

/*
    watcher(data) is called at each SimulatedDevice::disconnectCamera, on its
    caller's thread, until unwatched with the same two values.
*/
SKYGLASS_SIMULATOR_EXPORT void skyglass_faults_watch_disconnect(void (*watcher)(void *data), void *data);
SKYGLASS_SIMULATOR_EXPORT void skyglass_faults_unwatch_disconnect(void (*watcher)(void *data), void *data);

/* A camera's device opened (1) or closed (0), as SimulatedDevice::openCameras counts them. */
SKYGLASS_SIMULATOR_EXPORT void skyglass_faults_note_open(int open);

#ifdef __cplusplus
}
#endif

#endif /* SKYGLASSFAULTS_H */
