/*
 * Parses comma-separated numbers, all or nothing: one bad part empties the result.
 */
#include "environment.h"

#include <QStringList>
#include <QtMath>

QList<qreal> SimulatorEnvironment::parseNumbers(const QString &text, int minCount, int maxCount)
{
    const QStringList parts = text.split(QLatin1Char(','));
    QList<qreal> numbers;
    for (const QString &part : parts) {
        bool ok = false;
        const qreal value = part.trimmed().toDouble(&ok);
        if (!ok || !qIsFinite(value))
            return {};
        numbers.append(value);
    }
    if (numbers.size() < minCount || numbers.size() > maxCount)
        return {};
    return numbers;
}
