// Failures and sudden deaths of file requests, made to order by tests. Every read, write,
// sync, rename and creation that the installer and its tools make on the files they
// change asks here first; with nothing armed that costs a test of a counter.
#pragma once
#include <cerrno>
#include <cstddef>
#include <cstdint>

namespace tov {

enum class FileRequest { Read, Write, Sync, Rename, Create, Remove };

// Makes the nth request of this kind from now (1 = the next one) fail with `error`. A read
// or a write still moves up to `keep` bytes for real and reports that many: keep 0 is a
// failed call, anything below the count a short one (a full disk, a file cut short).
// Requests to move 0 bytes do not count. One fault per kind at a time; it fires once.
void injectFault(FileRequest kind, int nth, uint32_t keep = 0, int error = EIO);
// True while an armed fault has not fired yet (the work made fewer requests).
bool faultPending(FileRequest kind);

// The process ends at once (_exit with KILLEDSTATUS) just before the nth request from now
// that would change a file: a write, sync, rename, creation or removal.
constexpr int KILLEDSTATUS = 86;
void injectKill(int nth);

// The short forms the handle-layer tests know: a write fault fails with ENOSPC, a read
// fault with EIO.
void injectWriteFault(int nth, uint16_t keep = 0);
void injectReadFault(int nth, uint16_t keep = 0);
bool writeFaultPending();
bool readFaultPending();
void clearFileFaults();

// For the code that makes the requests. How many of `count` bytes this read or write may
// move; when fewer, errno holds the armed error.
std::size_t allowedBytes(FileRequest kind, std::size_t count);
// For the other kinds: false when an armed fault fails this request (errno set).
bool requestAllowed(FileRequest kind);

}  // namespace tov
