// tovscript: runs the installer headless in a directory on a script of typed input and
// prints every frame it showed as JSON, for comparing other back ends with this one (the
// browser test). Each argument after the directory is one piece of input in hex, as one
// read from a terminal would bring it (the terminal's answers to the back end's questions
// included); its keys go through the same key decoder, each piece's waits let pass.
//
//   tovscript DIR 1b4f50 0d 1b 30
//
// {"status": 0, "out": "...", "frames": [{"rows": [25 strings], "looks": [25 rows of 80
// [foreground, background, styles]], "cursor": [column, row] or null}, ...]}
// Colours and styles are those the frame writer gives each attribute on xterm-256color;
// "cursor" is the terminal's cursor, null where it is hidden.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "core/cp437.h"
#include "run/run.h"
#include "scratch.h"
#include "screen/cells.h"
#include "screen/headless.h"
#include "screen/keydecode.h"
#include "screen/terminal_colours.h"

namespace {

bool fromHex(std::string_view hex, std::string& bytes) {
  if (hex.size() % 2 != 0) return false;
  for (std::size_t i = 0; i < hex.size(); i += 2) {
    char* end = nullptr;
    std::string pair(hex.substr(i, 2));
    long v = std::strtol(pair.c_str(), &end, 16);
    if (end != pair.c_str() + 2) return false;
    bytes += char(v);
  }
  return true;
}

void jsonString(std::string_view utf8, std::string& out) {
  out += '"';
  for (char c : utf8) {
    auto b = static_cast<unsigned char>(c);
    if (c == '"' || c == '\\') {
      out += '\\';
      out += c;
    } else if (b < 0x20) {
      char escaped[8];
      std::snprintf(escaped, sizeof escaped, "\\u%04x", b);
      out += escaped;
    } else {
      out += c;
    }
  }
  out += '"';
}

void frameJson(const tov::Frame& f, const tov::ColourTable& table, std::string& out) {
  out += "{\"rows\": [";
  for (int r = 1; r <= tov::SCREENROWS; ++r) {
    std::string row;
    for (int c = 1; c <= tov::SCREENCOLUMNS; ++c)
      row += tov::utf8Encode(tov::cp437ToUnicode(uint8_t(f.text(c, r, 1)[0])));
    if (r > 1) out += ", ";
    jsonString(row, out);
  }
  out += "], \"looks\": [";
  for (int r = 1; r <= tov::SCREENROWS; ++r) {
    out += r > 1 ? ", [" : "[";
    for (int c = 1; c <= tov::SCREENCOLUMNS; ++c) {
      const tov::Look& look = table[f.attr(c, r)];
      // Appended piece by piece: GCC 12 misreads "[" + std::to_string(...) as an
      // overlapping copy in optimised builds.
      if (c > 1) out += ", ";
      out += '[';
      out += std::to_string(look.foreground);
      out += ", ";
      out += std::to_string(look.background);
      out += ", ";
      out += std::to_string(look.styles);
      out += ']';
    }
    out += "]";
  }
  out += "], \"cursor\": ";
  if (f.cursor.visible) {
    out += '[';
    out += std::to_string(f.cursor.column);
    out += ", ";
    out += std::to_string(f.cursor.row);
    out += ']';
  } else {
    out += "null";
  }
  out += "}";
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fputs("usage: tovscript DIR [HEX...]\n", stderr);
    return 2;
  }
  tov::HeadlessBackend keys;
  // One decoder for the whole input, as a back end has: the terminal is asked for its
  // cursor style when the run takes it, and its answer is not keys.
  tov::KeyDecoder decoder;
  decoder.expectCursorStyleReport();
  for (int i = 2; i < argc; ++i) {
    std::string bytes;
    if (!fromHex(argv[i], bytes)) {
      std::fprintf(stderr, "tovscript: '%s' is not hex\n", argv[i]);
      return 2;
    }
    std::vector<tov::KEYCODE> decoded;
    decoder.feed(bytes, decoded);
    while (decoder.waiting() != tov::KeyDecoder::Wait::None) decoder.expire(decoded);
    for (tov::KEYCODE k : decoded) keys.push(k);
  }
  tov::fixtures::HeadlessRun run = tov::fixtures::runHeadless(argv[1], keys);
  tov::resetRun();
  tov::ColourTable table = tov::buildColourTable(256);
  std::string out = "{\"status\": " + std::to_string(run.status) +
                    ", \"ranOutOfKeys\": " + (run.ranOutOfKeys ? "true" : "false") + ", \"out\": ";
  jsonString(tov::cp437ToUtf8(keys.out), out);
  out += ", \"frames\": [";
  for (std::size_t i = 0; i < keys.frames.size(); ++i) {
    if (i > 0) out += ",\n";
    frameJson(keys.frames[i], table, out);
  }
  out += "]}\n";
  return std::fwrite(out.data(), 1, out.size(), stdout) == out.size() ? 0 : 1;
}
