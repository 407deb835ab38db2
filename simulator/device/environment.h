#ifndef ENVIRONMENT_H
#define ENVIRONMENT_H

#include <QDebug>
#include <QList>
#include <QString>

// Reading the simulator's settings from environment variables.
namespace SimulatorEnvironment {

//! "a,b,c" into numbers; empty when any part is not a number or the count is wrong.
QList<qreal> parseNumbers(const QString &text, int minCount, int maxCount);

//! Applies one variable when it is set; \a apply answers false for a value it cannot use.
template<typename Apply>
void readVariable(const char *name, Apply apply)
{
    if (!qEnvironmentVariableIsSet(name))
        return;
    const QString value = qEnvironmentVariable(name);
    if (!apply(value))
        qWarning().noquote() << "SimulatedDevice: ignoring" << name << "=" << value;
}

} // namespace SimulatorEnvironment

#endif // ENVIRONMENT_H
