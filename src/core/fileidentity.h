// A file's identity beyond its bytes: owner, group, mode, ACL and extended attributes (the
// ACL is the attribute system.posix_acl_access). A copy that is to take a file's place
// must carry all of it, or the change keeps the file itself and works in place.
#pragma once
#include <sys/stat.h>

#include <string>

#include "core/result.h"

namespace tov {

// Why no copy this process makes could become the file `info`, or "" when one can: "it has
// other hard links", "another user owns it", "its group is not one of yours".
std::string whyNoCopyCanBeTheFile(const struct stat& info);

// Gives the open copy `copy` the owner, group, mode, ACL and extended attributes of the
// file at `path` (whose stat is `info`), each checked, and then checks that it holds them.
Status takeIdentity(int copy, const std::string& path, const struct stat& info);

// Gives `copy` the mode of `info` again (a write may have cleared the set-id bits) and
// checks that owner, group and mode are the file's.
Status keepsIdentity(int copy, const struct stat& info);

}  // namespace tov
