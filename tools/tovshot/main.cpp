// tovshot: pictures of the installer's screens for the README, drawn from the headless
// screen the way a PC's colour text mode shows it.
#include <cstdio>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "core/cp437.h"
#include "pictures.h"
#include "render.h"

namespace {

// Printed to stderr whenever parseOptions fails; main then exits with status 2.
constexpr const char* USAGE =
    "Usage: tovshot [--font FILE.psf.gz]... [--text] OUTDIR\n"
    "       tovshot [--font FILE.psf.gz]... --text\n"
    "Runs the installer over a demo installation and writes its screens as PNG pictures\n"
    "into OUTDIR. --text also prints each screen as text. --font chooses the console fonts,\n"
    "tried in order for each character.\n";

// The PC's VGA glyphs; the second font has the arrows and blocks the first one lacks.
const std::vector<std::string> DEFAULTFONTS = {"/usr/share/consolefonts/Uni2-VGA16.psf.gz",
                                               "/usr/share/consolefonts/FullGreek-VGA16.psf.gz"};

// Filled by parseOptions. An empty font list there becomes DEFAULTFONTS, so main always has at
// least one font file to load.
struct Options {
  std::vector<std::string> fonts;
  std::string outDir;
  bool text = false;
};

// Options may come before or after the single operand. It fails on a dash word it does not know,
// on a second operand, or on a final --font with no word after it, which falls through to the dash
// test. It succeeds only when there is work to do. For example, 'tovshot --text' passes with
// outDir empty, and 'tovshot a b' fails on b.
bool parseOptions(int argc, char** argv, Options& options) {
  for (int i = 1; i < argc; ++i) {
    std::string_view arg = argv[i];
    if (arg == "--text") {
      options.text = true;
    } else if (arg == "--font" && i + 1 < argc) {
      options.fonts.push_back(argv[++i]);
    } else if (arg.starts_with("-") || !options.outDir.empty()) {
      return false;
    } else {
      options.outDir = arg;
    }
  }
  if (options.fonts.empty()) options.fonts = DEFAULTFONTS;
  return options.text || !options.outDir.empty();
}

// Writes a heading with the cursor state, then rows 1 through SCREENROWS, which Frame::row numbers
// from 1, one text line each.
void printFrame(const std::string& name, const tov::Frame& frame) {
  const tov::CursorState& c = frame.cursor;
  if (c.visible)
    std::printf("== %s (cursor at column %d, row %d, %s)\n", name.c_str(), c.column, c.row,
                c.shape == tov::CursorShape::Big ? "big" : "small");
  else
    std::printf("== %s (cursor hidden)\n", name.c_str());
  for (int row = 1; row <= tov::SCREENROWS; ++row)
    std::printf("%s\n", tov::cp437Glyphs(frame.row(row)).c_str());
}

}  // namespace

int main(int argc, char** argv) {
  Options options;
  if (!parseOptions(argc, argv, options)) {
    std::fputs(USAGE, stderr);
    return 2;
  }
  // The same string is shared by every font load and capture; each failing call fills it just
  // before it is printed.
  std::string error;
  std::vector<tov::shot::PsfFont> fonts;
  // Every font has to load. One failure ends the run with status 1 before any picture is taken.
  // renderFrame gets the list in this order and tries the fonts in turn for each character.
  for (const std::string& file : options.fonts) {
    std::optional<tov::shot::PsfFont> font = tov::shot::PsfFont::load(file, error);
    if (!font) {
      std::fprintf(stderr, "tovshot: %s\n", error.c_str());
      return 1;
    }
    fonts.push_back(std::move(*font));
  }
  if (!options.outDir.empty()) {
    std::error_code ec;
    std::filesystem::create_directories(options.outDir, ec);
    if (ec) {
      std::fprintf(stderr, "tovshot: cannot make %s: %s\n", options.outDir.c_str(),
                   ec.message().c_str());
      return 1;
    }
  }
  // A failed picture sets status 1, but the loop goes on so the other pictures are still written.
  int status = 0;
  for (const tov::shot::Picture& picture : tov::shot::readmePictures()) {
    std::optional<tov::Frame> frame = tov::shot::capture(picture, error);
    if (!frame) {
      std::fprintf(stderr, "tovshot: %s: %s\n", picture.file.c_str(), error.c_str());
      status = 1;
      continue;
    }
    if (options.text) printFrame(picture.file, *frame);
    // With --text and no directory, frames are only printed and never rendered.
    if (options.outDir.empty()) continue;
    std::vector<uint8_t> png =
        tov::shot::encodePng(tov::shot::renderFrame(*frame, fonts), tov::shot::PCPALETTE);
    std::filesystem::path file = std::filesystem::path(options.outDir) / picture.file;
    // encodePng gives an empty vector when zlib fails, and that is reported as a failed write.
    if (png.empty() || !tov::shot::writeBytes(file, png)) {
      std::fprintf(stderr, "tovshot: cannot write %s\n", file.c_str());
      status = 1;
    }
  }
  return status;
}
