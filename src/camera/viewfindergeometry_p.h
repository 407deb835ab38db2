#ifndef VIEWFINDERGEOMETRY_P_H
#define VIEWFINDERGEOMETRY_P_H

#include "qnativecamera.h"
#include "skyglassexport_p.h"

#include <QRectF>
#include <QSize>
#include <QSizeF>

// Where the camera item paints its viewfinder picture.
namespace ViewfinderGeometry {

// The picture's rectangle in item pixels, for an item of `item` size showing
// a frame of `frame` size under `mode`: Unscaled is the frame 1:1 at whole
// pixels, centred from the integer halves of both sizes and truncated toward
// zero; the others scale it as VideoOutput's fill modes do, centred. It may
// reach past the item's edges (Unscaled, PreserveAspectCrop). With no frame
// (an empty size) it is the whole item, in every mode.
SKYGLASS_TEST_EXPORT QRectF paintedRect(const QSizeF &item, const QSize &frame, QNativeCamera::FillMode mode);

} // namespace ViewfinderGeometry

#endif
