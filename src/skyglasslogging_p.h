#ifndef SKYGLASSLOGGING_P_H
#define SKYGLASSLOGGING_P_H

#include <QLoggingCategory>

// Every line the library writes goes through one of these, at debug level and
// enabled by default, so an application can quiet the library alone with
// QT_LOGGING_RULES="skyglass.*.debug=false".
Q_DECLARE_LOGGING_CATEGORY(lcCamera)
Q_DECLARE_LOGGING_CATEGORY(lcSensors)
Q_DECLARE_LOGGING_CATEGORY(lcPins)
Q_DECLARE_LOGGING_CATEGORY(lcOverlay)

#endif // SKYGLASSLOGGING_P_H
