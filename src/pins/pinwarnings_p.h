#ifndef PINWARNINGS_P_H
#define PINWARNINGS_P_H

#include "skyglassexport_p.h"

#include <QString>

class QObject;

/*
 * Tells about a value of a pin that it cannot use, once per pin and value:
 * the pin pass runs on every paint, on any thread that paints, and a model
 * is edited over and over with the same values. What was told is kept per
 * pin (the value told last for each topic) and forgotten when the pin is
 * destroyed, so it is bounded by the pins alive; nothing is kept while the
 * warnings of skyglass.pins are off. A pin is only a key here, never looked
 * at, so any thread may tell.
 */
namespace PinWarnings {

// What an icon that cannot be read is told with, where it is set and where it is drawn.
constexpr char UnreadableIcon[] = "has an icon that cannot be read:";

// Whether `value` under `topic` is new for `pin` and is to be told; it is
// then remembered as told.
bool isNew(const QObject *pin, const QString &topic, const QString &value = {});

// Writes: SkyglassCamera: pin "<name>" <problem> "<value>", if new for `pin`.
void once(const QObject *pin, const QString &name, const char *problem, const QString &value);

// Drops what was told for `pin`; its destructor calls it.
void forget(const QObject *pin);

// How many pins something is kept for.
SKYGLASS_TEST_EXPORT int pinsKept();

} // namespace PinWarnings

#endif
