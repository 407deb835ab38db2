#ifndef STALLINGFILES_H
#define STALLINGFILES_H

// Linked into a test, this makes open() of every file whose name holds
// "stalled" wait, as on a hung network file system, until release() or for
// 20 seconds at most. It replaces the C library's open() for the whole test
// process, the libraries it loads included.
namespace StallingFiles {

// How many opens are waiting now.
int held();
// Lets every waiting open through, and every later one at once.
void release();

} // namespace StallingFiles

#endif
