#ifndef DEBUGLINES_H
#define DEBUGLINES_H

#include <QStringList>
#include <QtGlobal>

// Collects the debug lines (or those of another type, of one category if
// given) written while it lives, in order, so a test can check exactly which
// lines appeared and how often (QTest::ignoreMessage only checks that a line
// appeared at least once). Other messages pass through.
class DebugLines
{
public:
    explicit DebugLines(QtMsgType type = QtDebugMsg, const char *category = nullptr)
        : type(type)
        , category(category)
        , previous(qInstallMessageHandler(&DebugLines::handle))
    {
        current = this;
    }
    ~DebugLines()
    {
        qInstallMessageHandler(previous);
        current = nullptr;
    }
    DebugLines(const DebugLines &) = delete;
    DebugLines &operator=(const DebugLines &) = delete;

    QStringList lines;

    int count(const QString &line) const { return lines.count(line); }
    //! The lines that start with prefix, in order.
    QStringList startingWith(const QString &prefix) const
    {
        QStringList matching;
        for (const QString &line : lines) {
            if (line.startsWith(prefix))
                matching << line;
        }
        return matching;
    }

private:
    static void handle(QtMsgType type, const QMessageLogContext &context, const QString &message)
    {
        if (type == current->type && (!current->category || qstrcmp(context.category, current->category) == 0))
            current->lines << message;
        else
            current->previous(type, context, message);
    }

    static inline DebugLines *current = nullptr;
    const QtMsgType type;
    const char *const category;
    QtMessageHandler previous;
};

#endif // DEBUGLINES_H
