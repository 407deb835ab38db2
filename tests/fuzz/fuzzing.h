#ifndef FUZZING_H
#define FUZZING_H

#include <QString>

#include <cstddef>
#include <cstdint>

// What every fuzz target shares: one offscreen application for the whole
// run, the simulated device's plugins and a home folder of its own, so that
// pictures never land in the user's folder. libFuzzer calls
// LLVMFuzzerInitialize once; the replay program does the same.
extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv);
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size);

namespace Fuzzing {

// The temporary home folder, removed at exit.
QString home();
// Where the overlay item writes its pictures under that home.
QString pictures();

} // namespace Fuzzing

#endif
