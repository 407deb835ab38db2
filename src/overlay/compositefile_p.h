#ifndef COMPOSITEFILE_P_H
#define COMPOSITEFILE_P_H

#include "skyglass_export.h"

#include <QString>

class QDateTime;
class QImage;

// Where the overlay's composed pictures go, and how they are named and written.
namespace CompositeFile {

// The platform's picture folder; the one place to change for another platform.
SKYGLASS_EXPORT QString folder();

// "skyglass-yyyyMMddhhmmss.jpg" in `folder`, with "-2", "-3", ... before the
// extension while a file of that name exists: no picture replaces another.
SKYGLASS_EXPORT QString nextFileName(const QString &folder, const QDateTime &time);

// Writes the whole JPEG or nothing: a failed write leaves no partial file,
// and `error` tells why.
SKYGLASS_EXPORT bool write(const QImage &picture, const QString &fileName, QString *error);

// Names the picture after the current time with nextFileName() and writes
// it, one picture of the process at a time, so that pictures finished at once
// on different threads never take the same name. Returns the name, also when
// nothing was written (then `error` tells why).
SKYGLASS_EXPORT QString writeNext(const QImage &picture, const QString &folder, QString *error);

} // namespace CompositeFile

#endif
