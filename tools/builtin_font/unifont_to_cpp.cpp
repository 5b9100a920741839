// Build-time converter: takes the 8 x 16 glyphs of GNU Unifont (unifont.hex,
// "CODEPOINT:32 hex digits" per line) for the Unicode blocks code page 437
// draws from and writes them as a sorted C++ table. font_builtin() picks the
// 256 screen glyphs out of it through cp437_glyph_map.
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <string>

namespace {

// Latin, Greek and the symbol blocks (punctuation, arrows, mathematics,
// technical, box drawing, blocks, geometric shapes, miscellaneous symbols).
bool wanted(unsigned long cp) { return cp < 0x400 || (cp >= 0x2000 && cp < 0x2670); }

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::cerr << "usage: unifont_to_cpp unifont.hex output.cpp\n";
    return 2;
  }
  std::ifstream in(argv[1]);
  if (!in) {
    std::cerr << "unifont_to_cpp: cannot read " << argv[1] << "\n";
    return 1;
  }
  std::string body;
  std::string line;
  unsigned long previous = 0;
  bool first = true;
  size_t count = 0;
  while (std::getline(in, line)) {
    size_t colon = line.find(':');
    if (colon == std::string::npos) continue;
    std::string bits = line.substr(colon + 1);
    while (!bits.empty() && (bits.back() == '\r' || bits.back() == ' ')) bits.pop_back();
    // 32 digits: 8 pixels wide; the wide (16 x 16) glyphs are left out.
    if (bits.size() != 32) continue;
    unsigned long cp = std::strtoul(line.substr(0, colon).c_str(), nullptr, 16);
    if (!wanted(cp)) continue;
    if (!first && cp <= previous) {
      std::cerr << "unifont_to_cpp: code points out of order at " << line.substr(0, colon) << "\n";
      return 1;
    }
    first = false;
    previous = cp;
    char head[32];
    std::snprintf(head, sizeof head, "    {0x%04lX, {", cp);
    body += head;
    for (int row = 0; row < 16; ++row) {
      body += "0x" + bits.substr(row * 2, 2);
      body += row < 15 ? "," : "}},\n";
    }
    ++count;
  }
  std::ofstream out(argv[2]);
  out << "// Generated from GNU Unifont by unifont_to_cpp. Do not edit.\n"
         "#include \"platform/builtin_font.h\"\n\n"
         "const UnifontGlyph unifont_glyphs[] = {\n"
      << body << "};\n"
      << "const size_t unifont_glyph_count = " << count << ";\n";
  return out ? 0 : 1;
}
