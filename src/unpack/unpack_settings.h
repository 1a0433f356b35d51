// What one unpack run was asked for, read once from the option table, and how it prints
// texts under the utf8 switch.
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
  // How a text from the system's side (a path, an entry name) and a text from a document
  // (a URI) are printed under the utf8 switch.
  std::string shownLocal(const std::string& text) const;
  std::string shownUtf8(const std::string& text) const;
};

UnpackSettings readUnpackSettings(const OptionTable& options);
