#pragma once
// A fresh data directory under /tmp for one test: made empty, set as the persistent data path, and
// removed with everything in it when the test ends.
#include <string>

class TempDataDir {
 public:
  // `tag` names the folder ("/tmp/rollcrash-<tag>-XXXXXX"), so a leftover shows which test made it.
  explicit TempDataDir(const std::string& tag = "test");
  ~TempDataDir();
  TempDataDir(const TempDataDir&) = delete;
  TempDataDir& operator=(const TempDataDir&) = delete;

  const std::string& Path() const { return _path; }
  // Path() + "/" + name.
  std::string File(const std::string& name) const { return _path + "/" + name; }

 private:
  std::string _path;
};
