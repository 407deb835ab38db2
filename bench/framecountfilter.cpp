#include "framecountfilter.h"

#include "frametally.h"

namespace {

class CountingRunnable : public QVideoFilterRunnable
{
public:
    QVideoFrame run(QVideoFrame *input, const QVideoSurfaceFormat &, RunFlags) override
    {
        FrameTally::instance().shown();
        return *input;
    }
};

} // namespace

QVideoFilterRunnable *FrameCountFilter::createFilterRunnable()
{
    // VideoOutput owns the runnable and deletes it on the render thread.
    return new CountingRunnable;
}
