#include "unpack/xml_document.h"

#include <libxml/entities.h>
#include <libxml/parser.h>
#include <libxml/tree.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <unordered_map>

namespace {

xmlNode* elementFrom(xmlNode* node) {
  while (node != nullptr && node->type != XML_ELEMENT_NODE) node = node->next;
  return node;
}

// Takes ownership of a string the library allocated.
bool takeLibraryString(xmlChar* text, std::string& out) {
  if (text == nullptr) return false;
  out.assign(reinterpret_cast<const char*>(text));
  xmlFree(text);
  return true;
}

// How much text entity references may add to a document beyond its own size. Without
// substitution the parser keeps each reference as one node, so a few hundred bytes of nested
// or repeated references pass as well-formed and expand to gigabytes only when the text is
// asked for.
constexpr std::uint64_t kEntityTextAllowance = 1 << 20;

// Counts the text that asking for every element's content and every attribute's value would
// produce, entity references expanded, and stops counting just past a limit.
class ExpandedTextCounter {
 public:
  explicit ExpandedTextCounter(std::uint64_t limit) : limit_(limit) {}

  // The text of `node`, its following siblings and everything below them.
  std::uint64_t countList(xmlNode* node) {
    std::uint64_t total = 0;
    for (; node != nullptr && total <= limit_; node = node->next) total = add(total, count(node));
    return total;
  }

 private:
  std::uint64_t add(std::uint64_t a, std::uint64_t b) const { return std::min(limit_ + 1, a + b); }

  std::uint64_t count(xmlNode* node) {
    switch (node->type) {
      case XML_TEXT_NODE:
      case XML_CDATA_SECTION_NODE:
        return node->content != nullptr ? static_cast<std::uint64_t>(xmlStrlen(node->content)) : 0;
      case XML_ENTITY_REF_NODE:
        // The library points a reference's children at the declaration it names.
        return node->children != nullptr && node->children->type == XML_ENTITY_DECL
                   ? entityText(reinterpret_cast<xmlEntity*>(node->children))
                   : 0;
      case XML_ELEMENT_NODE: {
        std::uint64_t total = countList(node->children);
        for (xmlAttr* a = node->properties; a != nullptr; a = a->next)
          total = add(total, countList(a->children));
        return total;
      }
      default:
        return 0;
    }
  }

  // Each declaration is counted once, however often it is referenced; the placeholder stops
  // a reference cycle.
  std::uint64_t entityText(xmlEntity* entity) {
    const auto known = entities_.find(entity);
    if (known != entities_.end()) return known->second;
    entities_[entity] = 0;
    const std::uint64_t total = countList(entity->children);
    entities_[entity] = total;
    return total;
  }

  std::uint64_t limit_;
  std::unordered_map<xmlEntity*, std::uint64_t> entities_;
};

}  // namespace

bool XmlElement::isNamed(const char* localName) const {
  return node_ != nullptr &&
         xmlStrcmp(node_->name, reinterpret_cast<const xmlChar*>(localName)) == 0;
}

std::string XmlElement::name() const {
  return node_ != nullptr ? std::string(reinterpret_cast<const char*>(node_->name)) : "";
}

XmlElement XmlElement::firstChild() const {
  return XmlElement(node_ != nullptr ? elementFrom(node_->children) : nullptr);
}

XmlElement XmlElement::nextSibling() const {
  return XmlElement(node_ != nullptr ? elementFrom(node_->next) : nullptr);
}

bool XmlElement::attribute(const char* name, std::string& value) const {
  if (node_ == nullptr) return false;
  return takeLibraryString(xmlGetProp(node_, reinterpret_cast<const xmlChar*>(name)), value);
}

bool XmlElement::content(std::string& text) const {
  if (node_ == nullptr) return false;
  return takeLibraryString(xmlNodeGetContent(node_), text);
}

XmlDocument::~XmlDocument() {
  if (document_ != nullptr) xmlFreeDoc(document_);
}

bool XmlDocument::parse(const ByteBuffer& bytes) {
  if (document_ != nullptr) xmlFreeDoc(document_);
  document_ = nullptr;
  if (bytes.empty() || bytes.size() > static_cast<std::size_t>(INT_MAX)) return false;
  // No entity substitution and no DTD loading keep the parser from reading anything but
  // these bytes; NONET also bars the network. The library's own diagnostics are silenced:
  // the command reports a rejected document in its own words.
  const int options = XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING;
  document_ = xmlReadMemory(reinterpret_cast<const char*>(bytes.data()),
                            static_cast<int>(bytes.size()), nullptr, nullptr, options);
  if (document_ == nullptr) return false;
  const std::uint64_t limit = bytes.size() + kEntityTextAllowance;
  if (ExpandedTextCounter(limit).countList(document_->children) <= limit) return true;
  xmlFreeDoc(document_);
  document_ = nullptr;
  return false;
}

XmlElement XmlDocument::root() const {
  return XmlElement(document_ != nullptr ? xmlDocGetRootElement(document_) : nullptr);
}
