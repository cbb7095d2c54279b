// Resource files: "MERORSRC" header, then resources one after another, each a 10-byte
// entry (type, number, size) followed by its data. TOV.RES, the three driver catalogs and
// TOVINSTL.RES all share this format. The operations keep no state; each lookup or change
// reads the header again.
#pragma once
#include <cstdint>
#include <functional>

namespace tov {

constexpr int RFHEADERSIZE = 75;
constexpr int RFENTRYSIZE = 10;
constexpr char RFSIGNATURE[8] = {'M', 'E', 'R', 'O', 'R', 'S', 'R', 'C'};

struct RFHEADER {
  char signature[8];
  uint8_t reserved[65];  // written back exactly as read
  uint16_t count;
};

struct RFENTRY {
  char type[4];
  uint32_t number;
  uint16_t size;
};

// Called for each resource with the position at its first data byte; non-zero goes on.
using RFCALLBACK = std::function<int(RFENTRY* entry, int handle, uint16_t index)>;

// The handle, or 0 (missing, read-only, too short, wrong signature). Position 75.
int OPENRF(const char* name);
int CLOSERF(int handle);
int GETINFORF(RFHEADER* header, int handle);
// First resource of this type (4 bytes compared) and number; position at its data.
int GETRF(int handle, const char* type, uint32_t number, RFENTRY* entry);
// The index-th resource of this type, counting from 0; position at its data.
int GETNUMBEREDRF(int handle, const char* type, uint16_t index, RFENTRY* entry);
int GETALLRF(int handle, const RFCALLBACK& callback);
int GETDATARF(void* buffer, int handle, uint16_t size);
int ADDRF(int handle, const char* type, uint32_t number, uint16_t size, const void* data);
// Removes the first resource with the entry's type and number.
int REMOVERESRF(int handle, const RFENTRY* entry);

// What a look-up can tell, beyond GETRF's 1 and 0: the resource is there, it is not (every
// counted entry was read), or nobody can say, because a read failed or the file ends
// before the count does. An installation must not take "cannot say" for "not there".
enum class Found { Yes, No, Unreadable };
Found findRF(int handle, const char* type, uint32_t number, RFENTRY* entry);
Found findNumberedRF(int handle, const char* type, uint16_t index, RFENTRY* entry);

}  // namespace tov
