#pragma once

namespace tarvel::test {

// How often anything in this test program has called umask. The program's own umask takes the
// place of the C library's and passes every call on to the system, so a test can tell that a
// piece of code never changes the umask, not even for a moment another thread could see.
int umaskCalls();

}  // namespace tarvel::test
