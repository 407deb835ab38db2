#include "regularfile.h"

#include <QFile>
#include <QFileInfo>

namespace {

constexpr qint64 LargestBytes = 64 * 1024 * 1024;

QString tooLarge(const QString &fileName)
{
    return QString("%1 is larger than %2 MB").arg(fileName).arg(LargestBytes / (1024 * 1024));
}

bool open(QFile *file, QString *error)
{
    const QString fileName = file->fileName();
    // Looking does not open, so it does not block on a FIFO.
    const QFileInfo info(fileName);
    if (info.exists() && !info.isFile()) {
        *error = QString("%1 is not a regular file").arg(fileName);
        return false;
    }
    if (info.size() > LargestBytes) {
        *error = tooLarge(fileName);
        return false;
    }
    if (!file->open(QIODevice::ReadOnly)) {
        *error = QString("cannot read %1: %2").arg(fileName, file->errorString());
        return false;
    }
    return true;
}

} // namespace

namespace RegularFile {

bool check(const QString &fileName, QString *error)
{
    QFile file(fileName);
    return open(&file, error);
}

bool read(const QString &fileName, QByteArray *bytes, QString *error)
{
    QFile file(fileName);
    if (!open(&file, error))
        return false;
    // Asking for the bound at once would allocate all of it.
    const qint64 size = file.size();
    *bytes = file.read(size + 1);
    // It grew since it was looked at: the rest, up to one byte past the bound.
    if (bytes->size() > size)
        bytes->append(file.read(LargestBytes + 1 - bytes->size()));
    if (bytes->size() > LargestBytes) {
        *error = tooLarge(fileName);
        return false;
    }
    return true;
}

} // namespace RegularFile
