#include "compositefile_p.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QSaveFile>
#include <QStandardPaths>

namespace CompositeFile {

QString folder()
{
    return QStandardPaths::writableLocation(QStandardPaths::PicturesLocation);
}

QString nextFileName(const QString &folder, const QDateTime &time)
{
    const QString stem = QDir(folder).filePath(QStringLiteral("skyglass-")
                                               + time.toString(QStringLiteral("yyyyMMddhhmmss")));
    const QString extension = QStringLiteral(".jpg");
    QString fileName = stem + extension;
    for (int copy = 2; QFileInfo::exists(fileName); ++copy)
        fileName = stem + QLatin1Char('-') + QString::number(copy) + extension;
    return QDir::toNativeSeparators(fileName);
}

bool write(const QImage &picture, const QString &fileName)
{
    if (picture.isNull() || !QDir().mkpath(QFileInfo(fileName).absolutePath()))
        return false;
    QSaveFile file(fileName);
    return file.open(QIODevice::WriteOnly) && picture.save(&file, "jpeg", -1) && file.commit();
}

} // namespace CompositeFile
