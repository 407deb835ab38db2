#ifndef LIMITITEM_H
#define LIMITITEM_H

#include <frameobserver.h>

#include <QImage>
#include <QQuickItem>

class QCamera;
class QVideoFrame;

/*
 * The least work a viewfinder can do on the scene graph, as the yardstick
 * for the others: the first camera's frames, each mapped once and uploaded
 * from its mapped bytes (no copy of ours) into an opaque texture that a
 * QSGSimpleTextureNode draws with Nearest filtering over the whole item.
 * The camera comes through a video surface on Qt 5 (limititem5.cpp) and a
 * capture session's video sink on Qt 6 (limititem6.cpp).
 *
 * Frames arrive on the GUI thread; updatePaintNode() takes the latest one
 * while the GUI thread waits in the sync phase, so nothing is locked. The
 * picture keeps its frame mapped until the texture has uploaded and let go
 * of it, on whichever thread that happens.
 */
class LimitItem : public QQuickItem, public FrameObserver
{
    Q_OBJECT

public:
    explicit LimitItem(QQuickItem *parent = nullptr);
    ~LimitItem() override;

    bool updateFrame(const QVideoFrame &frame) override;

protected:
    QSGNode *updatePaintNode(QSGNode *oldNode, UpdatePaintNodeData *data) override;

private:
    // The frame's mapped bytes as a picture, which owns the mapping from now
    // on; null for a frame that cannot be mapped as 32-bit RGB.
    static QImage borrowedPicture(const QVideoFrame &frame);
    // Maps a frame of 32-bit RGB bytes for reading: its bytes, or null.
    static const uchar *mapRgb32(QVideoFrame *frame, int *bytesPerLine);

    QCamera *camera = nullptr;
    QImage latest;
};

#endif
