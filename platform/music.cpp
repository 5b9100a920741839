#include "music.h"

#include <cmath>

#include "ascii_case.h"
#include "audio_sink.h"

namespace {

// Reads the decimal number at s[i]; false when no digit stands there.
// Saturates, so a long run of digits is simply out of every range.
bool read_number(const std::string& s, size_t& i, long& value) {
  if (i >= s.size() || s[i] < '0' || s[i] > '9') return false;
  value = 0;
  while (i < s.size() && s[i] >= '0' && s[i] <= '9') {
    if (value < 1000000) value = value * 10 + (s[i] - '0');
    ++i;
  }
  return true;
}

bool read_in_range(const std::string& s, size_t& i, long lo, long hi, long& value) {
  return read_number(s, i, value) && value >= lo && value <= hi;
}

void add_note(const MusicState& st, int note, std::vector<MusicPiece>& pieces) {
  long sounding = st.articulation_den - st.articulation_num;
  pieces.push_back({music_note_frequency(note),
                    music_frames(st.tempo, st.length, sounding, st.articulation_den), st.volume});
  pieces.push_back({0, music_frames(st.tempo, st.length, st.articulation_num, st.articulation_den), 0});
}

}  // namespace

long music_frames(int tempo, int k, long num, long den) {
  // 240 / (tempo x k) seconds x num / den, in exact integer arithmetic so
  // the count never depends on how a double happens to round.
  long long top = 240LL * sound_sample_rate * num;
  long long bottom = static_cast<long long>(tempo) * k * den;
  long frames = static_cast<long>(top / bottom);
  return frames < 1 ? 1 : frames;
}

double music_note_frequency(int note) { return 440.0 * std::pow(2.0, (note - 33) / 12.0); }

bool music_parse(const std::string& s, MusicState& state, std::vector<MusicPiece>& pieces) {
  MusicState st = state;
  std::vector<MusicPiece> out;
  size_t i = 0;
  while (i < s.size()) {
    char c = ascii_upper(s[i++]);
    long v = 0;
    switch (c) {
      case ' ':
        break;
      case 'T':
        if (!read_number(s, i, v)) return false;
        st.tempo = (v >= 32 && v <= 255) ? static_cast<int>(v) : 120;
        break;
      case 'L':
        if (!read_in_range(s, i, 1, 64, v)) return false;
        st.length = static_cast<int>(v);
        break;
      case 'N':
        if (!read_in_range(s, i, 0, 87, v)) return false;
        add_note(st, static_cast<int>(v), out);
        break;
      case 'P':
        if (!read_in_range(s, i, 1, 64, v)) return false;
        out.push_back({0, music_frames(st.tempo, static_cast<int>(v)), 0});
        break;
      case 'M': {
        char mode = i < s.size() ? ascii_upper(s[i++]) : '\0';
        if (mode == 'F') {
          st.foreground = true;
        } else if (mode == 'B') {
          st.foreground = false;
        } else {
          return false;
        }
        break;
      }
      default:
        return false;
    }
  }
  state = st;
  pieces.insert(pieces.end(), out.begin(), out.end());
  return true;
}

void sound_render_tone(double frequency, long frames, int volume, std::vector<int16_t>& out) {
  size_t start = out.size();
  out.resize(start + frames, 0);
  if (frequency <= 0 || frames <= 0) return;
  double per_sample = frequency / sound_sample_rate;
  // The last rising zero crossing before the tone's end starts the cycle
  // that is left out; a crossing after the last sample still counts, and one
  // at the very end belongs to what follows. A tone shorter than one cycle
  // has none and sounds whole.
  long last_cycle = static_cast<long>(std::ceil(frames * per_sample)) - 1;
  long sounding = frames;
  if (last_cycle >= 1) {
    // First sample of the left-out cycle, by the same phase the loop uses.
    sounding = static_cast<long>(std::ceil(last_cycle / per_sample));
    while (sounding > 0 && std::floor((sounding - 1) * per_sample) >= last_cycle) --sounding;
    while (sounding < frames && std::floor(sounding * per_sample) < last_cycle) ++sounding;
  }
  double peak = volume / 100.0 * 32767;
  for (long i = 0; i < sounding; ++i) {
    double phase = i * per_sample;
    phase -= std::floor(phase);
    double tri = phase < 0.25 ? 4 * phase : phase < 0.75 ? 2 - 4 * phase : 4 * phase - 4;
    out[start + i] = static_cast<int16_t>(std::lround(peak * tri));
  }
}

void music_render(const std::vector<MusicPiece>& pieces, std::vector<int16_t>& out) {
  long total = 0;
  for (const MusicPiece& p : pieces) total += p.frames;
  out.reserve(out.size() + total);
  for (const MusicPiece& p : pieces) sound_render_tone(p.frequency, p.frames, p.volume, out);
}
