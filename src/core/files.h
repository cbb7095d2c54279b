// Whether a file may be opened for update. The files the installer changes carry the DOS
// read-only attribute as "no write permission bit at all", which must be honoured even
// by root, whose open() would succeed regardless.
#pragma once
#include <sys/stat.h>

namespace tov {

// LinkLoop: the name leads round a loop of symbolic links, and so to no file at all.
enum class Updatable { Yes, Missing, NotRegular, ReadOnly, LinkLoop };

Updatable updatable(const struct stat& info);
Updatable updatable(const char* name);

// What keeps a file from being updated, in the words both programs print ("no such file",
// "read-only file"); empty for Yes.
const char* whyNotUpdatable(Updatable verdict);

// Whether two stat results describe one file (the same inode on the same device).
bool sameFile(const struct stat& a, const struct stat& b);

}  // namespace tov
