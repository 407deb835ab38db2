#ifndef CAPTUREREQUESTS_P_H
#define CAPTUREREQUESTS_P_H

#include <QHash>
#include <QObject>
#include <QQueue>
#include <QSet>
#include <QString>

#include <functional>

#if QT_VERSION >= QT_VERSION_CHECK(6, 0, 0)
#include <QImageCapture>
#else
#include <QCameraImageCapture>
#endif

/*
    The pictures asked of one capture control, under ids of their own.

    Qt 6's control takes one picture at a time: it is not ready again until
    the last has arrived, and refuses what it is asked meanwhile. Qt 5's takes
    several. A request asked while the control is busy with one of ours waits
    here, up to MostWaiting, and goes to the control once it is ready, in the
    order asked; so a burst is taken alike on both. A request is named by its
    own id from the first, and the control's ids are translated back.
*/
class CaptureRequests : public QObject
{
    Q_OBJECT

public:
#if QT_VERSION >= QT_VERSION_CHECK(6, 0, 0)
    using ImageCapture = QImageCapture;
#else
    using ImageCapture = QCameraImageCapture;
#endif
    //! Hands one picture to the control; returns the control's id, or -1 when it refuses.
    using Send = std::function<int(const QString &fileName)>;

    static constexpr int MostWaiting = 8;
    static constexpr int FramesBetweenPictures = 3;

    //! When a request goes to a control that is ready: at once, or once the
    //! last picture has arrived and the viewfinder has shown
    //! FramesBetweenPictures since it was asked for (Qt 6.4's GStreamer
    //! control is ready again before its picture has come, and one asked for
    //! then may never come).
    enum class Pacing { AsReady, AfterViewfinderFrames };

    CaptureRequests(ImageCapture *capture, Send send, Pacing pacing, QObject *parent = nullptr);

    //! Why ask() would be refused now; empty when it would be taken or wait its turn.
    QString refusal() const;
    //! The request's id, or -1 when the control refused it at once (its errorString() says why).
    int ask(const QString &fileName);
    //! The request a control's id stands for; -1 for a picture not asked here.
    int requestOf(int captureId) const;
    //! Paced AfterViewfinderFrames: a frame of the viewfinder arrived, on this object's thread.
    void viewfinderFrameArrived();
    //! Every request waiting or under way fails with `message`: the camera closes.
    void abandon(const QString &message);

Q_SIGNALS:
    //! A request that brings no picture: refused by the control when its turn came, or abandoned.
    void failed(int request, const QString &message);

private:
    struct Waiting {
        int request;
        QString fileName;
    };

    int send(int request, const QString &fileName);
    void done(int captureId);
    void sendWaiting();
    void sendWaitingSoon();
    // Whether the control takes the next picture now.
    bool isClear() const;

    ImageCapture *capture;
    Send sendToControl;
    const Pacing pacing;
    int framesSinceSent = FramesBetweenPictures;
    int lastRequest = 0;
    QQueue<Waiting> waiting;
    // The control's ids of pictures under way and of the last that arrived,
    // and the requests they stand for.
    QSet<int> underWay;
    QQueue<int> finished;
    QHash<int, int> requests;
};

#endif // CAPTUREREQUESTS_P_H
