#pragma once
#include <source_location>
#include <string>

// Plays a music string (T L N P MF MB); keeps music_state between calls.
void sound_play(const std::string& music_string,
                std::source_location loc = std::source_location::current());
// 0 or 37..32767 Hz for 0..65535 clock ticks.
void sound_tone(double frequency, double ticks,
                std::source_location loc = std::source_location::current());

// Moves finished blocks from the stream to the device's AudioSink and
// applies the 20 ms completion rule. Called by the device as time passes
// (a feeder thread on the desktop, every virtual-time step headless).
void sound_pump(long long now_ms);
// Back to music_state's start values with an empty stream (platform_attach).
void sound_reset();
