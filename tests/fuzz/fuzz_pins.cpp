// Pins from a data feed: a JSON document decoded into property maps, handed
// to the model's append, then one pin pass with the heading, position and
// distance limit the document gives:
//
//   {"heading": 90, "latitude": 0, "longitude": 0, "distance": -1,
//    "pins": [{"latitude": 0, "longitude": 0.01, "message": "East",
//              "infoBox": "red", "source": "icon.png"}, ...]}
//
// Icon names are looked up in a folder of good and bad icons (valid, corrupt,
// truncated, oversized, not an image); only their last path component
// counts, so that a name never reaches a device file elsewhere. Without a
// valid observer nothing may be drawn.
#include "aimedcamera.h"
#include "fuzzing.h"
#include "../common/testpictures.h"

#include <skyglasscameramodel.h>

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPainter>

#include <cstdlib>

namespace {

void writeFile(const QString &fileName, const QByteArray &bytes)
{
    QFile file(fileName);
    if (file.open(QIODevice::WriteOnly))
        file.write(bytes);
}

// The icons the documents may name, and the folder that relative names resolve in.
void makeIcons(const QDir &folder)
{
    QImage icon(8, 8, QImage::Format_RGB32);
    icon.fill(Qt::yellow);
    const QByteArray png = encoded(icon, "PNG");
    QByteArray corrupt = png;
    for (int i = corrupt.indexOf("IDAT") + 4; i < corrupt.size() - 12; ++i)
        corrupt[i] = char(~corrupt[i]);
    QImage huge(5000, 5000, QImage::Format_Mono);
    huge.fill(0);

    writeFile(folder.filePath(QStringLiteral("icon.png")), png);
    writeFile(folder.filePath(QStringLiteral("icon.jpg")), encoded(icon, "JPEG"));
    writeFile(folder.filePath(QStringLiteral("corrupt.png")), corrupt);
    writeFile(folder.filePath(QStringLiteral("truncated.png")), png.left(png.size() / 2));
    writeFile(folder.filePath(QStringLiteral("huge.png")), encoded(huge, "PNG"));
    writeFile(folder.filePath(QStringLiteral("text.png")), "not a picture at all\n");
    folder.mkpath(QStringLiteral("folder.png"));
    QDir::setCurrent(folder.path());
}

struct PinPass
{
    PinPass()
    {
        QDir home(Fuzzing::home());
        home.mkpath(QStringLiteral("icons"));
        makeIcons(QDir(home.filePath(QStringLiteral("icons"))));
    }

    static QImage magenta()
    {
        QImage image(640, 480, QImage::Format_RGB32);
        image.fill(Qt::magenta);
        return image;
    }

    AimedCamera camera;
    const QImage blank = magenta();
    QImage canvas = blank.copy();
};

QVariantMap pinOf(const QJsonValue &value)
{
    QVariantMap map = value.toObject().toVariantMap();
    const auto source = map.find(QStringLiteral("source"));
    if (source != map.end())
        *source = QFileInfo(source->toString()).fileName();
    return map;
}

int limitOf(const QJsonValue &value)
{
    return int(qBound(-2e9, value.toDouble(-1), 2e9));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    // Lives as long as the application, which is never destroyed either.
    static PinPass &pass = *new PinPass;
    const QJsonObject document =
        QJsonDocument::fromJson(QByteArray::fromRawData(reinterpret_cast<const char *>(data), int(size))).object();

    SkyglassCameraModel model;
    const QJsonArray pins = document.value(QStringLiteral("pins")).toArray();
    for (const QJsonValue &pin : pins)
        model.append(pinOf(pin));

    const QGeoCoordinate observer(document.value(QStringLiteral("latitude")).toDouble(),
                                  document.value(QStringLiteral("longitude")).toDouble());
    pass.camera.aim(document.value(QStringLiteral("heading")).toDouble(), observer);
    pass.camera.setDistance(limitOf(document.value(QStringLiteral("distance"))));
    pass.camera.setModel(&model);

    pass.canvas.fill(Qt::magenta);
    QPainter painter(&pass.canvas);
    pass.camera.drawPins(&painter);
    painter.end();
    pass.camera.setModel(nullptr);

    if (!observer.isValid() && pass.canvas != pass.blank) {
        fprintf(stderr, "pins: drawn without a valid observer\n");
        abort();
    }
    return 0;
}
