// The year fixtures of the core tests fill their tables through these
// helpers; the GUI test binary compiles them once, here.
#include "core/store/datadir_helpers.cpp"
