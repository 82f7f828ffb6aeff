// What a HANDLE points to on Linux: any object that CloseHandle may delete.
#pragma once

namespace linux_kernel {

struct Object {
  virtual ~Object() = default;
};

}  // namespace linux_kernel
