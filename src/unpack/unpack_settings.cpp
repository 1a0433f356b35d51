/*
 * Fills an UnpackSettings from the option table, where each switch is set by its presence alone
 * and verify takes the option's value. The two print helpers send a text through the local or the
 * UTF-8 output conversion under the utf8 flag.
 */
#include "unpack/unpack_settings.h"

#include "digest/text_encoding.h"

UnpackSettings readUnpackSettings(const OptionTable& options) {
  UnpackSettings settings;
  settings.utf8 = options.has("utf8");
  settings.nocheck = options.has("nocheck");
  settings.list = options.has("list");
  settings.silent = options.has("silent");
  settings.force = options.has("force");
  settings.check = options.has("check");
  settings.info = options.has("info");
  // Cleared first, so verify holds only what get writes from this table.
  settings.verify.clear();
  options.get("verify", settings.verify);
  return settings;
}

std::string UnpackSettings::shownLocal(const std::string& text) const {
  std::string out;
  outputTextFromAnsi(utf8, text.c_str(), out);
  return out;
}

std::string UnpackSettings::shownUtf8(const std::string& text) const {
  std::string out;
  outputTextFromUtf8(utf8, text.c_str(), out);
  return out;
}
