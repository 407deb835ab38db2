/*
 * Parses the kernel's mount matrix text and turns sensor vectors into the device's axes. parse
 * fills a matrix of its own, row by row, and copies it out only once isRotation accepts it, so a
 * failed parse leaves the caller's matrix as it was.
 */
#include "mountmatrix.h"

#include <QList>

#include <cmath>

namespace {

// Drivers and device trees write the matrix with a few decimals
// ("0.7071068"), so the check allows for that much rounding.
constexpr double Tolerance = 1e-3;

bool parseRow(const QByteArray &text, std::array<double, 3> *row)
{
    // split keeps empty parts: "1,,0" fails on its empty number, and "1,0,0," on having four
    // parts.
    const QList<QByteArray> numbers = text.split(',');
    if (numbers.size() != 3)
        return false;
    for (int i = 0; i < 3; ++i) {
        bool ok = false;
        (*row)[size_t(i)] = numbers.at(i).trimmed().toDouble(&ok);
        if (!ok || !std::isfinite((*row)[size_t(i)]))
            return false;
    }
    return true;
}

double dot(const std::array<double, 3> &a, const std::array<double, 3> &b)
{
    return a[0] * b[0] + a[1] * b[1] + a[2] * b[2];
}

} // namespace

bool MountMatrix::parse(const QByteArray &text, MountMatrix *matrix, QString *why)
{
    const QList<QByteArray> rows = text.split(';');
    MountMatrix parsed;
    bool ok = rows.size() == 3;
    for (int i = 0; ok && i < 3; ++i)
        ok = parseRow(rows.at(i), &parsed.m_rows[size_t(i)]);
    if (!ok) {
        *why = QStringLiteral("is not three rows of three numbers");
        return false;
    }
    if (!parsed.isRotation()) {
        *why = QStringLiteral("is not a rotation");
        return false;
    }
    *matrix = parsed;
    return true;
}

IioVector MountMatrix::map(const IioVector &sensor) const
{
    // The rows 0,1,0; -1,0,0; 0,0,1 turn (1, 2, 3) into (2, -1, 3).
    return {dot(m_rows[0], sensor), dot(m_rows[1], sensor), dot(m_rows[2], sensor)};
}

bool MountMatrix::isRotation() const
{
    for (size_t i = 0; i < 3; ++i) {
        for (size_t j = 0; j < 3; ++j) {
            // A row times itself must give 1, times another row 0; a row 2,0,0 gives 4 and is
            // refused.
            if (std::abs(dot(m_rows[i], m_rows[j]) - (i == j ? 1.0 : 0.0)) > Tolerance)
                return false;
        }
    }
    const auto &r = m_rows;
    // Orthonormal rows can still mirror: 1,0,0; 0,1,0; 0,0,-1 passes the loop, but its determinant
    // is -1.
    const double determinant = r[0][0] * (r[1][1] * r[2][2] - r[1][2] * r[2][1])
        - r[0][1] * (r[1][0] * r[2][2] - r[1][2] * r[2][0])
        + r[0][2] * (r[1][0] * r[2][1] - r[1][1] * r[2][0]);
    return std::abs(determinant - 1.0) <= Tolerance;
}
