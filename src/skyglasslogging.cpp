/*
 * Defines the library's four logging categories, each enabled from info level upwards.
 */
#include "skyglasslogging_p.h"

Q_LOGGING_CATEGORY(lcCamera, "skyglass.camera", QtInfoMsg)
Q_LOGGING_CATEGORY(lcSensors, "skyglass.sensors", QtInfoMsg)
Q_LOGGING_CATEGORY(lcPins, "skyglass.pins", QtInfoMsg)
Q_LOGGING_CATEGORY(lcOverlay, "skyglass.overlay", QtInfoMsg)
