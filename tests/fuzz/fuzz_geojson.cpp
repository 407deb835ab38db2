// A GeoJSON file as SkyglassCameraModel.source (and so the viewer's --pins)
// reads it: the bytes are written to a file and read by the library's reader. Whatever they hold, the reader
// either fails with a message or gives pins whose coordinates are valid.
#include "fuzzing.h"

#include <geojsonreader_p.h>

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

    const GeoJsonReader::Result result = GeoJsonReader::read(fileName);
    if (!result.error.isEmpty())
        return 0;
    for (const GeoJsonReader::Pin &pin : result.pins) {
        if (!QGeoCoordinate(pin.latitude, pin.longitude).isValid()) {
            fprintf(stderr, "geojson: a pin with coordinates out of range\n");
            abort();
        }
    }
    return 0;
}
