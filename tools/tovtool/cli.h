// What every tovtool command shares: where its input, output and errors go, the exit
// statuses (0 done, 1 refused, 2 wrong usage), and the words and options it was given.
#pragma once
#include <cstdint>
#include <istream>
#include <map>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace tov::tool {

constexpr int DONE = 0;
constexpr int REFUSED = 1;
constexpr int USAGE = 2;
// The change was made, but what the command then printed did not get through.
constexpr int CHANGEDOUTPUTLOST = 3;

struct Io {
  std::istream& in;
  std::ostream& out;
  std::ostream& err;
  bool outIsTerminal = false;  // binary data is never written to a terminal
  // The files the command changed, so that a failure of standard output afterwards does
  // not pass for a refusal.
  std::vector<std::string> changed = {};
};

struct CommandDef;

// One command line, parsed against its command's table: the operands in order, and the
// value of each option given (an empty string for a switch such as --json).
struct Invocation {
  const CommandDef* command = nullptr;
  std::vector<std::string> operands;
  std::map<std::string, std::string, std::less<>> options;

  bool has(std::string_view option) const { return options.find(option) != options.end(); }
  std::optional<std::string> value(std::string_view option) const;
  // The option's value, or `fallback` when it was not given.
  std::string valueOr(std::string_view option, const std::string& fallback) const;
  bool json() const { return has("--json"); }
  bool dryRun() const { return has("-n"); }
  bool verbose() const { return has("-v"); }
};

// The reason given for a file that is not there (whyNotUpdatable's word for it).
constexpr const char* NOSUCHFILE = "no such file";

// One line on stderr: "tovtool: FILE: message", and for a missing file of the installation
// a second that says where to run. Returns REFUSED.
int refuse(Io& io, const std::string& file, const std::string& message);
// One change a command makes or would make, as the terminal shows it.
struct Change {
  std::string name;  // a setting's name, "printer driver"
  std::string before;
  std::string after;
};
// Each change on io.out as "NAME: before → after" ("->" where the locale is not UTF-8).
void tellChanges(Io& io, const std::vector<Change>& changes);

// A usage error: the message, then the command's synopsis. Returns USAGE.
int usage(Io& io, const Invocation& call, const std::string& message);

// A resource type: exactly four characters of code page 437.
bool parseType(const std::string& text, std::string& type);
// A 32-bit number, decimal or 0x-hexadecimal.
bool parseNumber(const std::string& text, uint32_t& number);

// The whole tool: argv without the program name.
int run(const std::vector<std::string>& argv, Io& io);

}  // namespace tov::tool
