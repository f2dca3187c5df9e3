#include "platform/win32/headless.h"

#include <map>
#include <memory>
#include <mutex>

namespace {

struct Block {
  std::unique_ptr<char[]> bytes;
  SIZE_T size;
  int lockCount;
};

// Every live block of the process; blocks are allocated and handed over on any thread.
struct GlobalMemory {
  std::mutex mutex;
  std::map<HGLOBAL, Block> blocks;
  bool allocFails = false;
  std::uintptr_t lastMovableHandle = 0;

  Block* find(HGLOBAL handle) {
    const auto found = blocks.find(handle);
    return found == blocks.end() ? nullptr : &found->second;
  }
};

GlobalMemory& globalMemory() {
  static GlobalMemory instance;
  return instance;
}

}  // namespace

HGLOBAL GlobalAlloc(UINT uFlags, SIZE_T dwBytes) {
  GlobalMemory& memory = globalMemory();
  std::lock_guard<std::mutex> lock(memory.mutex);
  if (memory.allocFails) {
    return nullptr;
  }
  // At least one byte, so that even an empty block has an address to lock.
  std::unique_ptr<char[]> bytes(new char[dwBytes == 0 ? 1 : dwBytes]());
  HGLOBAL handle = bytes.get();
  if ((uFlags & GMEM_MOVEABLE) != 0) {
    // A movable block's handle is not its address; odd values never collide with the (aligned) fixed addresses.
    memory.lastMovableHandle += 2;
    handle = reinterpret_cast<HGLOBAL>(0x20001 + memory.lastMovableHandle);
  }
  memory.blocks[handle] = Block{std::move(bytes), dwBytes, 0};
  return handle;
}

LPVOID GlobalLock(HGLOBAL hMem) {
  GlobalMemory& memory = globalMemory();
  std::lock_guard<std::mutex> lock(memory.mutex);
  Block* block = memory.find(hMem);
  if (block == nullptr) {
    return nullptr;
  }
  ++block->lockCount;
  return block->bytes.get();
}

BOOL GlobalUnlock(HGLOBAL hMem) {
  GlobalMemory& memory = globalMemory();
  std::lock_guard<std::mutex> lock(memory.mutex);
  Block* block = memory.find(hMem);
  if (block == nullptr || block->lockCount == 0) {
    return FALSE;
  }
  --block->lockCount;
  return block->lockCount > 0 ? TRUE : FALSE;
}

HGLOBAL GlobalFree(HGLOBAL hMem) {
  GlobalMemory& memory = globalMemory();
  std::lock_guard<std::mutex> lock(memory.mutex);
  return memory.blocks.erase(hMem) == 1 ? nullptr : hMem;
}

SIZE_T GlobalSize(HGLOBAL hMem) {
  GlobalMemory& memory = globalMemory();
  std::lock_guard<std::mutex> lock(memory.mutex);
  const Block* block = memory.find(hMem);
  return block == nullptr ? 0 : block->size;
}

void Headless_SetGlobalAllocFails(bool fails) {
  GlobalMemory& memory = globalMemory();
  std::lock_guard<std::mutex> lock(memory.mutex);
  memory.allocFails = fails;
}

std::size_t Headless_GlobalMemoryBlockCount() {
  GlobalMemory& memory = globalMemory();
  std::lock_guard<std::mutex> lock(memory.mutex);
  return memory.blocks.size();
}
