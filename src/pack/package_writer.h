// The last stage of packing: the target directory collected once more, directories
// included, and every item stored in a new ZIP file at the package path.
#pragma once

#include <cstdint>
#include <string>

#include "pack/target_collection.h"

// Empties `list`, fills it with the items below `targetPath` (the normalized target path,
// whose length is `prefixLength`) and stores each under its relative name: files as Deflate
// entries at level 5, directories without files of their own as directory entries. With
// `showNames` each name is printed ("  name") before it is stored; `utf8` is the switch
// for printed text. Returns 0, or after printing its error line -112 (nothing collected),
// -111 (the archive cannot be created, an entry is refused, or the save fails) or -110 (a
// file cannot be opened or read). A failure leaves nothing at the package path.
std::int32_t writePackage(const std::string& targetPath, std::int32_t prefixLength,
                          const std::string& packagePath, TargetList& list, bool showNames,
                          bool utf8);
