#ifndef JSONSCANNER_P_H
#define JSONSCANNER_P_H

#include <QByteArray>
#include <QJsonParseError>
#include <QJsonValue>
#include <QString>

#include <functional>

/*
 * Walks a JSON text one value at a time instead of building all of it: the
 * members of an object and the elements of an array are found by their
 * bounds, and each is read by Qt's parser on its own when it is asked for.
 * A QJsonDocument of many small values takes about ten times its text; this
 * takes the text and one value at a time.
 *
 * Every value passed over unread is still checked, so a text that is not
 * JSON fails as QJsonDocument::fromJson() would, at the byte where it is
 * wrong (not always with the same reason).
 */
class JsonScanner
{
public:
    // Bounds of one value within the text.
    struct Span {
        int begin = 0;
        int end = 0;
    };
    using Member = std::function<void(const QString &key, const Span &value)>;
    using Element = std::function<void(const Span &value)>;

    // The text must outlive the scanner.
    explicit JsonScanner(const QByteArray &text);

    // The top-level value, after checking that nothing but white space follows it.
    Span document();
    // Hands over the members of an object in order; false if `value` is no
    // object. Each value is checked only as far as `member` reads it.
    bool forEachMember(const Span &value, const Member &member);
    // Hands over the elements of an array in order; false if `value` is no
    // array. Each element is checked only as far as `element` reads it.
    bool forEachElement(const Span &value, const Element &element);
    // The value read by Qt's parser; Undefined where it is not JSON.
    QJsonValue read(const Span &value);
    // Reads the value only to check it.
    void check(const Span &value);

    // The first fault found; NoError while there is none. Once there is
    // one, every call above does nothing.
    QJsonParseError error() const { return m_error; }
    bool failed() const { return m_error.error != QJsonParseError::NoError; }

private:
    // Whether `list` starts with `opening`; `at` is then on what follows it.
    // A list that does not end with `closing` is a fault.
    bool opens(const Span &list, char opening, char closing, int *at);
    // Past an item of `list`: true with `at` on the next one, false at the
    // list's end or a fault.
    bool next(const Span &list, int *at);
    int skipSpace(int at) const;
    // Where the value starting at `at` ends, or -1 after setting the error.
    int valueEnd(int at);
    int stringEnd(int at);
    int nestedEnd(int at);
    void fail(QJsonParseError::ParseError error, int at);

    const QByteArray &m_text;
    QJsonParseError m_error{0, QJsonParseError::NoError};
};

#endif
