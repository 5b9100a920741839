#pragma once
// The GL error of the calls before, looked at in debug builds only (in
// others glGetError may stall the driver for nothing): a fault ends the
// program with a message naming where it was found, so that it shows in the
// desktop tests instead of as a black window.
#ifdef NDEBUG
inline void gl_check(const char*) {}
#else
void gl_check(const char* after);
#endif
