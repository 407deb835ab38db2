#ifndef FRAMECOUNTFILTER_H
#define FRAMECOUNTFILTER_H

#include <QAbstractVideoFilter>

// A VideoOutput filter that passes every frame on untouched and counts it in
// FrameTally: VideoOutput runs its filters once per new frame it renders.
class FrameCountFilter : public QAbstractVideoFilter
{
    Q_OBJECT

public:
    using QAbstractVideoFilter::QAbstractVideoFilter;

    QVideoFilterRunnable *createFilterRunnable() override;
};

#endif
