// Kernel handles of the Linux backend: every object that the program closes
// with CloseHandle (files here; the radio and SMS parts add their own)
// derives from KernelObject and is handed out through makeHandle, so that
// CloseHandle can tell a live handle from a stale or foreign one.
#pragma once

#include <memory>

#include "platform/types.h"

namespace linuxdev {

class KernelObject {
 public:
  virtual ~KernelObject() = default;
  // What closing reports; the object is destroyed either way.
  virtual bool close() { return true; }
};

// Takes ownership; the handle stays valid until CloseHandle.
plat::HANDLE makeHandle(std::unique_ptr<KernelObject> object);

// The live object behind `handle`, or null.
KernelObject* objectOf(plat::HANDLE handle);

template <typename T>
T* objectAs(plat::HANDLE handle) {
  return dynamic_cast<T*>(objectOf(handle));
}

}  // namespace linuxdev
