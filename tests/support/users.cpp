/*
 * Runs a callback in a forked child under another user, group and supplementary groups, and
 * returns the callback's string through a pipe. The child exits 2 when it cannot switch user and 3
 * when its write fails. The parent returns nothing on any failed read, abnormal death or nonzero
 * exit.
 */
#include "users.h"

#include <grp.h>
#include <sys/wait.h>
#include <unistd.h>

#include "core/descriptor.h"

namespace tov::test {

bool canChangeUser() { return geteuid() == 0; }

std::optional<std::string> runAs(uid_t uid, gid_t gid, const std::vector<gid_t>& groups,
                                 const std::function<std::string()>& work) {
  int ends[2];
  if (pipe(ends) != 0) return std::nullopt;
  UniqueFd reading(ends[0]), writing(ends[1]);
  pid_t pid = fork();
  if (pid < 0) return std::nullopt;
  if (pid == 0) {
    reading.reset();
    // Groups and gid change before uid because a process that has left root may no longer change
    // them; a child already running as uid skips all three.
    bool changed = uid == geteuid() || (setgroups(groups.size(), groups.data()) == 0 &&
                                        setgid(gid) == 0 && setuid(uid) == 0);
    if (!changed) _exit(2);
    std::string said = work();
    _exit(writeAll(writing.get(), said.data(), said.size()) ? 0 : 3);
  }
  // The parent closes its write end so readToEnd sees end of file once the child exits.
  writing.reset();
  std::string said;
  bool read = readToEnd(reading.get(), said);
  int status = 0;
  waitpid(pid, &status, 0);
  if (!read || !WIFEXITED(status) || WEXITSTATUS(status) != 0) return std::nullopt;
  return said;
}

}  // namespace tov::test
