// Thin file access by handle over POSIX: open an existing file for reading and writing,
// read, write, seek, tell, close. Each operation is one system request with one fixed
// failure value.
#pragma once
#include <cstdint>

namespace tov {

// The handle, or 0 on failure. Never creates a file; a file without any write
// permission bit is refused (read-only), even for root. Never answers descriptor 0,
// which may be free when the process started with standard input closed.
int DOPEN(const char* name);
// 0 when closed, else a non-zero error code (6 for a handle that is not open).
int DCLOSE(int handle);
// Bytes read (short at the end of the file); 0 on failure.
uint16_t DREAD(void* buffer, uint16_t count, int handle);
// Bytes written (short when the disk is full); 0 on failure. A count of 0 writes
// nothing and leaves the file's length alone.
uint16_t DWRITE(const void* buffer, uint16_t count, int handle);
// origin 0 from the start, 1 from the current position, 2 from the end. New position, or -1.
int32_t DSEEK(int handle, int32_t distance, int origin);
int32_t DTELL(int handle);

// DREAD and DWRITE for one transfer of more than 64 KiB: moving the rest of a file takes
// a few large requests instead of many small ones. Same results, same faults.
uint32_t DREADLONG(void* buffer, uint32_t count, int handle);
uint32_t DWRITELONG(const void* buffer, uint32_t count, int handle);

// Fault injection for tests. Arming makes the nth read or write call from now (1 = the next
// one; calls with a count of 0 do not count) transfer at most `keep` bytes for real and
// report that many: keep 0 is a failed call, anything less than the count a short one
// (a full disk, a file cut short). One fault of each direction can be armed at a time;
// it fires once. Off, the cost is one test of a counter per call.
void injectWriteFault(int nth, uint16_t keep = 0);
void injectReadFault(int nth, uint16_t keep = 0);
// True while an armed fault has not fired yet (the operation made fewer calls).
bool writeFaultPending();
bool readFaultPending();
void clearFileFaults();

}  // namespace tov
