// A parsed package document (libxml2) owned for the length of one call, and the read-only
// walk the reader does over it: element children by local name, attributes and text.
#pragma once

#include <string>

#include "digest/digest.h"

struct _xmlDoc;
struct _xmlNode;

// A view of one element of a document; empty (false) past the last one.
class XmlElement {
 public:
  XmlElement() = default;
  explicit XmlElement(_xmlNode* node) : node_(node) {}
  explicit operator bool() const { return node_ != nullptr; }

  // The local name: a namespace or a prefix makes no difference, letter case does.
  bool isNamed(const char* localName) const;
  std::string name() const;
  // Element children only, in document order; text, comments and instructions are skipped.
  XmlElement firstChild() const;
  XmlElement nextSibling() const;
  // The attribute's value whatever its namespace, references resolved; false when absent.
  bool attribute(const char* name, std::string& value) const;
  // All text inside the element, concatenated; false when the library gives none.
  bool content(std::string& text) const;

 private:
  _xmlNode* node_ = nullptr;
};

class XmlDocument {
 public:
  XmlDocument() = default;
  ~XmlDocument();
  XmlDocument(const XmlDocument&) = delete;
  XmlDocument& operator=(const XmlDocument&) = delete;

  // False for an empty or ill-formed document. Nothing outside the bytes is ever read: no
  // external entity or DTD is loaded and no network is used. An entity expansion bomb is
  // refused like an ill-formed document: nested ones by the parser, and any whose references
  // would add more than a mebibyte of text beyond the document's own size here.
  bool parse(const ByteBuffer& bytes);
  // Empty when there is no root element.
  XmlElement root() const;

 private:
  _xmlDoc* document_ = nullptr;
};
