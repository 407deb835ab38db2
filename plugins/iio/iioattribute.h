#ifndef IIOATTRIBUTE_H
#define IIOATTRIBUTE_H

#include <QByteArray>
#include <QString>

/*
 * One sysfs attribute of an IIO device. Attributes are a few bytes of text;
 * a read takes at most MaxBytes of them, so a file that is not what sysfs
 * would give (a device node, a huge file put there by a test bed) costs one
 * small read and an error, never an unbounded one.
 */
namespace IioAttribute {

constexpr int MaxBytes = 256;

// Why a read failed: one line that names the file, and an errno value.
struct Error {
    int code = 0;
    QString message;
};

enum class Result {
    Read,    // the text was read
    Missing, // no such file: an optional attribute takes its default
    Failed,  // there but unreadable, too long, or (for numbers) not one
};

// The attribute's text, trimmed; `error` is filled in when it fails.
Result read(const QString &fileName, QByteArray *text, Error *error);
// The attribute as a finite decimal number.
Result readNumber(const QString &fileName, double *value, Error *error);

} // namespace IioAttribute

#endif // IIOATTRIBUTE_H
