// Threads, Sleep and the call lock over the standard library.
#include <chrono>
#include <memory>
#include <mutex>
#include <thread>

#include "platform/linux/kernel_object.h"
#include "platform/thread.h"

namespace {

// The thread runs detached: like the handset's, it ends with the process,
// and its handle only says that it was started.
class ThreadHandle : public linuxdev::KernelObject {};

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
  return linuxdev::makeHandle(std::make_unique<ThreadHandle>());
}

void Sleep(uint32_t dwMilliseconds) {
  std::this_thread::sleep_for(std::chrono::milliseconds(dwMilliseconds));
}

void EnterCallLock() { callLock().lock(); }

void LeaveCallLock() { callLock().unlock(); }

}  // namespace plat
