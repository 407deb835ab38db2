#ifndef FRAMEOBSERVER_H
#define FRAMEOBSERVER_H

#include "skyglass_export.h"

class QVideoFrame;

/*!
    Receives the frames that a VideoSurface is given, without the surface
    knowing the receiver's class.

    Objects are never deleted through this interface, so it has no virtual
    destructor; the destructor is protected to keep it that way.
*/
class SKYGLASS_EXPORT FrameObserver
{
public:
    //! Called synchronously for every presented frame; false rejects it as invalid.
    virtual bool updateFrame(const QVideoFrame &frame) = 0;

protected:
    ~FrameObserver() = default;
};

#endif // FRAMEOBSERVER_H
