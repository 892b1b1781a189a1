// A memo of a function of a text, for the questions a call-site trace asks of every frame it
// passes (whose file a frame's is, what a function's name ends in). The frames of a walk are the
// session's, whose texts never move (internal/session.h), so the memo is keyed by where a text
// lies: a lookup costs a pointer's hash and one comparison with the text kept, where hashing the
// text itself (a long templated name) would cost hundreds of instructions. The comparison keeps
// the answer right for any other text that comes to lie at a known address. Safe from any thread;
// never destroyed by its users, since traces may be taken while the program exits.
#pragma once

#include <cstddef>
#include <mutex>
#include <string>
#include <string_view>
#include <unordered_map>

namespace callstack {

template <class Value>
class TextMemo {
 public:
  // Keeps at most `most` texts; once full it starts over.
  explicit TextMemo(size_t most) : most_(most) {}

  // compute(text), computed once for a text at one address.
  template <class Compute>
  Value Get(std::string_view text, const Compute& compute) {
    {
      std::lock_guard lock(mu_);
      auto known = entries_.find(text.data());
      if (known != entries_.end() && known->second.text == text) return known->second.value;
    }
    const Value value = compute(text);
    std::lock_guard lock(mu_);
    if (entries_.size() >= most_) entries_.clear();
    Entry& entry = entries_[text.data()];
    entry.text.assign(text);
    entry.value = value;
    return value;
  }

 private:
  struct Entry {
    std::string text;
    Value value{};
  };
  const size_t most_;
  std::mutex mu_;
  std::unordered_map<const char*, Entry> entries_;
};

}  // namespace callstack
