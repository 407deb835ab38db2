/*
 * Gives C callers plain functions over the one shared CameraFaults object, turning bool into int
 * and back; no state is kept here.
 */
#include "skyglassfaults.h"

#include "camerafaults.h"

int skyglass_faults_start_fails(void)
{
    return CameraFaults::shared().startFails() ? 1 : 0;
}

unsigned skyglass_faults_disconnects(void)
{
    return CameraFaults::shared().disconnects();
}

void skyglass_faults_watch_disconnect(void (*watcher)(void *data), void *data)
{
    CameraFaults::shared().watchDisconnect(watcher, data);
}

void skyglass_faults_unwatch_disconnect(void (*watcher)(void *data), void *data)
{
    CameraFaults::shared().unwatchDisconnect(watcher, data);
}

// Any value but 0 counts as an opening.
void skyglass_faults_note_open(int open)
{
    CameraFaults::shared().noteOpen(open != 0);
}
