#ifndef IIOLOGGING_P_H
#define IIOLOGGING_P_H

#include <QLoggingCategory>

// The plugin's own category: it is loaded into applications that never link
// the library.
Q_DECLARE_LOGGING_CATEGORY(lcIio)

#endif // IIOLOGGING_P_H
