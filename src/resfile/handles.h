// File access by handle over POSIX: open an existing file for reading and writing, read,
// write, seek, tell, close. Each handle keeps its own position; reads and writes go to the
// file at that position, so a handle's position never depends on the descriptor's.
//
// Reads are buffered in large blocks: a walk over a resource file's entries, or a catalog
// load, pays one system call per block rather than one per header. The block a handle
// reads ahead is forgotten when the handle writes, and at the start of every resource-file
// operation (forgetReadAhead), so a change made by another program between operations is
// always seen. Results and failures are those of one read at the position: a short count
// at the end of the file, 0 for a failure.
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

// Makes an open descriptor a handle of this layer, at position 0; the handle (moved off
// descriptor 0 if need be) or 0. The handle owns the descriptor from then on.
int adoptHandle(int fd);
// Makes `handle` a handle of the file that `with` is open on, at `with`'s position, and
// closes `with`: after a file was replaced, its old handle number reaches the new file.
bool replaceHandle(int handle, int with);
// Drops whatever `handle` read ahead, so the next read asks the file again.
void forgetReadAhead(int handle);

}  // namespace tov
