#pragma once
// The platform's own state: the attached device and the requests that other
// threads make of the program thread.
#include <functional>

#include "device.h"

// Attaches a device and resets every model area (screen, keys, files,
// random state, music state, errors) to its start value.
void platform_attach(Device* device);
// The attached device. Every call of the program into it comes this way,
// which counts as the program doing something (see Device::poll_idle)...
Device& platform_device();
// ...but for the reads of the clock, which come this way.
Device& platform_clock_device();
// The key buffer was empty: the device's poll_idle, told whether the
// program did something since the last one.
void platform_poll_idle();

// Requests from the window thread (thread-safe).
void platform_request_stop();
void platform_request_pause();
void platform_release_pause();
bool platform_stop_requested();
bool platform_pause_requested();

// While a program runs: ends it now if a stop was requested; waits while
// paused.
void platform_serve_requests();
// Waits ms, serving stop and pause requests as they come (in steps of
// 9 ms at most).
void platform_wait_ms(double ms);

// Runs the program's logic on the calling thread; returns the exit status.
// Handles ProgramEnd, out of memory (critical box, status 0) and closes
// files and cuts off queued sound at the end.
int platform_run_program(const std::function<void()>& program);
