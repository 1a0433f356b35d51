// A test fixture for unpack runs: a scoped working directory holding the package, and the
// tool run there with arguments and standard input.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/package_fixture.h"
#include "support/run_zarv.h"
#include "support/temp_dir.h"

class UnpackFixture : public ::testing::Test {
 protected:
  // The package file `name` in the working directory, made of `entries`.
  void writePackage(const std::vector<ZipEntrySpec>& entries,
                    const std::string& name = "testdata.zip") {
    writeFile(dir / name, buildZip(entries));
  }
  // Runs "zarv -unpack -in testdata.zip" plus `args` in the working directory.
  ZarvResult unpack(const std::vector<std::string>& args, const std::string& input = "",
                    const std::string& package = "testdata.zip") {
    ZarvRun run;
    run.args = {"-unpack", "-in", package};
    run.args.insert(run.args.end(), args.begin(), args.end());
    run.input = input;
    run.workingDirectory = dir.path();
    return runZarv(run);
  }

  ScopedTempDir dir;
};

// The front end's line after a failing unpack.
inline std::string unpackFailed(int status) {
  return "Error(" + std::to_string(status) + ") : UnPack Function error.\n";
}
