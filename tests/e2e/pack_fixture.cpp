#include "e2e/pack_fixture.h"

#include <algorithm>
#include <filesystem>
#include <regex>

const std::string kStartLine = "Target from: testdata/\n";
const std::string kDocumentLines =
    "\nCreate META-INF/Index.xml\nCreate META-INF/Manifest.xml\n";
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
  writeFile(at(name),
            "printf '%s\\n' \"$#\" > '" + name + ".log'\n"
            "for a in \"$@\"; do printf '[%s]' \"$a\" >> '" + name + ".log'; done\n" + more +
                "\n");
  return "sh " + name;
}

namespace {

std::string decodeXml(std::string text) {
  static const std::pair<std::string, std::string> kEntities[] = {
      {"&lt;", "<"}, {"&gt;", ">"}, {"&quot;", "\""}, {"&amp;", "&"}};
  for (const auto& [entity, character] : kEntities) {
    for (std::size_t at = text.find(entity); at != std::string::npos;
         at = text.find(entity, at + character.size()))
      text.replace(at, entity.size(), character);
  }
  return text;
}

}  // namespace

std::vector<ManifestReference> manifestReferences(const std::string& manifest) {
  static const std::regex kReference(
      "<Reference URI=\"([^\"]*)\"><DigestMethod Algorithm=\"([^\"]*)\"></DigestMethod>"
      "<DigestValue>([^<]*)</DigestValue></Reference>");
  std::vector<ManifestReference> references;
  for (auto it = std::sregex_iterator(manifest.begin(), manifest.end(), kReference);
       it != std::sregex_iterator(); ++it)
    references.push_back({decodeXml((*it)[1]), (*it)[2], (*it)[3]});
  return references;
}

std::vector<std::string> directoryNames(const std::string& dir) {
  std::vector<std::string> names;
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator(dir, error))
    names.push_back(entry.path().filename());
  std::sort(names.begin(), names.end());
  return names;
}
