#include "compositefile_p.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QMutex>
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

bool write(const QImage &picture, const QString &fileName, QString *error)
{
    const QString folder = QFileInfo(fileName).absolutePath();
    if (!QDir().mkpath(folder)) {
        *error = QStringLiteral("Could not create the folder %1").arg(folder);
        return false;
    }
    QSaveFile file(fileName);
    if (file.open(QIODevice::WriteOnly) && picture.save(&file, "jpeg", -1) && file.commit())
        return true;
    *error = QStringLiteral("Could not write %1: %2").arg(fileName, file.errorString());
    return false;
}

QString writeNext(const QImage &picture, const QString &folder, QString *error)
{
    static QMutex naming;
    const QMutexLocker locker(&naming);
    const QString fileName = nextFileName(folder, QDateTime::currentDateTime());
    write(picture, fileName, error);
    return fileName;
}

} // namespace CompositeFile
