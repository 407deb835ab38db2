/*
 * Defines the logging categories by which messages can be filtered per area.
 */
#include "skyglasslogging_p.h"

Q_LOGGING_CATEGORY(lcCamera, "skyglass.camera")
Q_LOGGING_CATEGORY(lcSensors, "skyglass.sensors")
Q_LOGGING_CATEGORY(lcPins, "skyglass.pins")
Q_LOGGING_CATEGORY(lcOverlay, "skyglass.overlay")
