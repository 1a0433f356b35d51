#include "unpack/unpack_settings.h"

UnpackSettings readUnpackSettings(const OptionTable& options) {
  UnpackSettings settings;
  settings.utf8 = options.has("utf8");
  settings.nocheck = options.has("nocheck");
  settings.list = options.has("list");
  settings.silent = options.has("silent");
  settings.force = options.has("force");
  settings.check = options.has("check");
  settings.info = options.has("info");
  settings.verify.clear();
  options.get("verify", settings.verify);
  return settings;
}
