#ifndef COMPOSITEJOB_P_H
#define COMPOSITEJOB_P_H

#include "pinpainter_p.h"

#include <QByteArray>
#include <QImage>
#include <QRectF>
#include <QString>

/*
 * One composite: the captured JPEG decoded (or a picture captured as an
 * image, on Qt 6), the pins drawn into it where
 * they stood over the viewfinder, and saved as a new JPEG in a folder. It
 * holds copies of everything it reads, taken when the picture arrived, so it
 * runs on any thread while the item, its model and its pins change or go.
 */
class CompositeJob
{
public:
    struct Result {
        QString fileName;
        QString failure; // empty when the picture was saved
    };

    // `viewfinder`: the painted viewfinder rectangle in item pixels, which
    // the whole picture spans. A job whose picture could not be read is made
    // with its `failure`; it only names the file it could not save.
    CompositeJob(QByteArray jpeg, PinPainter::Pass pins, const QRectF &viewfinder, QString folder,
                 QString failure = QString());
    CompositeJob(QImage picture, PinPainter::Pass pins, const QRectF &viewfinder, QString folder);

    // Once: it hands its captured picture over to the drawing.
    Result run();

private:
    QImage takePicture(QString *why);

    QByteArray jpeg;
    QImage captured;
    QString failure;
    PinPainter::Pass pins;
    QRectF viewfinder;
    QString folder;
};

#endif
