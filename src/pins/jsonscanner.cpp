/*
 * Finds where JSON values begin and end by scanning brackets, quotes and separators, and leaves
 * the judgement of their content to Qt's parser. document() gives the outermost span, the two
 * walks split a span into its items, and read() parses one of them. All of them share m_error: the
 * first fault stays, and the walks test it after each step, because a failed bound is -1 and must
 * not be used as a position.
 */
#include "jsonscanner_p.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace {

bool isSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

bool endsAScalar(char c)
{
    return isSpace(c) || c == ',' || c == ']' || c == '}' || c == ':';
}

} // namespace

JsonScanner::JsonScanner(const QByteArray &text)
    : m_text(text)
{
}

JsonScanner::Span JsonScanner::document()
{
    const int begin = skipSpace(0);
    if (begin == m_text.size() || (m_text.at(begin) != '{' && m_text.at(begin) != '[')) {
        // Qt's parser refuses a document of any other value at once, and
        // tells why as it always has.
        QJsonParseError error;
        QJsonDocument::fromJson(m_text, &error);
        fail(error.error == QJsonParseError::NoError ? QJsonParseError::IllegalValue : error.error, error.offset);
        return {};
    }
    const int end = valueEnd(begin);
    if (end < 0)
        return {};
    // In "{} x" the value ends at 2 and the next non-space byte is at 3, not at the text's end, so
    // the fault is reported at 3.
    if (skipSpace(end) != m_text.size())
        fail(QJsonParseError::GarbageAtEnd, skipSpace(end));
    return {begin, end};
}

bool JsonScanner::forEachMember(const Span &value, const Member &member)
{
    int at = 0;
    if (!opens(value, '{', '}', &at))
        return false;
    // The first thing after the opening bracket is the closing one: an empty object has no member
    // to hand over. For "{ }" both positions are 2.
    if (failed() || at == value.end - 1)
        return true;
    do {
        if (m_text.at(at) != '"') {
            fail(QJsonParseError::IllegalValue, at);
            break;
        }
        const Span key{at, stringEnd(at)};
        if (failed())
            break;
        at = skipSpace(key.end);
        if (at >= value.end || m_text.at(at) != ':') {
            fail(QJsonParseError::MissingNameSeparator, at);
            break;
        }
        at = skipSpace(at + 1);
        const Span item{at, valueEnd(at)};
        const QString name = read(key).toString();
        // Covers both steps above: a value without an end has set the error already, and read()
        // then returns at once; otherwise the key itself may be bad, for instance by a wrong
        // escape.
        if (failed())
            break;
        member(name, item);
        at = item.end;
    } while (next(value, &at));
    return true;
}

bool JsonScanner::forEachElement(const Span &value, const Element &element)
{
    int at = 0;
    if (!opens(value, '[', ']', &at))
        return false;
    if (failed() || at == value.end - 1)
        return true;
    do {
        const Span item{at, valueEnd(at)};
        if (failed())
            break;
        // The callback may read or walk the element with this same scanner; a fault it meets there
        // ends this walk in next().
        element(item);
        at = item.end;
    } while (next(value, &at));
    return true;
}

bool JsonScanner::opens(const Span &list, char opening, char closing, int *at)
{
    if (failed() || list.begin >= list.end || m_text.at(list.begin) != opening)
        return false;
    // The bounds pair brackets of either kind.
    if (m_text.at(list.end - 1) != closing)
        fail(opening == '{' ? QJsonParseError::UnterminatedObject : QJsonParseError::UnterminatedArray,
             list.end - 1);
    *at = skipSpace(list.begin + 1);
    return true;
}

bool JsonScanner::next(const Span &list, int *at)
{
    if (failed())
        return false;
    *at = skipSpace(*at);
    if (*at < list.end - 1 && m_text.at(*at) == ',') {
        *at = skipSpace(*at + 1);
        // A trailing comma is caught by the caller: in "[1,]" the position is now on the closing
        // bracket, where valueEnd() finds an empty scalar and fails. In an object the missing
        // quote of a key is the fault.
        return true;
    }
    if (*at != list.end - 1)
        fail(QJsonParseError::MissingValueSeparator, *at);
    return false;
}

QJsonValue JsonScanner::read(const Span &value)
{
    if (failed())
        return QJsonValue::Undefined;
    // Qt's parser takes an object or an array only: anything else is read
    // as the one element of an array around it.
    const char first = m_text.at(value.begin);
    const bool bare = first != '{' && first != '[';
    const int length = value.end - value.begin;
    // A list is parsed in place, without copying its bytes; that holds because the text outlives
    // the scanner and the array is gone when this call returns.
    const QByteArray bytes = bare ? '[' + m_text.mid(value.begin, length) + ']'
                                  : QByteArray::fromRawData(m_text.constData() + value.begin, length);
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(bytes, &error);
    if (error.error != QJsonParseError::NoError) {
        // Turns the parser's offset into one within the whole text, less the added bracket: offset
        // 3 in the wrapped copy of a scalar starting at 10 becomes 12. The bound keeps it within
        // the value's span.
        fail(error.error, value.begin + qBound(0, error.offset - (bare ? 1 : 0), length));
        return QJsonValue::Undefined;
    }
    if (bare)
        return document.array().at(0);
    return document.isObject() ? QJsonValue(document.object()) : QJsonValue(document.array());
}

void JsonScanner::check(const Span &value)
{
    read(value);
}

int JsonScanner::skipSpace(int at) const
{
    while (at < m_text.size() && isSpace(m_text.at(at)))
        ++at;
    return at;
}

int JsonScanner::valueEnd(int at)
{
    if (at >= m_text.size()) {
        fail(QJsonParseError::IllegalValue, at);
        return -1;
    }
    const char first = m_text.at(at);
    if (first == '"')
        return stringEnd(at);
    if (first == '{' || first == '[')
        return nestedEnd(at);
    // A number or a literal; read() tells whether it is one.
    int end = at;
    while (end < m_text.size() && !endsAScalar(m_text.at(end)))
        ++end;
    // The position is on a separator or a closing bracket, as in "[,1]", so there is no value
    // here.
    if (end == at) {
        fail(QJsonParseError::IllegalValue, at);
        return -1;
    }
    return end;
}

int JsonScanner::stringEnd(int at)
{
    for (int i = at + 1; i < m_text.size(); ++i) {
        // Skips the escaped character, so that an escaped quote does not end the string and the
        // quote after an escaped backslash does.
        if (m_text.at(i) == '\\')
            ++i;
        else if (m_text.at(i) == '"')
            return i + 1;
    }
    fail(QJsonParseError::UnterminatedString, m_text.size());
    return -1;
}

int JsonScanner::nestedEnd(int at)
{
    // Only the brackets outside strings count; whether they pair up as
    // they should is read() and the walks' to tell.
    int depth = 0;
    for (int i = at; i < m_text.size(); ++i) {
        const char c = m_text.at(i);
        if (c == '"') {
            // Lands on the closing quote, and the loop's own step moves past it. If the string has
            // no end this is -2, so the error must be tested before the loop goes on.
            i = stringEnd(i) - 1;
            if (failed())
                return -1;
        } else if (c == '{' || c == '[') {
            ++depth;
        } else if ((c == '}' || c == ']') && --depth == 0) {
            return i + 1;
        }
    }
    fail(m_text.at(at) == '{' ? QJsonParseError::UnterminatedObject : QJsonParseError::UnterminatedArray,
         m_text.size());
    return -1;
}

void JsonScanner::fail(QJsonParseError::ParseError error, int at)
{
    // Later faults are often consequences of the first, so only the first is kept.
    if (!failed())
        m_error = {at, error};
}
