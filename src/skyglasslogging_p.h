#ifndef SKYGLASSLOGGING_P_H
#define SKYGLASSLOGGING_P_H

#include <QLoggingCategory>

// Every line the library writes goes through one of these. Their debug lines
// are off unless asked for (QT_LOGGING_RULES="skyglass.*.debug=true"), so an
// application prints none by default; warnings are always on.
Q_DECLARE_LOGGING_CATEGORY(lcCamera)
Q_DECLARE_LOGGING_CATEGORY(lcSensors)
Q_DECLARE_LOGGING_CATEGORY(lcPins)
Q_DECLARE_LOGGING_CATEGORY(lcOverlay)

#endif // SKYGLASSLOGGING_P_H
