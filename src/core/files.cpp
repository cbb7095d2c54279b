/*
 * Decides from a file's stat result whether it may be opened for update, gives the printed phrase
 * for each verdict, and tells whether two stat results are one file.
 */
#include "core/files.h"

#include <cerrno>

namespace tov {

Updatable updatable(const struct stat& info) {
  if (!S_ISREG(info.st_mode)) return Updatable::NotRegular;
  // Any single write bit, whether the owner's, the group's or others', is enough; only a mode with
  // none of them is read-only.
  if ((info.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0) return Updatable::ReadOnly;
  return Updatable::Yes;
}

const char* whyNotUpdatable(Updatable verdict) {
  switch (verdict) {
    case Updatable::Missing: return "no such file";
    case Updatable::NotRegular: return "not a regular file";
    case Updatable::ReadOnly: return "read-only file";
    case Updatable::LinkLoop: return "a loop of symbolic links";
    case Updatable::Yes: return "";
  }
  return "";
}

Updatable updatable(const char* name) {
  struct stat info {};
  // Only ELOOP is told apart; every other stat failure reads as Missing.
  if (stat(name, &info) != 0) return errno == ELOOP ? Updatable::LinkLoop : Updatable::Missing;
  return updatable(info);
}

bool sameFile(const struct stat& a, const struct stat& b) {
  return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

}  // namespace tov
