#ifndef SKYGLASSEXPORT_P_H
#define SKYGLASSEXPORT_P_H

#include "skyglass_export.h"

// For the library's own classes that its tests use directly: exported only
// from a build with the tests, so that a packaged library exports its public
// API alone and keeps these free to change.
#ifdef SKYGLASS_EXPORT_FOR_TESTS
#define SKYGLASS_TEST_EXPORT SKYGLASS_EXPORT
#else
#define SKYGLASS_TEST_EXPORT
#endif

#endif
