// Thin file access by handle over POSIX: open an existing file for reading and writing,
// read, write, seek, tell, close. Each operation is one system request with one fixed
// failure value.
#pragma once
#include <cstdint>

namespace tov {

// The handle, or 0 on failure. Never creates a file; a file without any write
// permission bit is refused (read-only), even for root.
int DOPEN(const char* name);
// 0 when closed, else a non-zero error code.
int DCLOSE(int handle);
// Bytes read (short at the end of the file); 0 on failure.
uint16_t DREAD(void* buffer, uint16_t count, int handle);
// Bytes written (short when the disk is full); 0 on failure.
uint16_t DWRITE(const void* buffer, uint16_t count, int handle);
// origin 0 from the start, 1 from the current position, 2 from the end. New position, or -1.
int32_t DSEEK(int handle, int32_t distance, int origin);
int32_t DTELL(int handle);

}  // namespace tov
