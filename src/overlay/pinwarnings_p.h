#ifndef PINWARNINGS_P_H
#define PINWARNINGS_P_H

#include <QString>

// Tells about a value of a pin that cannot be drawn, once per pin (by its
// identity, the message) and value: the pin pass runs on every paint, on
// any thread that paints.
namespace PinWarnings {

// `problem` reads after the pin's name, as in: pin "Tower" <problem> "value".
void once(const QString &pin, const char *problem, const QString &value);

} // namespace PinWarnings

#endif
