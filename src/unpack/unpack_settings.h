// What one unpack run was asked for, read once from the option table.
#pragma once

#include <string>

#include "cli/option_table.h"

struct UnpackSettings {
  bool utf8 = false;
  bool nocheck = false;
  bool list = false;
  bool silent = false;
  bool force = false;
  bool check = false;
  bool info = false;
  std::string verify;  // empty: no verify-exec hook

  // Per-file lines are printed only when listing and not silent.
  bool listing() const { return list && !silent; }
};

UnpackSettings readUnpackSettings(const OptionTable& options);
