// Threads, Sleep, the call lock and CloseHandle over the standard library.
#include <chrono>
#include <mutex>
#include <thread>

#include "platform/handles.h"
#include "platform/linux/kernel_object.h"
#include "platform/thread.h"

namespace {

// The thread runs detached: like the handset's, it ends with the process,
// and its handle only says that it was started.
struct ThreadHandle : linux_kernel::Object {};

// Re-entrant like the handset's critical section. Never destroyed, so a
// thread still running at exit never meets a destroyed mutex.
std::recursive_mutex& callLock() {
  static auto* lock = new std::recursive_mutex;
  return *lock;
}

}  // namespace

namespace plat {

HANDLE CreateThread(const void* /*lpThreadAttributes*/, size_t /*dwStackSize*/,
                    LPTHREAD_START_ROUTINE lpStartAddress, void* lpParameter,
                    uint32_t /*dwCreationFlags*/, uint32_t* lpThreadId) {
  if (lpStartAddress == nullptr) return nullptr;
  static std::mutex idLock;
  static uint32_t lastId = 0;
  std::thread thread(lpStartAddress, lpParameter);
  thread.detach();
  if (lpThreadId != nullptr) {
    std::lock_guard<std::mutex> hold(idLock);
    *lpThreadId = ++lastId;
  }
  return new ThreadHandle;
}

void Sleep(uint32_t dwMilliseconds) {
  std::this_thread::sleep_for(std::chrono::milliseconds(dwMilliseconds));
}

void EnterCallLock() { callLock().lock(); }

void LeaveCallLock() { callLock().unlock(); }

BOOL CloseHandle(HANDLE hObject) {
  if (hObject == nullptr) return 0;
  delete static_cast<linux_kernel::Object*>(hObject);
  return 1;
}

}  // namespace plat
