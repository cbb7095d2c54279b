// The one way the file layer and the tools report a failure: a value, or the reason it could
// not be had. The reason is a phrase for a message ("cannot be read (Input/output error)"),
// with a small code beside it for callers that must tell failures apart (a lock another
// program holds, a file that is not there). Callers pass a failure up unchanged, or add to
// its words; nothing is thrown.
#pragma once
#include <cassert>
#include <string>
#include <utility>
#include <variant>

namespace tov {

struct Failure {
  std::string why;
  int code = 0;  // 0 unless the operation documents its codes
};

inline Failure failure(std::string why, int code = 0) { return Failure{std::move(why), code}; }

template <class T>
class [[nodiscard]] Result {
 public:
  Result(T value) : state_(std::move(value)) {}          // NOLINT(google-explicit-constructor)
  Result(Failure failed) : state_(std::move(failed)) {}  // NOLINT(google-explicit-constructor)

  bool ok() const { return state_.index() == 0; }
  explicit operator bool() const { return ok(); }

  T& value() {
    assert(ok());
    return std::get<0>(state_);
  }
  const T& value() const {
    assert(ok());
    return std::get<0>(state_);
  }
  T* operator->() { return &value(); }
  T& operator*() { return value(); }

  const Failure& failed() const {
    assert(!ok());
    return std::get<1>(state_);
  }
  const std::string& why() const { return failed().why; }
  int code() const { return failed().code; }

 private:
  std::variant<T, Failure> state_;
};

// A result that carries no value: done, or the reason it was not.
template <>
class [[nodiscard]] Result<void> {
 public:
  Result() = default;
  Result(Failure failed) : failed_(std::move(failed)), ok_(false) {}  // NOLINT

  bool ok() const { return ok_; }
  explicit operator bool() const { return ok_; }
  const Failure& failed() const {
    assert(!ok_);
    return failed_;
  }
  const std::string& why() const { return failed().why; }
  int code() const { return failed().code; }

 private:
  Failure failed_;
  bool ok_ = true;
};

using Status = Result<void>;

}  // namespace tov
