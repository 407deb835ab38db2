#ifndef COMPLAIN_H
#define COMPLAIN_H

class QString;

// One line "skyglass-viewer: <message>" (Qt 6: skyglass6-viewer) on the standard error, where the
// viewer tells its user what it cannot do.
void complain(const QString &message);

#endif
