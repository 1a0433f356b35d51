/*
 * Sets up and reads back what the pack end-to-end tests share. SetUp lays out a small target tree
 * under the temporary directory. pack() builds a zarv run whose arguments start with -pack and
 * whose working directory is that temporary directory. recorder() writes a shell hook that logs
 * its arguments. Of the free functions, manifestReferences walks a Manifest's Reference elements
 * by matching fixed text, not with an XML parser, and decodes only the four entities in each URI;
 * directoryNames lists one directory.
 */
#include "e2e/pack_fixture.h"

#include <algorithm>
#include <filesystem>

const std::string kStartLine = "Target from: testdata/\n";
const std::string kDocumentLines = "\nCreate META-INF/Index.xml\nCreate META-INF/Manifest.xml\n";
const std::string kPackToLine = "\nPack to: \"testdata.zip\"\n";

void PackTest::SetUp() {
  writeFile(target("a.txt"), "alpha\n");
  writeFile(target("sub/b.txt"), "beta");
  makeDirectories(target("empty"));
}

ZarvResult PackTest::pack(const std::vector<std::string>& args, const std::string& input,
                          unsigned long long fileSizeLimit) const {
  ZarvRun run;
  run.args = {"-pack"};
  run.args.insert(run.args.end(), args.begin(), args.end());
  run.input = input;
  run.workingDirectory = tmp.path();
  run.fileSizeLimit = fileSizeLimit;
  return runZarv(run);
}

std::string PackTest::recorder(const std::string& name, const std::string& more) const {
  // For the arguments "a b" and "c" the log holds "2" on its first line and then "[a b][c]". The
  // first printf truncates the log, so each run of the hook starts a fresh one.
  writeFile(at(name), "printf '%s\\n' \"$#\" > '" + name +
                          ".log'\n"
                          "for a in \"$@\"; do printf '[%s]' \"$a\" >> '" +
                          name + ".log'; done\n" + more + "\n");
  return "sh " + name;
}

namespace {

std::string decodeXml(std::string text) {
  static const std::pair<std::string, std::string> kEntities[] = {
      {"&lt;", "<"}, {"&gt;", ">"}, {"&quot;", "\""}, {"&amp;", "&"}};
  for (const auto& [entity, character] : kEntities) {
    // The search resumes just after the inserted character, so text is decoded only once:
    // "&amp;lt;" becomes "&lt;", not "<". Because &amp; is handled last, no entity it produces is
    // decoded again.
    for (std::size_t at = text.find(entity); at != std::string::npos;
         at = text.find(entity, at + character.size()))
      text.replace(at, entity.size(), character);
  }
  return text;
}

}  // namespace

std::vector<ManifestReference> manifestReferences(const std::string& manifest) {
  // Each Reference is exactly <Reference URI="u"><DigestMethod Algorithm="m">
  // </DigestMethod><DigestValue>v</DigestValue></Reference>; anything else ends the list.
  const auto between = [&](std::size_t& at, const std::string& open, const std::string& close,
                           std::string& out) {
    // Returns false without moving `at` unless `open` begins exactly at `at` and `close` follows
    // somewhere later. On success `out` gets the text between them and `at` is left just past
    // `close`.
    if (manifest.compare(at, open.size(), open) != 0) return false;
    const std::size_t end = manifest.find(close, at + open.size());
    if (end == std::string::npos) return false;
    out = manifest.substr(at + open.size(), end - at - open.size());
    at = end + close.size();
    return true;
  };
  std::vector<ManifestReference> references;
  std::size_t at = manifest.find("<Reference ");
  ManifestReference r;
  std::string ignored;
  // r is reused and each field is overwritten for every Reference. The text between "</Reference"
  // and ">" is read into ignored and dropped.
  while (at != std::string::npos && between(at, "<Reference URI=\"", "\">", r.uri) &&
         between(at, "<DigestMethod Algorithm=\"", "\">", r.method) &&
         between(at, "</DigestMethod><DigestValue>", "</DigestValue>", r.digest) &&
         between(at, "</Reference", ">", ignored)) {
    r.uri = decodeXml(r.uri);
    references.push_back(r);
  }
  return references;
}

std::vector<std::string> directoryNames(const std::string& dir) {
  std::vector<std::string> names;
  std::error_code error;
  // The error_code overload makes a missing or unreadable directory yield no names instead of
  // throwing.
  for (const auto& entry : std::filesystem::directory_iterator(dir, error))
    names.push_back(entry.path().filename());
  std::sort(names.begin(), names.end());
  return names;
}
