#ifndef APPSINKPIPELINE_H
#define APPSINKPIPELINE_H

#include <gst/gst.h>

#include <QByteArray>
#include <QImage>
#include <QString>

//! A playing pipeline that ends in an appsink named "sink", and what comes out of it.
class AppsinkPipeline
{
public:
    //! Parses and plays \a description ("... ! appsink name=sink ..."); isValid() tells whether it parsed.
    explicit AppsinkPipeline(const QByteArray &description);
    //! Plays \a source into an appsink that keeps the newest frame.
    explicit AppsinkPipeline(GstElement *source);
    ~AppsinkPipeline();
    AppsinkPipeline(const AppsinkPipeline &) = delete;
    AppsinkPipeline &operator=(const AppsinkPipeline &) = delete;

    bool isValid() const { return m_pipeline && m_sink; }
    //! The next frame, null once \a timeoutMs pass without one. The caller unrefs it.
    GstSample *pullSample(int timeoutMs = 5000);
    //! The next frame as an ARGB32 image (BGRx and BGRA share its bytes), null without one.
    QImage pullImage(int timeoutMs = 5000);
    //! The text of the first error on the bus within \a timeoutMs, empty without one.
    QString error(int timeoutMs = 5000);

private:
    void play();

    GstElement *m_pipeline = nullptr;
    GstElement *m_sink = nullptr;
};

#endif // APPSINKPIPELINE_H
