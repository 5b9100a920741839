#pragma once
#include <source_location>
#include <string>

constexpr double clock_tick = 1.0 / 18.2;

// Seconds since local midnight in steps of 1/18.2 s (single precision).
float clock_timer(std::source_location loc = std::source_location::current());
// "HH:MM:SS" and "MM-DD-YYYY".
std::string clock_time_string(std::source_location loc = std::source_location::current());
std::string clock_date_string(std::source_location loc = std::source_location::current());
// Waits 0 to 2147483.647 s (else error 5), serving close and pause requests.
void clock_delay(double seconds, std::source_location loc = std::source_location::current());

// Pure arithmetic behind clock_timer, for tests: start time of day in
// seconds plus elapsed milliseconds, rounded and wrapped.
float clock_timer_value(long start_seconds_of_day, long long elapsed_ms);
// The first elapsed millisecond after elapsed_ms at which clock_timer,
// rounded to whole seconds (ties to even), shows another value: what the
// program shows of the timer can change no sooner.
long long clock_timer_second_change_ms(long start_seconds_of_day, long long elapsed_ms);

// Reads the start time of day from the device (platform_attach).
void clock_reset();
