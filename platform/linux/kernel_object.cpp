/*
 * Keeps every live kernel object in a map keyed by the object's own address, which is also the
 * handle handed out. A mutex guards the map, and CloseHandle removes an entry and destroys its
 * object.
 */
#include "platform/linux/kernel_object.h"

#include <mutex>
#include <unordered_map>

#include "platform/handles.h"

namespace linuxdev {
namespace {

std::mutex liveLock;
std::unordered_map<plat::HANDLE, std::unique_ptr<KernelObject>>& live() {
  // Allocated once and never freed, so the map outlives static destruction.
  static auto* objects =
      new std::unordered_map<plat::HANDLE, std::unique_ptr<KernelObject>>();
  return *objects;
}

}  // namespace

plat::HANDLE makeHandle(std::unique_ptr<KernelObject> object) {
  plat::HANDLE handle = object.get();
  const std::lock_guard<std::mutex> hold(liveLock);
  live().emplace(handle, std::move(object));
  return handle;
}

KernelObject* objectOf(plat::HANDLE handle) {
  const std::lock_guard<std::mutex> hold(liveLock);
  const auto found = live().find(handle);
  return found == live().end() ? nullptr : found->second.get();
}

}  // namespace linuxdev

namespace plat {

BOOL CloseHandle(HANDLE hObject) {
  std::unique_ptr<linuxdev::KernelObject> object;
  {
    const std::lock_guard<std::mutex> hold(linuxdev::liveLock);
    const auto found = linuxdev::live().find(hObject);
    if (found == linuxdev::live().end()) return 0;
    object = std::move(found->second);
    linuxdev::live().erase(found);
  }
  // close() runs outside the lock. The object is destroyed when `object` leaves scope, whatever
  // close() returns.
  return object->close() ? 1 : 0;
}

}  // namespace plat
