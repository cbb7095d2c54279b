#include "core/fileidentity.h"

#include <sys/xattr.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <vector>

namespace tov {
namespace {

std::string reason() { return std::strerror(errno); }

bool isOneOfMyGroups(gid_t gid) {
  if (gid == getegid()) return true;
  int count = getgroups(0, nullptr);
  if (count <= 0) return false;
  std::vector<gid_t> groups(std::size_t(count), 0);
  count = getgroups(count, groups.data());
  for (int i = 0; i < count; ++i)
    if (groups[std::size_t(i)] == gid) return true;
  return false;
}

// The names of the extended attributes, NUL-separated as the kernel lists them; an empty
// list where the file system keeps none.
bool attributeNames(const std::string& path, int fd, std::vector<std::string>& names) {
  std::vector<char> list;
  for (;;) {
    ssize_t size = fd >= 0 ? flistxattr(fd, nullptr, 0) : listxattr(path.c_str(), nullptr, 0);
    if (size < 0) return errno == ENOTSUP;
    list.resize(std::size_t(size));
    ssize_t got = fd >= 0 ? flistxattr(fd, list.data(), list.size())
                          : listxattr(path.c_str(), list.data(), list.size());
    if (got < 0 && errno == ERANGE) continue;  // one was added meanwhile
    if (got < 0) return errno == ENOTSUP;
    list.resize(std::size_t(got));
    break;
  }
  for (std::size_t at = 0; at < list.size();) {
    std::string name(list.data() + at);
    at += name.size() + 1;
    if (!name.empty()) names.push_back(name);
  }
  return true;
}

bool attributeValue(const std::string& path, const std::string& name, std::vector<char>& value) {
  for (;;) {
    ssize_t size = getxattr(path.c_str(), name.c_str(), nullptr, 0);
    if (size < 0) return false;
    value.resize(std::size_t(size));
    ssize_t got = getxattr(path.c_str(), name.c_str(), value.data(), value.size());
    if (got < 0 && errno == ERANGE) continue;
    if (got < 0) return false;
    value.resize(std::size_t(got));
    return true;
  }
}

// The copy's attributes become exactly the file's: those the directory gave it (a default
// ACL) and the file lacks go, then every one of the file's is set.
Status copyAttributes(int copy, const std::string& path) {
  std::vector<std::string> theirs, ours;
  if (!attributeNames(path, -1, theirs))
    return failure("its extended attributes cannot be read (" + reason() + ")");
  if (!attributeNames("", copy, ours))
    return failure("the copy's extended attributes cannot be read (" + reason() + ")");
  for (const std::string& name : ours) {
    bool kept = false;
    for (const std::string& t : theirs) kept = kept || t == name;
    if (!kept && fremovexattr(copy, name.c_str()) != 0)
      return failure("the attribute " + name + " cannot be taken off a copy (" + reason() + ")");
  }
  std::vector<char> value;
  for (const std::string& name : theirs) {
    if (!attributeValue(path, name, value))
      return failure("its attribute " + name + " cannot be read (" + reason() + ")");
    if (fsetxattr(copy, name.c_str(), value.data(), value.size(), 0) != 0)
      return failure("its attribute " + name + " cannot be set on a copy (" + reason() + ")");
  }
  return {};
}

}  // namespace

std::string whyNoCopyCanBeTheFile(const struct stat& info) {
  if (info.st_nlink > 1) return "it has other hard links";
  if (geteuid() == 0) return "";
  if (info.st_uid != geteuid()) return "another user owns it";
  if (!isOneOfMyGroups(info.st_gid)) return "its group is not one of yours";
  return "";
}

Status takeIdentity(int copy, const std::string& path, const struct stat& info) {
  // The group on its own first: a member of the file's group may set it where only root may
  // set the owner. The owner, where it differs, only root can give.
  if (fchown(copy, uid_t(-1), info.st_gid) != 0)
    return failure("its group cannot be given to a copy (" + reason() + ")");
  struct stat now {};
  if (fstat(copy, &now) != 0) return failure("the copy cannot be examined (" + reason() + ")");
  if (now.st_uid != info.st_uid && fchown(copy, info.st_uid, uid_t(-1)) != 0)
    return failure("its owner cannot be given to a copy (" + reason() + ")");
  // The mode after the owner, which may clear set-id bits; the ACL after the mode, since
  // setting the ACL sets the group's bits of the mode from its mask.
  if (fchmod(copy, info.st_mode & 07777) != 0)
    return failure("its mode cannot be given to a copy (" + reason() + ")");
  if (Status copied = copyAttributes(copy, path); !copied) return copied;
  return keepsIdentity(copy, info);
}

Status keepsIdentity(int copy, const struct stat& info) {
  if (fchmod(copy, info.st_mode & 07777) != 0)
    return failure("its mode cannot be given to a copy (" + reason() + ")");
  struct stat now {};
  if (fstat(copy, &now) != 0) return failure("the copy cannot be examined (" + reason() + ")");
  if (now.st_uid != info.st_uid || now.st_gid != info.st_gid)
    return failure("a copy does not keep its owner and group");
  if ((now.st_mode & 07777) != (info.st_mode & 07777))
    return failure("a copy does not keep its mode");
  return {};
}

}  // namespace tov
