// Must not compile: a DYN_CLASS accessor that cannot read a const object.
#include "assert/assert.h"
#include "dyn/register.h"

namespace parser {
class KeyValue {
 public:
  int line() { return line_; }

 private:
  int line_ = 0;
};
}  // namespace parser
DYN_CLASS(parser::KeyValue, "parser", DYN_GET(Line, &parser::KeyValue::line));

bool check(assert::TestingT& t) { return assert::Equal(t, parser::KeyValue(), parser::KeyValue()); }
