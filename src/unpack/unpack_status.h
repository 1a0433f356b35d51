// The unpack command's statuses with the fixed texts reported with them. A text ending in
// "= " or "'" is followed by a name; the rest of such a line is built where it is reported.
#pragma once

#include <cstdint>
#include <string_view>

#include "unpack/document_reader.h"

struct UnpackStatus {
  std::int32_t status;
  std::string_view message;
};

inline constexpr UnpackStatus kExtractDirectoryUnnamed{-100, ""};
inline constexpr UnpackStatus kCanceled{-101, "Canceled."};
inline constexpr UnpackStatus kNoEntry{-112, "Error: package(zip) file no entry"};
inline constexpr UnpackStatus kOutputNotDirectory{-114, "Error: cannot open output directory '"};
inline constexpr UnpackStatus kPackageNotOpened{-115, "Error: cannot open package(zip) file"};
inline constexpr UnpackStatus kVerifyFailed{-125, "Error: verify-exec '"};
inline constexpr UnpackStatus kIndexEntryMissing{-141,
                                                 "Error: cannot open META-INF/Index.xml entry"};
inline constexpr UnpackStatus kManifestEntryMissing{
    -145, "Error: cannot open META-INF/Manifest.xml entry"};
inline constexpr UnpackStatus kManifestParseError{kManifestRejected,
                                                  "Error: META-INF/Manifest.xml parse error"};
inline constexpr UnpackStatus kFileNotListed{-146, "   ERROR: file not found = "};
inline constexpr UnpackStatus kDigestMismatch{-147, "   ERROR: digest not match."};
inline constexpr UnpackStatus kReferenceUnmatched{-148,
                                                  "   ERROR: manifest ref file not found = "};
// The digest engine's own negative result is returned; this is the one used when the entry's
// data stream cannot even be opened (an encrypted entry, an unsupported method).
inline constexpr UnpackStatus kHashCalculateError{-3, "Error: hash calculate error"};
// The status is the extraction's own (see extraction.h).
inline constexpr std::string_view kCannotSaveTargetFile = "Error: cannot save target file";

inline constexpr std::string_view kVerifyFailedEnd = "' execute error.";
inline constexpr std::string_view kOutputNotDirectoryEnd = "'.";
inline constexpr std::string_view kManifestDigestLabel = "    MANI: ";
inline constexpr std::string_view kFileDigestLabel = "    FILE: ";
