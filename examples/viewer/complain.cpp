/*
 * Writes through a temporary stream, which the line end flushes.
 */
#include "complain.h"

#include <QString>
#include <QTextStream>

void complain(const QString &message)
{
    QTextStream(stderr) << SKYGLASS_VIEWER_NAME ": " << message << Qt::endl;
}
