// terminfo's parameter language for the browser build, where there is no ncurses to fill in
// the built-in description's strings: the stack machine of terminfo(5) over integers.
#include <array>
#include <cstdio>
#include <string>
#include <vector>

#include "screen/web_parameters.h"

namespace tov {
namespace {

class Evaluator {
 public:
  Evaluator(const std::string& capability, int a, int b) : s_(capability) {
    params_[0] = a;
    params_[1] = b;
  }
  // The first parameter a text: it stands on the stack as TEXT, which only %s and %l read.
  Evaluator(const std::string& capability, const char* text)
      : s_(capability), text_(text != nullptr ? text : "") {
    params_[0] = TEXT;
  }

  std::string run() {
    while (i_ < s_.size()) {
      char c = s_[i_++];
      if (c != '%' || i_ >= s_.size()) {
        out_ += c;
        continue;
      }
      step();
    }
    return out_;
  }

 private:
  int pop() {
    if (stack_.empty()) return 0;
    int v = stack_.back();
    stack_.pop_back();
    return v;
  }
  void push(int v) { stack_.push_back(v); }

  // Skips to the %e or %; that ends the part being skipped (nested conditionals stepped
  // over); `toElse` stops at an %e of the same level too.
  void skip(bool toElse) {
    int depth = 0;
    while (i_ < s_.size()) {
      if (s_[i_++] != '%' || i_ >= s_.size()) continue;
      char c = s_[i_++];
      if (c == '?') ++depth;
      if (c == ';') {
        if (depth == 0) return;
        --depth;
      }
      if (c == 'e' && depth == 0 && toElse) return;
    }
    i_ = s_.size();
  }

  // %d and its printf-like relatives: flags, width and precision as printf takes them; %s
  // writes the text parameter.
  void format(char first) {
    std::string spec = "%";
    if (first == ':') first = s_[i_++];
    char c = first;
    while (std::string("-+# .0123456789").find(c) != std::string::npos && i_ < s_.size()) {
      spec += c;
      c = s_[i_++];
    }
    std::array<char, 64> buffer{};
    int n = 0;
    if (c == 's') {
      if (pop() == TEXT) out_ += text_;
      return;
    }
    spec += c;
    n = std::snprintf(buffer.data(), buffer.size(), spec.c_str(), pop());
    if (n > 0) out_.append(buffer.data(), std::size_t(n) < buffer.size() ? n : buffer.size() - 1);
  }

  void step() {
    char c = s_[i_++];
    switch (c) {
      case '%': out_ += '%'; return;
      case 'c': {
        // A NUL would end the string where it is passed on: terminfo sends 0200 instead.
        char ch = char(pop());
        out_ += ch == 0 ? '\x80' : ch;
        return;
      }
      case 'p':
        if (i_ < s_.size() && s_[i_] >= '1' && s_[i_] <= '9') push(params_[s_[i_++] - '1']);
        return;
      case 'P':
      case 'g': {
        if (i_ >= s_.size()) return;
        char v = s_[i_++];
        int* slot = v >= 'a' && v <= 'z'   ? &dynamic_[v - 'a']
                    : v >= 'A' && v <= 'Z' ? &fixed_[v - 'A']
                                           : nullptr;
        if (slot == nullptr) return;
        if (c == 'P')
          *slot = pop();
        else
          push(*slot);
        return;
      }
      case '\'':
        if (i_ + 1 < s_.size()) {
          push(static_cast<unsigned char>(s_[i_]));
          i_ += 2;
        }
        return;
      case '{': {
        int v = 0;
        while (i_ < s_.size() && s_[i_] >= '0' && s_[i_] <= '9') v = v * 10 + (s_[i_++] - '0');
        if (i_ < s_.size() && s_[i_] == '}') ++i_;
        push(v);
        return;
      }
      case 'l': push(pop() == TEXT ? int(text_.size()) : 0); return;
      case 'i': ++params_[0], ++params_[1]; return;
      case '?': return;
      case 't':
        if (pop() == 0) skip(true);
        return;
      case 'e': skip(false); return;
      case ';': return;
      case '!': push(!pop()); return;
      case '~': push(~pop()); return;
      default: break;
    }
    if (std::string("+-*/m&|^=<>AO").find(c) != std::string::npos) {
      int y = pop(), x = pop();
      push(binary(c, x, y));
      return;
    }
    format(c);
  }

  static int binary(char op, int x, int y) {
    switch (op) {
      case '+': return x + y;
      case '-': return x - y;
      case '*': return x * y;
      case '/': return y != 0 ? x / y : 0;
      case 'm': return y != 0 ? x % y : 0;
      case '&': return x & y;
      case '|': return x | y;
      case '^': return x ^ y;
      case '=': return x == y;
      case '<': return x < y;
      case '>': return x > y;
      case 'A': return x && y;
      case 'O': return x || y;
      default: return 0;
    }
  }

  // Stands for the text parameter on the stack: no number a capability computes.
  static constexpr int TEXT = -0x7fff'ffff;

  const std::string& s_;
  std::string text_;
  std::size_t i_ = 0;
  std::string out_;
  std::array<int, 9> params_{};
  std::array<int, 26> dynamic_{}, fixed_{};
  std::vector<int> stack_;
};

}  // namespace

std::string evaluateParameters(const std::string& capability, int a, int b) {
  if (capability.empty()) return {};
  return Evaluator(capability, a, b).run();
}

std::string evaluateParameters(const std::string& capability, const char* text) {
  if (capability.empty()) return {};
  return Evaluator(capability, text).run();
}

}  // namespace tov
