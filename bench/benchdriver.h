#ifndef BENCHDRIVER_H
#define BENCHDRIVER_H

#include <QHash>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

/*
 * Runs every benchmark in child processes of this program and prints the
 * table, then one "figure <name> <value> <unit>" line per figure. The two
 * sides of each comparison run side by side: in one process, alternating
 * (frame copy, pin pass, composite), or as processes running at the same
 * time (viewfinder: ours, VideoOutput and the limit item), so that each
 * ratio holds on a busy machine.
 */
class BenchDriver
{
public:
    int run();

private:
    using Results = QHash<QString, QString>;

    struct Row {
        QString what;
        QString ours;
        QString baseline;
        QString ratio;
        QString target;
    };

    QList<Results> runSideBySide(const QList<QStringList> &children, bool display);
    void viewfinder(const QString &size, bool overlay);
    void frameCopyAndPinPass();
    void motion();
    void heading();
    void composite();
    void figure(const QString &name, double value, const QString &unit);
    void print() const;

    QTemporaryDir home;
    QList<Row> rows;
    QStringList figures;
    QStringList notes;
    bool failed = false;
};

#endif
