#include "unpack/xml_document.h"

#include <libxml/parser.h>
#include <libxml/tree.h>

#include <climits>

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
  return document_ != nullptr;
}

XmlElement XmlDocument::root() const {
  return XmlElement(document_ != nullptr ? xmlDocGetRootElement(document_) : nullptr);
}
