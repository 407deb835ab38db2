// A GeoJSON file as the viewer reads it with --pins: the bytes are written to
// a file and read by the viewer's reader. Whatever they hold, the reader
// either fails with a message or gives pins whose coordinates are valid.
#include "fuzzing.h"

#include <geojsonpins.h>

#include <QDir>
#include <QFile>
#include <QGeoCoordinate>

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static const QString fileName = QDir(Fuzzing::home()).filePath(QStringLiteral("pins.geojson"));
    QFile file(fileName);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)
        || file.write(reinterpret_cast<const char *>(data), qint64(size)) != qint64(size))
        abort();
    file.close();

    GeoJsonPins reader;
    if (!reader.read(fileName)) {
        if (reader.errorString().isEmpty()) {
            fprintf(stderr, "geojson: failed without a message\n");
            abort();
        }
        return 0;
    }
    for (const QVariant &pin : reader.pins()) {
        const QVariantMap map = pin.toMap();
        if (!QGeoCoordinate(map.value(QStringLiteral("latitude")).toDouble(),
                            map.value(QStringLiteral("longitude")).toDouble()).isValid()) {
            fprintf(stderr, "geojson: a pin with coordinates out of range\n");
            abort();
        }
    }
    return 0;
}
