/*
 * Makes a uniquely named folder, points the device's persistent data path at it and deletes it on
 * destruction.
 */
#include "support/TempDataDir.h"

#include <stdlib.h>

#include <filesystem>
#include <stdexcept>
#include <system_error>
#include <vector>

#include "platform/device/Device.h"

TempDataDir::TempDataDir(const std::string& tag) {
  std::string pattern = "/tmp/rollcrash-" + tag + "-XXXXXX";
  // mkdtemp replaces the X's in place, so it needs a writable, zero-terminated copy.
  std::vector<char> buffer(pattern.begin(), pattern.end());
  buffer.push_back('\0');
  if (!::mkdtemp(buffer.data())) throw std::runtime_error("cannot make a temporary data directory from " + pattern);
  _path = buffer.data();
  Device::SetPersistentDataPath(_path);
}

TempDataDir::~TempDataDir() {
  // With an error code remove_all reports failure instead of throwing out of the destructor.
  std::error_code ignored;
  std::filesystem::remove_all(_path, ignored);
}
