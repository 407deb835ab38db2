/*
 * Writes a prefixed message to stderr, flushing it with Qt::endl.
 */
#include "complain.h"

#include <QString>
#include <QTextStream>

void complain(const QString &message)
{
    QTextStream(stderr) << "skyglass-viewer: " << message << Qt::endl;
}
