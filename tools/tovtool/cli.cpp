#include "cli.h"

#include "core/texts.h"

#include <cstdio>
#include <cstdlib>

namespace tov::tool {

Args parseArgs(const std::vector<std::string>& argv, std::size_t first) {
  Args a;
  for (std::size_t i = first; i < argv.size(); ++i) {
    const std::string& w = argv[i];
    if (w == "--json") {
      a.json = true;
    } else if (w == "--help" || w == "-h") {
      a.help = true;
    } else if (w == "-o" || w == "--output") {
      if (i + 1 < argv.size())
        a.output = argv[++i];
      else if (a.unknownFlag.empty())
        a.unknownFlag = w + " needs a file name";
    } else if (w.size() > 1 && w[0] == '-' && w != "-") {
      if (a.unknownFlag.empty()) a.unknownFlag = "unknown option " + w;
    } else {
      a.words.push_back(w);
    }
  }
  return a;
}

int refuse(Io& io, const std::string& file, const std::string& message) {
  io.err << "tovtool: " << (file.empty() ? "" : file + ": ") << message << "\n";
  return REFUSED;
}

int usage(Io& io, const std::string& synopsis, const std::string& message) {
  if (!message.empty()) io.err << "tovtool: " << message << "\n";
  io.err << "usage: " << synopsis << "\n";
  return USAGE;
}

bool answeredUpFront(const Args& a, Io& io, const std::string& synopsis, int& status) {
  if (a.help) {
    io.out << "usage: " << synopsis << "\n";
    status = DONE;
  } else if (!a.unknownFlag.empty()) {
    status = usage(io, synopsis, a.unknownFlag);
  } else if (a.words.empty()) {
    status = usage(io, synopsis);
  } else {
    return false;
  }
  return true;
}

bool parseType(const std::string& text, std::string& type) {
  if (text.size() != 4) return false;
  type = text;
  return true;
}

bool parseNumber(const std::string& text, uint32_t& number) {
  if (text.empty() || text[0] == '-' || text[0] == '+' || text[0] == ' ') return false;
  errno = 0;
  char* end = nullptr;
  unsigned long long v = std::strtoull(text.c_str(), &end, 0);
  if (errno != 0 || end == text.c_str() || *end != '\0' || v > 0xFFFFFFFFull) return false;
  number = uint32_t(v);
  return true;
}

std::string jsonString(const std::string& text) {
  std::string s = "\"";
  for (unsigned char c : text) {
    switch (c) {
      case '"': s += "\\\""; break;
      case '\\': s += "\\\\"; break;
      case '\n': s += "\\n"; break;
      case '\r': s += "\\r"; break;
      case '\t': s += "\\t"; break;
      default:
        if (c < 0x20) {
          char buf[8];
          std::snprintf(buf, sizeof buf, "\\u%04x", c);
          s += buf;
        } else {
          s += char(c);
        }
    }
  }
  return s + "\"";
}

namespace {

constexpr const char* HELP =
    "usage: tovtool COMMAND ...\n"
    "Scripts what the TOV installer does by hand, in the current directory.\n"
    "\n"
    "  res list FILE [--json]              list a resource file\n"
    "  res check FILE                      report every fault of structure\n"
    "  res extract FILE TYPE NUMBER -o OUT copy a resource's data to OUT\n"
    "  res add FILE TYPE NUMBER DATA       add the file DATA as a resource\n"
    "  res remove FILE TYPE NUMBER         remove a resource\n"
    "  config show [TOV.EXE] [--json]      show the configuration block\n"
    "  config set [--file TOV.EXE] NAME=VALUE ...   change settings\n"
    "  drivers list KIND [--json]          list a catalog (display, printer, scanner)\n"
    "  drivers install KIND NAME           install a driver into TOV.RES ('None' removes)\n"
    "  texts export [-o FILE.pot]          the installer's texts as a gettext template\n"
    "  texts build LANG.po -o TOVINSTL.RES translations into the installer's texts file\n"
    "\n"
    "Each command has --help. Exit status: 0 done, 1 refused input, 2 usage error.\n";

}  // namespace

int run(const std::vector<std::string>& argv, Io& io) {
  // The built-in texts: value words and messages come from the same slots the screens use.
  resetTexts();
  if (argv.empty()) {
    io.err << HELP;
    return USAGE;
  }
  const std::string& command = argv[0];
  std::vector<std::string> rest(argv.begin() + 1, argv.end());
  if (command == "--help" || command == "-h" || command == "help") {
    io.out << HELP;
    return DONE;
  }
  if (command == "--version") {
    io.out << "tovtool 7.0\n";
    return DONE;
  }
  if (command == "res") return resCommand(rest, io);
  if (command == "config") return configCommand(rest, io);
  if (command == "drivers") return driversCommand(rest, io);
  if (command == "texts") return textsCommand(rest, io);
  io.err << "tovtool: unknown command " << command << "\n" << HELP;
  return USAGE;
}

}  // namespace tov::tool
