// A bundle folder in a temporary directory: <tmp>/Quorvane.app/Contents/{MacOS,Resources}.
// While it lives, the program believes it runs from the bundle, and vConfigurations is made
// anew so that ResourcesPath names the bundle's resources folder. Its settings file is kept in
// the temporary directory too: tests run in parallel processes, and one shared settings file
// would let one test read what another wrote.
#pragma once

#include <string>

#include "tests/support/temp_dir.h"

namespace testsupport {

class BundleFixture {
 public:
  // kOwn: the configuration folder (XDG_CONFIG_HOME) is one of the fixture's own, gone with it.
  // kGiven: the process's configuration folder stays for the whole run, so that whoever started
  // the process can look at what the run left there (Qt fixes its settings paths once).
  enum class ConfigFolder { kOwn, kGiven };

  explicit BundleFixture(ConfigFolder config = ConfigFolder::kOwn);
  ~BundleFixture();

  const std::string& BundlePath() const { return bundle_; }
  // The bundle's resources folder, ending in '/'.
  std::string ResourcesPath() const { return bundle_ + "/Contents/Resources/"; }
  // Writes a file under the resources folder (name like "geoids/egm96").
  void WriteResource(const std::string& name, const std::string& bytes) const;
  // Copies a file into the resources folder (name like "geoids/egm96").
  void CopyResource(const std::string& source, const std::string& name) const;

 private:
  TempDir dir_;
  std::string bundle_;
  bool ownConfigHome_;
  bool hadConfigHome_ = false;
  std::string configHome_;
};

}  // namespace testsupport
