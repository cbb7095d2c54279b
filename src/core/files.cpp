#include "core/files.h"

#include <cerrno>

namespace tov {

Updatable updatable(const struct stat& info) {
  if (!S_ISREG(info.st_mode)) return Updatable::NotRegular;
  if ((info.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0) return Updatable::ReadOnly;
  return Updatable::Yes;
}

Updatable updatable(const char* name) {
  struct stat info {};
  if (stat(name, &info) != 0) return errno == ELOOP ? Updatable::LinkLoop : Updatable::Missing;
  return updatable(info);
}

bool sameFile(const struct stat& a, const struct stat& b) {
  return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

}  // namespace tov
