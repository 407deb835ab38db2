#ifndef COMPOSITEFILE_P_H
#define COMPOSITEFILE_P_H

#include "skyglassexport_p.h"

#include <QString>

class QDateTime;
class QImage;

// Where the overlay's composed pictures go, and how they are named and written.
namespace CompositeFile {

// The platform's picture folder; the one place to change for another platform.
SKYGLASS_TEST_EXPORT QString folder();

// "skyglass-yyyyMMddhhmmss.jpg" in `folder`, with "-2", "-3", ... before the
// extension while a file of that name exists.
SKYGLASS_TEST_EXPORT QString nextFileName(const QString &folder, const QDateTime &time);

// Writes the picture as a JPEG into `folder`, named after the current time
// as nextFileName() names it. The name is claimed on the file system when
// the file is complete, so no picture ever replaces another, whoever else
// writes into the folder, and a failed write leaves no file. Returns the
// name, also when nothing was written (then `error` tells why).
SKYGLASS_TEST_EXPORT QString writeNext(const QImage &picture, const QString &folder, QString *error);

} // namespace CompositeFile

#endif
