// The JSON reader: nlohmann-json's parser, driven through its SAX interface, so that the dynamic
// values are built directly from the parser's events without an intermediate document.
#include "dyn/json.h"

#include <cstring>
#include <nlohmann/json.hpp>
#include <string>
#include <utility>
#include <vector>

#include "dyn/containers.h"
#include "dyn/internal/json_errors.h"

namespace dyn {

namespace {

using Object = Map<std::string, Value>;
using Array = Slice<Value>;

// Builds the value from the parser's events. Open containers wait on a stack of their own (the
// parser is not recursive either), so the depth of a text costs heap, not stack. The members and
// items of every open container wait on two stacks shared by all of them, whose storage serves the
// whole text; a container is made once it is complete, at its exact size.
class Builder final : public nlohmann::json_sax<nlohmann::json> {
 public:
  explicit Builder(std::string_view text) : text_(text) {}

  bool null() override { return put(Value()); }
  bool boolean(bool b) override { return put(Value(b)); }
  bool number_integer(number_integer_t n) override { return put(Value(static_cast<double>(n))); }
  bool number_unsigned(number_unsigned_t n) override { return put(Value(static_cast<double>(n))); }
  // The parser reports a number beyond the float range as an error itself.
  bool number_float(number_float_t x, const string_t&) override {
    return put(Value(static_cast<double>(x)));
  }
  bool string(string_t& s) override { return put(Value::TakeText(std::move(s))); }
  bool binary(binary_t&) override { return fail("binary values are not JSON"); }

  bool start_object(std::size_t) override { return open(true); }
  bool key(string_t& k) override {
    members_.emplace_back(std::move(k), Value());
    return true;
  }
  bool end_object() override {
    size_t start = open_.back().start;
    open_.pop_back();
    Object object = Object::Make();
    object.Reserve(static_cast<int64_t>(members_.size() - start));
    for (size_t i = start; i < members_.size(); i++)
      object.Set(std::move(members_[i].first), std::move(members_[i].second));
    members_.resize(start);
    return put(Value(object));
  }
  bool start_array(std::size_t) override { return open(false); }
  bool end_array() override {
    size_t start = open_.back().start;
    open_.pop_back();
    Array array = Array::Make(static_cast<int64_t>(items_.size() - start));
    std::move(items_.begin() + static_cast<std::ptrdiff_t>(start), items_.end(), array.begin());
    items_.resize(start);
    return put(Value(array));
  }

  bool parse_error(std::size_t position, const std::string& token,
                   const nlohmann::detail::exception& e) override {
    return fail(detail::DescribeJSONFault(text_, position, token, e.what()));
  }

  Value& result() { return result_; }
  const std::string& error() const { return error_; }

 private:
  struct Open {
    bool object;
    size_t start;  // where its members (or items) begin on their stack
  };

  bool open(bool object) {
    if (open_.size() >= kMaxJSONDepth) return fail("exceeded max depth");
    open_.push_back(Open{object, object ? members_.size() : items_.size()});
    return true;
  }
  // A member's value follows its key, which is the last member on the stack.
  bool put(Value v) {
    if (open_.empty()) {
      result_ = std::move(v);
    } else if (open_.back().object) {
      members_.back().second = std::move(v);
    } else {
      items_.push_back(std::move(v));
    }
    return true;
  }
  bool fail(std::string description) {
    if (error_.empty()) error_ = std::move(description);
    return false;
  }

  std::string_view text_;
  std::vector<Open> open_;
  std::vector<std::pair<std::string, Value>> members_;
  std::vector<Value> items_;
  Value result_;
  std::string error_;
};

}  // namespace

std::pair<Value, Error> ParseJSON(std::string_view text) {
  if (text.starts_with("\xEF\xBB\xBF"))
    return {Value(), NewError(detail::DescribeJSONLeadingByteOrderMark(text))};
  Builder builder(text);
  bool ok = nlohmann::json::sax_parse(text.begin(), text.end(), &builder,
                                      nlohmann::json::input_format_t::json, true);
  if (ok) {
    // The parser stops at a NUL byte as if the text ended there; inside a string a NUL is an
    // error already, so any NUL left follows the value.
    const void* nul = std::memchr(text.data(), '\0', text.size());
    if (!nul) return {std::move(builder.result()), Error()};
    size_t offset = static_cast<size_t>(static_cast<const char*>(nul) - text.data());
    return {Value(), NewError(detail::DescribeJSONTrailingNul(offset))};
  }
  std::string error = builder.error();
  if (error.empty()) error = "invalid JSON";
  return {Value(), NewError(error)};
}

}  // namespace dyn
