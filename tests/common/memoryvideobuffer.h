#ifndef MEMORYVIDEOBUFFER_H
#define MEMORYVIDEOBUFFER_H

#include <QAbstractVideoBuffer>
#include <QByteArray>

// Frame bytes held in memory and mapped as they are, with any bytes per line,
// without QVideoFrame's own plane arithmetic; or a buffer that refuses to map.
class MemoryVideoBuffer : public QAbstractVideoBuffer
{
public:
    enum Mapping { Mappable, Unmappable };

    MemoryVideoBuffer(const QByteArray &bytes, int bytesPerLine, Mapping mapping = Mappable)
        : QAbstractVideoBuffer(NoHandle), bytes(bytes), bytesPerLine(bytesPerLine), mapping(mapping)
    {
    }

    MapMode mapMode() const override { return mode; }

    uchar *map(MapMode requested, int *numBytes, int *lineBytes) override
    {
        if (mapping == Unmappable || mode != NotMapped)
            return nullptr;
        mode = requested;
        *numBytes = bytes.size();
        *lineBytes = bytesPerLine;
        return reinterpret_cast<uchar *>(bytes.data());
    }

    void unmap() override { mode = NotMapped; }

private:
    QByteArray bytes;
    int bytesPerLine;
    Mapping mapping;
    MapMode mode = NotMapped;
};

#endif
