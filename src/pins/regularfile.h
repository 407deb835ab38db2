#ifndef REGULARFILE_H
#define REGULARFILE_H

#include "skyglass_export.h"

#include <QByteArray>
#include <QString>

/*
 * Reading a file whose name comes from a data feed or a user, so it may
 * point anywhere. Only a regular file is read: it is opened without
 * blocking and its type and size are taken from the opened descriptor, so a
 * FIFO without a writer, a device such as /dev/zero or a folder is refused
 * at once, even when the name is swapped for one between a look and the
 * open. A Qt resource (":/...") is read from memory as it is. Neither call
 * reads more than one byte past `maxBytes`, and each gives one line in
 * *error when it fails.
 *
 * A slow file system can still hold the calling thread in the read itself:
 * call these away from the GUI thread where that matters.
 */
namespace RegularFile {

// Whether the file can be read; it is opened, not read.
SKYGLASS_EXPORT bool check(const QString &fileName, qint64 maxBytes, QString *error = nullptr);
// All of the file's bytes, read as long as it holds at most `maxBytes`.
SKYGLASS_EXPORT bool read(const QString &fileName, qint64 maxBytes, QByteArray *bytes, QString *error = nullptr);

} // namespace RegularFile

#endif
