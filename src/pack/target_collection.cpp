/*
 * Walks a directory tree depth first and appends the full paths of its files, and optionally of
 * directories with no file of their own. A stack of the device and inode identities of the
 * directories being entered stops cycles through links. Entry names are made by cutting the
 * normalized target prefix off each full path.
 */
#include "pack/target_collection.h"

#include "platform/file_system.h"

namespace {

std::string withTrailingSeparator(std::string path) {
  if (path.empty() || path.back() != '/') path.push_back('/');
  return path;
}

std::int32_t listSize(const TargetList& list) { return static_cast<std::int32_t>(list.size()); }

// The identities of the directories from the top of the walk down to the current one.
using WalkPath = std::vector<FileIdentity>;

// A linear scan, whose cost grows with the depth of the walk.
bool isOnWalkPath(const WalkPath& walkPath, const FileIdentity& identity) {
  for (const FileIdentity& entered : walkPath) {
    if (entered == identity) return true;
  }
  return false;
}

// The enumeration knows the type of everything but links, which saves a status query per
// file; links are classified by what they lead to.
int classifyEntry(const std::string& full, DirectoryReader::EntryType type) {
  switch (type) {
    case DirectoryReader::EntryType::kDirectory:
      return 1;
    case DirectoryReader::EntryType::kNotDirectory:
      return 0;
    case DirectoryReader::EntryType::kUnknown:
      break;
  }
  // An entry that cannot be examined gives -1, which matches neither branch in collectDirectory,
  // so it is skipped.
  return classifyPath(full);
}

void collectDirectory(const std::string& directory, TargetList& list, bool includeDirectories,
                      WalkPath& walkPath) {
  const std::string dir = withTrailingSeparator(directory);
  FileIdentity identity;
  // Identities follow links, so a link back to an ancestor is skipped. A link to a sibling that
  // has already been walked is not on the path and is walked again.
  if (!fileIdentity(dir, identity) || isOnWalkPath(walkPath, identity)) return;
  DirectoryReader reader;
  if (!reader.open(dir)) return;
  // Pushed only after the open succeeds and popped after the loop, so walkPath always mirrors the
  // recursion.
  walkPath.push_back(identity);
  bool hasOwnFile = false;
  std::string name;
  DirectoryReader::EntryType type;
  while (reader.next(name, type)) {
    if (name == "." || name == "..") continue;
    const std::string full = dir + name;
    const int kind = classifyEntry(full, type);
    if (kind == 0) {
      list.push_back(full);
      // Only files count here: a directory holding only subdirectories still gets its own entry,
      // after its subtree.
      hasOwnFile = true;
    } else if (kind == 1) {
      collectDirectory(full, list, includeDirectories, walkPath);
    }
  }
  walkPath.pop_back();
  if (!hasOwnFile && includeDirectories) list.push_back(dir);
}

}  // namespace

std::string normalizedTargetPath(const std::string& targetPath) {
  return withTrailingSeparator(targetPath);
}

std::int32_t prefixLength(const std::string& normalizedTarget) {
  return static_cast<std::int32_t>(normalizedTarget.size());
}

std::string relativeName(const std::string& fullPath, std::int32_t prefixLength) {
  // A negative prefix counts as 0. With a prefix of 3, "/a/b/c" gives "b/c", and a path no longer
  // than the prefix gives an empty name.
  const auto drop = static_cast<std::size_t>(prefixLength < 0 ? 0 : prefixLength);
  return drop < fullPath.size() ? fullPath.substr(drop) : std::string();
}

std::int32_t collectTargetFiles(const char* directory, TargetList& list, bool includeDirectories) {
  // Returns the size the list already had, for example 3 when the caller passed in three entries.
  if (directory == nullptr || *directory == '\0') return listSize(list);
  WalkPath walkPath;
  collectDirectory(directory, list, includeDirectories, walkPath);
  return listSize(list);
}
