#ifndef REGULARFILE_H
#define REGULARFILE_H

#include <QByteArray>
#include <QString>

/*
 * The viewer reads its files only when they are regular files of at most
 * 64 MB: a FIFO would block before the window opens, and a device such as
 * /dev/zero never ends. Each call gives one line in *error when it fails.
 */
namespace RegularFile {

// Whether the file can be read; it is opened, not read.
bool check(const QString &fileName, QString *error);
bool read(const QString &fileName, QByteArray *bytes, QString *error);

} // namespace RegularFile

#endif
