// Running a piece of a test as another user, the way users really run the tools: a member
// of a shared installation's group, not root. CI runs as root, so the tests change user in
// a child process; a test run by a plain user can only be itself.
#pragma once
#include <sys/types.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace tov::test {

// A user nobody logs in as, and a group of our own choosing that is not its own.
constexpr uid_t SPAREUSER = 65534;
constexpr gid_t SPAREGROUP = 65534;
constexpr gid_t SHAREDGROUP = 4242;
constexpr uid_t OTHERUSER = 4243;

// Whether this process may become another user (it runs as root).
bool canChangeUser();

// Runs `work` in a child process as `uid`, with primary group `gid` and the supplementary
// `groups`; what it answers, or nothing when the child could not change user or died.
std::optional<std::string> runAs(uid_t uid, gid_t gid, const std::vector<gid_t>& groups,
                                 const std::function<std::string()>& work);

}  // namespace tov::test
