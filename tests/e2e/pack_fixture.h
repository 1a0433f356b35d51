// What the pack end-to-end tests share: a target directory "testdata" in a scoped temporary
// directory that is also the working directory of each run, and readers for what a run
// leaves behind (the Manifest's References, directory listings, hook logs).
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/run_zarv.h"
#include "support/temp_dir.h"

class PackTest : public ::testing::Test {
 protected:
  // testdata/a.txt, testdata/sub/b.txt and the empty directory testdata/empty.
  void SetUp() override;

  // A path below the working directory.
  std::string at(const std::string& relative) const { return tmp / relative; }
  // A path below the target directory.
  std::string target(const std::string& relative = "") const {
    return tmp / ("testdata/" + relative);
  }
  // Runs "zarv -pack <args>" in the working directory.
  ZarvResult pack(const std::vector<std::string>& args, const std::string& input = "",
                  unsigned long long fileSizeLimit = 0) const;
  // A hook script, run as "sh <name>", that writes its argument count and then each
  // argument in brackets to <name>.log, then runs `more` (shell text).
  std::string recorder(const std::string& name, const std::string& more = "") const;

  ScopedTempDir tmp;
};

struct ManifestReference {
  std::string uri;  // with the XML entities decoded
  std::string method;
  std::string digest;
};
// The References of a Manifest document in document order.
std::vector<ManifestReference> manifestReferences(const std::string& manifest);

// The names in a directory, sorted; empty when it cannot be read.
std::vector<std::string> directoryNames(const std::string& dir);

// The progress lines of a successful run without hooks, for the default package path.
extern const std::string kStartLine;
extern const std::string kDocumentLines;
extern const std::string kPackToLine;
