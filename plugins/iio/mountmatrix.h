#ifndef MOUNTMATRIX_H
#define MOUNTMATRIX_H

#include <QByteArray>
#include <QString>

#include <array>

using IioVector = std::array<double, 3>;

/*
 * How a chip sits in its device, from the kernel's mount matrix attribute:
 * three rows separated by ';', three numbers each separated by ',', and
 * device = M * sensor. Only a rotation is accepted (orthonormal rows,
 * determinant +1, to within the few digits drivers write), so a typo in a
 * device tree cannot mirror or scale the readings unnoticed.
 */
class MountMatrix
{
public:
    // The identity: the chip's axes are the device's.
    MountMatrix() = default;

    // The matrix the text describes; false with the reason in `why` when it
    // is not three rows of three numbers or not a rotation.
    static bool parse(const QByteArray &text, MountMatrix *matrix, QString *why);

    IioVector map(const IioVector &sensor) const;

private:
    bool isRotation() const;

    std::array<std::array<double, 3>, 3> m_rows{{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}};
};

#endif // MOUNTMATRIX_H
