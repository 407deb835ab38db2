/*
 * Gives each picture request its own number, then sends it to the capture control or queues it.
 * ask() sends directly only when nothing is waiting and isClear() holds, so later requests cannot
 * overtake earlier ones. While requests wait, a finished picture, a ready control or the last
 * pacing frame schedules sendWaiting() through the event loop.
 */
#include "capturerequests_p.h"

#include "cameradevice_p.h"

#include <algorithm>
#include <utility>

namespace {

// Translations kept for signals that come after a picture has arrived (a file
// saved as well), of the pictures that arrived last.
constexpr int KeptTranslations = 4 * CaptureRequests::MostWaiting;

} // namespace

CaptureRequests::CaptureRequests(ImageCapture *capture, Send send, Pacing pacing, QObject *parent)
    : QObject(parent)
    , capture(capture)
    , sendToControl(std::move(send))
    , pacing(pacing)
{
    connect(capture, CameraDevice::PictureArrived, this, [this](int id) { done(id); });
    // A picture may be both announced and saved; done() ignores the second signal because the id
    // has left underWay.
    connect(capture, &ImageCapture::imageSaved, this, [this](int id) { done(id); });
    connect(capture, CameraDevice::CaptureFailed, this, [this](int id) { done(id); });
    connect(capture, &ImageCapture::readyForCaptureChanged, this, [this](bool ready) {
        if (ready)
            sendWaitingSoon();
    });
}

QString CaptureRequests::refusal() const
{
    if (waiting.size() >= MostWaiting)
        return QStringLiteral("The camera is busy: %1 pictures are waiting for it").arg(MostWaiting);
    if (capture->isReadyForCapture() || !underWay.isEmpty() || !waiting.isEmpty())
        return QString();
    return QStringLiteral("The camera is not ready to capture");
}

int CaptureRequests::ask(const QString &fileName)
{
    const int request = lastRequest + 1;
    if (waiting.isEmpty() && isClear()) {
        if (send(request, fileName) < 0)
            return -1;
    } else {
        waiting.enqueue(Waiting{request, fileName});
    }
    // Counted only once sent or queued: if request 5 is refused at once, the next one is 5 again.
    lastRequest = request;
    return request;
}

int CaptureRequests::requestOf(int captureId) const
{
    return requests.value(captureId, -1);
}

int CaptureRequests::send(int request, const QString &fileName)
{
    const int id = sendToControl(fileName);
    if (id < 0)
        return id;
    underWay.insert(id);
    framesSinceSent = 0;
    requests.insert(id, request);
    return id;
}

void CaptureRequests::done(int captureId)
{
    if (!underWay.remove(captureId))
        return;
    finished.enqueue(captureId);
    // requestOf() still translates the last 32 finished ids; the 33rd drops the oldest.
    if (finished.size() > KeptTranslations)
        requests.remove(finished.dequeue());
    sendWaitingSoon();
}

void CaptureRequests::viewfinderFrameArrived()
{
    ++framesSinceSent;
    // Equality makes only the third frame schedule a send; if the picture arrives later than that,
    // done() schedules it.
    if (framesSinceSent == FramesBetweenPictures)
        sendWaitingSoon();
}

// Not from inside the control's own signal.
void CaptureRequests::sendWaitingSoon()
{
    if (!waiting.isEmpty())
        QMetaObject::invokeMethod(this, &CaptureRequests::sendWaiting, Qt::QueuedConnection);
}

void CaptureRequests::abandon(const QString &message)
{
    QList<int> ended;
    for (const int id : qAsConst(underWay))
        ended << requests.take(id);
    // A QSet has no order, but request numbers rise as asked, and those still waiting are higher
    // than those sent.
    std::sort(ended.begin(), ended.end());
    for (const Waiting &request : qAsConst(waiting))
        ended << request.request;
    underWay.clear();
    waiting.clear();
    for (const int request : qAsConst(ended))
        Q_EMIT failed(request, message);
}

bool CaptureRequests::isClear() const
{
    if (!capture->isReadyForCapture())
        return false;
    return pacing == Pacing::AsReady || (underWay.isEmpty() && framesSinceSent >= FramesBetweenPictures);
}

void CaptureRequests::sendWaiting()
{
    // Checked again after each send: under AfterViewfinderFrames a sent picture ends the loop,
    // while a refused one leaves the pacing as it was and the next may go.
    while (!waiting.isEmpty() && isClear()) {
        const Waiting next = waiting.dequeue();
        if (send(next.request, next.fileName) < 0)
            Q_EMIT failed(next.request, capture->errorString());
    }
}
