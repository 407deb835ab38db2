/*
 * Defines the logging category under which the plugin's warnings are filtered.
 */
#include "iiologging_p.h"

Q_LOGGING_CATEGORY(lcIio, "skyglass.iio")
