// The least a program can do to list a display-driver catalog: read the file once and keep
// every driver's number and name. The baseline that the installer's own loading
// (catalog_loadpath) is held against, whole process against whole process, by
// catalog_process. Plain C library and system calls, nothing of the installer's.
#include <fcntl.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

struct Entry {
  uint32_t number;
  char name[42];
};

uint32_t le(const unsigned char* p, int bytes) {
  uint32_t v = 0;
  for (int i = bytes - 1; i >= 0; --i) v = (v << 8) | p[i];
  return v;
}

// The file streamed once through one buffer: what is looked at is made to be in the
// buffer, what is passed over is read past.
class Stream {
 public:
  explicit Stream(int fd) : fd_(fd) {}
  // The next `n` bytes (at most the buffer's size), or null at the end of the file.
  const unsigned char* peek(std::size_t n) {
    if (end_ - at_ < n) {
      std::memmove(buffer_, buffer_ + at_, end_ - at_);
      end_ -= at_;
      at_ = 0;
      while (end_ < n) {
        ssize_t got = read(fd_, buffer_ + end_, sizeof buffer_ - end_);
        if (got <= 0) return nullptr;
        end_ += std::size_t(got);
      }
    }
    return buffer_ + at_;
  }
  bool skip(std::size_t n) {
    while (end_ - at_ < n) {
      n -= end_ - at_;
      at_ = end_ = 0;
      ssize_t got = read(fd_, buffer_, sizeof buffer_);
      if (got <= 0) return false;
      end_ = std::size_t(got);
    }
    at_ += n;
    return true;
  }

 private:
  int fd_;
  unsigned char buffer_[1 << 16];
  std::size_t at_ = 0, end_ = 0;
};

}  // namespace

int main(int argc, char** argv) {
  const char* path = argc > 1 ? argv[1] : "TOVDRV.RES";
  int fd = open(path, O_RDONLY | O_CLOEXEC);
  if (fd < 0) return 1;
  static Stream file(fd);
  const unsigned char* header = file.peek(75);
  if (header == nullptr) return 1;
  uint32_t count = le(header + 73, 2);
  file.skip(75);

  auto* list = static_cast<Entry*>(std::malloc(sizeof(Entry) * (count + 1)));
  if (list == nullptr) return 1;
  list[0].number = 0xFFFFFFFF;
  std::strcpy(list[0].name, "None");
  uint32_t listed = 1;
  for (uint32_t i = 0; i < count; ++i) {
    const unsigned char* entry = file.peek(10);
    if (entry == nullptr) break;
    std::size_t length = le(entry + 8, 2);
    bool driver = std::memcmp(entry, "GRAF", 4) == 0 && length >= 127;
    uint32_t number = le(entry + 4, 4);
    file.skip(10);
    const unsigned char* data = driver ? file.peek(127) : nullptr;
    if (data != nullptr && std::memcmp(data, "MERODRV2", 8) == 0) {
      list[listed].number = number;
      std::size_t name = strnlen(reinterpret_cast<const char*>(data + 102), 25);
      std::memcpy(list[listed].name, data + 102, name);
      list[listed].name[name] = '\0';
      ++listed;
    }
    if (!file.skip(length)) break;
  }
  close(fd);
  std::printf("%u\n", listed);
  std::free(list);
  return 0;
}
