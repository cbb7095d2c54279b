// What every tovtool command shares: its arguments, where its output and errors go, and
// the exit statuses (0 done, 1 refused input, 2 wrong usage).
#pragma once
#include <cstdint>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace tov::tool {

constexpr int DONE = 0;
constexpr int REFUSED = 1;
constexpr int USAGE = 2;

struct Io {
  std::ostream& out;
  std::ostream& err;
};

// Arguments of one subcommand, with its flags taken out.
struct Args {
  std::vector<std::string> words;
  bool json = false;
  bool help = false;
  std::optional<std::string> output;  // -o FILE
  std::string unknownFlag;            // the first flag nobody asked for
};
Args parseArgs(const std::vector<std::string>& argv, std::size_t first);

// One line on stderr: "tovtool: FILE: message". Returns REFUSED.
int refuse(Io& io, const std::string& file, const std::string& message);
// A usage error with the subcommand's synopsis. Returns USAGE.
int usage(Io& io, const std::string& synopsis, const std::string& message = "");

// What every subcommand answers before looking at its words: --help, an unknown option,
// no words at all. True (with `status` set) when it answered.
bool answeredUpFront(const Args& a, Io& io, const std::string& synopsis, int& status);

// A resource type: exactly four characters.
bool parseType(const std::string& text, std::string& type);
// A 32-bit number, decimal or 0x-hexadecimal.
bool parseNumber(const std::string& text, uint32_t& number);

std::string jsonString(const std::string& text);

// The whole tool: argv without the program name.
int run(const std::vector<std::string>& argv, Io& io);

int resCommand(const std::vector<std::string>& argv, Io& io);
int configCommand(const std::vector<std::string>& argv, Io& io);
int driversCommand(const std::vector<std::string>& argv, Io& io);
int textsCommand(const std::vector<std::string>& argv, Io& io);

}  // namespace tov::tool
