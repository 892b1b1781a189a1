/*
 * Turns a JUnit XML text into a JUnitDoc by counting element depth in expat's callbacks.
 * ParseJUnit hands one Reader to the three handlers: start files attributes by depth and opens a
 * child's text, characters fills that text, and end closes it.
 */
#include "junit_read.h"

#include <expat.h>

#include <string_view>

namespace harnesstest {

namespace {

struct Reader {
  JUnitDoc doc;
  int depth = 0;
  std::string* text = nullptr;  // the character data of the child element being read
};

std::map<std::string, std::string> attributesOf(const XML_Char** attributes) {
  std::map<std::string, std::string> out;
  for (size_t i = 0; attributes[i]; i += 2) out[attributes[i]] = attributes[i + 1];
  return out;
}

void XMLCALL start(void* data, const XML_Char* name, const XML_Char** attributes) {
  auto& r = *static_cast<Reader*>(data);
  std::string_view element = name;
  // The value before the increment picks the level: 0 the root, 1 a suite, 2 a case, 3 a case's
  // child. Deeper elements are only counted.
  switch (r.depth++) {
    case 0:
      r.doc.root = name;
      r.doc.rootAttributes = attributesOf(attributes);
      break;
    case 1:
      if (element == "testsuite") r.doc.suiteAttributes = attributesOf(attributes);
      break;
    case 2:
      if (element == "testcase") r.doc.cases.push_back({attributesOf(attributes), {}});
      break;
    case 3:
      if (r.doc.cases.empty()) break;
      r.doc.cases.back().children.push_back({name, attributesOf(attributes), ""});
      // The pointer survives because the vectors grow only at depths 2 and 3, after end has
      // cleared it.
      r.text = &r.doc.cases.back().children.back().text;
      break;
  }
}

void XMLCALL end(void* data, const XML_Char*) {
  auto& r = *static_cast<Reader*>(data);
  if (--r.depth == 3) r.text = nullptr;
}

void XMLCALL characters(void* data, const XML_Char* s, int len) {
  auto& r = *static_cast<Reader*>(data);
  // Appends, since expat may deliver one text in pieces. Depth 4 leaves out text of nested
  // elements.
  if (r.text && r.depth == 4) r.text->append(s, static_cast<size_t>(len));
}

}  // namespace

JUnitDoc ParseJUnit(const std::string& xml) {
  Reader r;
  XML_Parser parser = XML_ParserCreate("UTF-8");
  XML_SetUserData(parser, &r);
  XML_SetElementHandler(parser, start, end);
  XML_SetCharacterDataHandler(parser, characters);
  // XML_TRUE marks the input as complete, so a truncated document is an error too.
  if (XML_Parse(parser, xml.data(), static_cast<int>(xml.size()), XML_TRUE) == XML_STATUS_ERROR)
    r.doc.error = "line " + std::to_string(XML_GetCurrentLineNumber(parser)) + ": " +
                  XML_ErrorString(XML_GetErrorCode(parser));
  XML_ParserFree(parser);
  return std::move(r.doc);
}

}  // namespace harnesstest
