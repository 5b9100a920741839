#pragma once
// The music-string player's pure half: reading a music string against
// music_state and rendering what it plays into mono samples. No stream, no
// device, no error mechanism: the callers in sound.cpp do that.
//
// Commands (letters in either case):
//   Tn  tempo in quarter notes per minute; outside 32..255 it becomes 120
//   Ln  default length of a note, 1..64 (1/n of a whole note)
//   Nn  note number 0..87, a note of the default length
//   Pn  pause of 1/n of a whole note, 1..64
//   MF  foreground mode, MB background mode
// Blanks between commands are skipped. Anything else is a bad string.
#include <cstdint>
#include <string>
#include <vector>

struct MusicState {
  int tempo = 120;
  int length = 4;
  int volume = 50;
  // music_articulation as a fraction: the last 1/8 of a note is silent.
  int articulation_num = 1;
  int articulation_den = 8;
  int octave = 4;
  bool foreground = true;
};

// One stretch of a rendered string: a tone (frequency > 0) or silence.
struct MusicPiece {
  double frequency = 0;  // Hz, 0 for silence
  long frames = 0;
  int volume = 0;        // 0..100, of full scale
};

// Reads a whole music string. On success applies its state changes to
// `state`, fills `pieces` and returns true; on a bad character or number
// returns false and leaves `state` and `pieces` untouched.
bool music_parse(const std::string& music_string, MusicState& state,
                 std::vector<MusicPiece>& pieces);

// Frames of 1/k of a whole note at `tempo`, times num/den, cut to a whole
// number and at least 1.
long music_frames(int tempo, int k, long num = 1, long den = 1);
// 440 x 2^((n - 33) / 12) Hz.
double music_note_frequency(int note);

// Appends `frames` samples of a triangle wave that starts at 0 rising, peak
// volume / 100 x 32767; from its last rising zero crossing on the samples
// are silent, so the tone ends on a whole period without a click.
void sound_render_tone(double frequency, long frames, int volume, std::vector<int16_t>& out);
// Appends every piece, in order.
void music_render(const std::vector<MusicPiece>& pieces, std::vector<int16_t>& out);

// The player's current music_state (sound.cpp), for tests.
const MusicState& music_state();
