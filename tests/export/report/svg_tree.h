#pragma once
// An SVG document read into a small tree with Qt's XML reader, so that tests
// can ask for elements by id or class and read their attributes and text.
// Reading fails the test when the document is not well-formed XML.

#include <QXmlStreamReader>
#include <functional>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace quorvane::testsupport {

struct SvgElement {
  std::string name;
  std::map<std::string, std::string> attributes;
  std::string text;  // the element's own character data
  std::vector<std::unique_ptr<SvgElement>> children;

  std::string Attr(const std::string& key) const {
    const auto it = attributes.find(key);
    return it == attributes.end() ? std::string() : it->second;
  }
  double Number(const std::string& key) const { return std::stod(Attr(key)); }
  // Children and their children, depth first.
  void Walk(const std::function<void(const SvgElement&)>& visit) const {
    for (const auto& c : children) {
      visit(*c);
      c->Walk(visit);
    }
  }
  const SvgElement* FindId(const std::string& id) const {
    const SvgElement* found = nullptr;
    Walk([&](const SvgElement& e) {
      if (!found && e.Attr("id") == id) found = &e;
    });
    return found;
  }
  std::vector<const SvgElement*> All(const std::string& elementName,
                                     const std::string& cls = std::string()) const {
    std::vector<const SvgElement*> all;
    Walk([&](const SvgElement& e) {
      if (e.name == elementName && (cls.empty() || e.Attr("class") == cls)) all.push_back(&e);
    });
    return all;
  }
  // The first child of that element name.
  const SvgElement* Child(const std::string& elementName) const {
    for (const auto& c : children) {
      if (c->name == elementName) return c.get();
    }
    return nullptr;
  }
};

inline std::unique_ptr<SvgElement> ReadSvg(const std::string& text) {
  QXmlStreamReader reader(QByteArray::fromStdString(text));
  auto root = std::make_unique<SvgElement>();
  std::vector<SvgElement*> open{root.get()};
  while (!reader.atEnd()) {
    reader.readNext();
    if (reader.isStartElement()) {
      auto e = std::make_unique<SvgElement>();
      e->name = reader.name().toString().toStdString();
      for (const QXmlStreamAttribute& a : reader.attributes()) {
        e->attributes[a.qualifiedName().toString().toStdString()] =
            a.value().toString().toStdString();
      }
      SvgElement* raw = e.get();
      open.back()->children.push_back(std::move(e));
      open.push_back(raw);
    } else if (reader.isEndElement()) {
      open.pop_back();
    } else if (reader.isCharacters()) {
      open.back()->text += reader.text().toString().toStdString();
    }
  }
  if (reader.hasError()) {
    throw std::runtime_error("not well-formed: " + reader.errorString().toStdString());
  }
  return root;
}

}  // namespace quorvane::testsupport
