/*
 * Keeps one armed fault per request kind and one kill countdown in process-wide state;
 * allowedBytes and requestAllowed tick the kill countdown (reads excepted) and this kind's fault,
 * ending the process or failing with the armed errno when a count reaches zero.
 */
#include "core/filefaults.h"

#include <unistd.h>

#include <algorithm>
#include <array>

namespace tov {
namespace {

struct Fault {
  int countdown = 0;  // fires when it reaches 0 from 1
  uint32_t keep = 0;
  int error = 0;
};

constexpr std::size_t KINDS = 6;
std::array<Fault, KINDS> faults;
int killCountdown = 0;

Fault& faultOf(FileRequest kind) { return faults[std::size_t(kind)]; }

void dieIfDue(FileRequest kind) {
  if (kind == FileRequest::Read || killCountdown == 0) return;
  if (--killCountdown == 0) _exit(KILLEDSTATUS);
}

// True when the armed fault of this kind fires on this request.
bool fires(FileRequest kind) {
  Fault& f = faultOf(kind);
  // A countdown of 0 means unarmed; armed with nth 2, the first request takes it to 1 and passes,
  // and the second takes it to 0 and fires, leaving it disarmed.
  if (f.countdown == 0 || --f.countdown > 0) return false;
  errno = f.error;
  return true;
}

}  // namespace

void injectFault(FileRequest kind, int nth, uint32_t keep, int error) {
  faultOf(kind) = {std::max(nth, 0), keep, error};
}

bool faultPending(FileRequest kind) { return faultOf(kind).countdown > 0; }

void injectKill(int nth) { killCountdown = std::max(nth, 0); }

void injectWriteFault(int nth, uint16_t keep) {
  injectFault(FileRequest::Write, nth, keep, ENOSPC);
}
void injectReadFault(int nth, uint16_t keep) { injectFault(FileRequest::Read, nth, keep, EIO); }
bool writeFaultPending() { return faultPending(FileRequest::Write); }
bool readFaultPending() { return faultPending(FileRequest::Read); }

void clearFileFaults() {
  faults = {};
  killCountdown = 0;
}

std::size_t allowedBytes(FileRequest kind, std::size_t count) {
  // Zero-byte requests return before either countdown moves, so they never count toward nth.
  if (count == 0) return 0;
  dieIfDue(kind);
  if (!fires(kind)) return count;
  return std::min<std::size_t>(count, faultOf(kind).keep);
}

bool requestAllowed(FileRequest kind) {
  dieIfDue(kind);
  return !fires(kind);
}

}  // namespace tov
