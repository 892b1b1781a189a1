// The walk of the value dump: the value rule, the pointer form and the containers. Containers are
// written from a work list rather than by recursion: a container whose contents follow pushes a
// task that writes them one by one, with the texts that close it beneath, so the depth of a value
// costs heap, not stack.
#include "dyn/dump.h"

#include <string.h>

#include <atomic>

#include "dyn/internal/dump_state.h"
#include "dyn/internal/format_printer.h"

namespace dyn {

namespace {

std::atomic<bool> sortKeys{false};

constexpr std::string_view kAlreadyShown = "<already shown>";
constexpr std::string_view kDepthLimit = "<depth limit reached>";

// Elements, fields and map keys and values are written by what they hold when they are interface
// slots that hold something.
Value contentOf(Value v) {
  if (v.Kind() != Kind::Interface) return v;
  Value c = v.Content();
  return c.IsValid() ? c : v;
}

}  // namespace

DumpSettings ProcessDumpSettings() {
  DumpSettings s;
  s.sortKeys = sortKeys.load(std::memory_order_relaxed);
  return s;
}

void SortDumpKeys() { sortKeys.store(true, std::memory_order_relaxed); }

std::string dumpValue(const Value& value) { return dumpValue(value, ProcessDumpSettings()); }

std::string dumpValue(const Value& value, const DumpSettings& settings) {
  std::string out;
  detail::Dumper(out, settings).Run(value);
  return out;
}

void DumpInPieces(const Value& value, const DumpSettings& settings,
                  const std::function<void(std::string_view)>& piece, size_t pieceSize) {
  std::string buffer;
  detail::Dumper dumper(buffer, settings);
  dumper.SendPieces(piece, pieceSize);
  dumper.Run(value);
}

namespace detail {

Dumper::Dumper(std::string& out, const DumpSettings& settings)
    : out_(out),
      settings_(settings),
      depthLimit_(settings.maxDepth > 0 && settings.maxDepth < kDumpDepthBound ? settings.maxDepth
                                                                               : kDumpDepthBound) {}

void Dumper::SendPieces(const std::function<void(std::string_view)>& piece, size_t pieceSize) {
  piece_ = &piece;
  pieceSize_ = pieceSize;
}

void Dumper::Run(const Value& value) {
  if (!value.IsValid()) {
    out_ += "<nil>\n";
  } else {
    walk(value);
    out_ += '\n';
  }
  if (piece_ && !out_.empty()) {
    (*piece_)(out_);
    out_.clear();
  }
}

void Dumper::sendLines() {
  // The text before unbrokenFrom_ is known to hold no line break: a long line is searched once.
  const void* found = memrchr(out_.data() + unbrokenFrom_, '\n', out_.size() - unbrokenFrom_);
  if (!found) {
    unbrokenFrom_ = out_.size();
    return;
  }
  const size_t cut = static_cast<size_t>(static_cast<const char*>(found) - out_.data()) + 1;
  (*piece_)(std::string_view(out_).substr(0, cut));
  out_.erase(0, cut);
  unbrokenFrom_ = out_.size();
}

void Dumper::walk(const Value& value) {
  writeValue(contentOf(value), 0, {});
  while (!tasks_.empty()) {
    maybeSend();
    Task& t = tasks_.back();
    switch (t.op) {
      case Task::Op::Text:
        out_ += t.text;
        tasks_.pop();
        break;
      case Task::Op::Value: {
        Value v = std::move(t.v);
        int depth = t.depth;
        omitIndent_ = t.omitIndent;
        tasks_.pop();
        writeValue(v, depth, {});
        break;
      }
      default:
        contents();
        break;
    }
  }
}

void Dumper::finish(After after) {
  out_ += after.first;
  out_ += after.second;
}

void Dumper::pushAfter(After after) {
  for (std::string_view text : {after.second, after.first}) {
    if (text.empty()) continue;
    Task& t = tasks_.push();
    t.text = text;
  }
}

// The value rule. Returns true when the value is complete, with `after` written; false when its
// contents follow from the work list, with `after` queued behind them.
bool Dumper::writeValue(const Value& v, int depth, After after) {
  Kind k = v.Kind();
  if (k == Kind::Pointer) {
    indent(depth);
    return pointerForm(v, depth, after);
  }
  if (!omitType_) {
    indent(depth);
    typeAnnotation(v.Type());
  }
  omitType_ = false;
  lengthAnnotation(v, k);
  if (k != Kind::Interface && settings_.methods && textMethod(v.Type()) && writeMethodText(v)) {
    finish(after);
    return true;
  }
  return body(v, k, depth, after);
}

bool Dumper::pointerForm(const Value& p, int depth, After after) {
  shown_.ForgetFrom(depth);
  enum class End { Target, Nil, Shown, Opaque } end = End::Target;
  Value x = p;
  const Type* shownType = nullptr;
  int stars = 0;
  chain_.clear();
  while (x.Kind() == Kind::Pointer) {
    if (x.IsNil()) {
      end = End::Nil;
      break;
    }
    uintptr_t a = x.Pointer();
    if (stars++ > 0) chain_ += "->";
    AppendAddress(chain_, a);
    if (shown_.Contains(a)) {
      --stars;
      end = End::Shown;
      break;
    }
    shown_.Add(a, depth);
    if (!x.HasVisibleTarget()) {
      end = End::Opaque;
      shownType = x.Type()->Elem();
      break;
    }
    Value target = x.Elem();
    if (target.Kind() == Kind::Interface) {
      Value held = target.Content();
      if (!held.IsValid()) {
        x = target;
        end = End::Nil;
        break;
      }
      target = held;
    }
    x = std::move(target);
  }
  out_ += '(';
  out_.append(static_cast<size_t>(stars), '*');
  out_ += (shownType ? shownType : x.Type())->String();
  out_ += ')';
  if (!chain_.empty()) {
    out_ += '(';
    out_ += chain_;
    out_ += ')';
  }
  out_ += '(';
  switch (end) {
    case End::Nil:
      out_ += "<nil>)";
      break;
    case End::Shown:
      out_ += kAlreadyShown;
      out_ += ')';
      break;
    case End::Opaque:
      out_ += "<opaque>)";
      break;
    case End::Target:
      omitType_ = true;
      return writeValue(x, depth, {")", after.first});
  }
  finish(after);
  return true;
}

bool Dumper::body(const Value& v, Kind k, int depth, After after) {
  switch (k) {
    case Kind::Slice:
    case Kind::Map:
      if (v.IsNil()) {
        out_ += "<nil>";
        break;
      }
      return container(v, k, depth, after);
    case Kind::Array:
    case Kind::Struct:
      return container(v, k, depth, after);
    case Kind::Interface:
      out_ += "<nil>";  // only an interface slot that holds nothing gets here
      break;
    default:
      scalar(v, k);
      break;
  }
  finish(after);
  return true;
}

ContainerKey Dumper::keyOf(const Value& v) const {
  int64_t len = v.Kind() == Kind::Slice ? v.Len() : 0;
  return ContainerKey{v.Pointer(), len, v.Type()};
}

bool Dumper::container(const Value& v, Kind k, int depth, After after) {
  const Type* t = v.Type();
  int64_t n = k == Kind::Struct ? v.NumField() : v.Len();
  // Only slices and maps can hold themselves: their elements live apart from the header.
  bool tracked = false;
  if (n > 0 && (k == Kind::Slice || k == Kind::Map) && !IsBasic(t->Elem()->Kind())) {
    if (!active_.insert(keyOf(v)).second) {
      out_ += kAlreadyShown;
      finish(after);
      return true;
    }
    tracked = true;
  }
  if (n > 0 && depth >= depthLimit_) {
    if (tracked) active_.erase(keyOf(v));
    out_ += kDepthLimit;
    finish(after);
    return true;
  }
  out_ += "{\n";
  bool bytes = (k == Kind::Slice || k == Kind::Array) && t->Elem()->Kind() == Kind::Uint8;
  if (n == 0 || bytes) {
    if (n > 0) hexLines(ByteContents(v, bytes_), depth + 1);
    blanks(depth);
    out_ += '}';
    finish(after);
    return true;
  }
  // A map's entries are listed from a snapshot taken now, in the order they are written; so are
  // the elements of a node-based container, which Index would reach by walking the nodes.
  Entries list;
  if (k == Kind::Map) {
    list = mapEntries(v);
    n = static_cast<int64_t>(list.size());
  } else if (k == Kind::Slice && v.Rep()->gather) {
    list = elementEntries(v);
  }
  pushAfter(after);
  Task& task = tasks_.push();
  task.op = k == Kind::Struct ? Task::Op::Fields
                              : (k == Kind::Map ? Task::Op::Entries : Task::Op::Elements);
  task.tracked = tracked;
  if (k != Kind::Struct) {
    const Type* elem = k == Kind::Map ? nullptr : t->Elem();
    task.plain = elem && IsBasic(elem->Kind()) && !(settings_.methods && textMethod(elem));
  }
  task.depth = depth;
  task.count = n;
  task.v = v;
  task.entries = std::move(list);
  return false;
}

Value Dumper::element(const Task& t, int64_t i) {
  return t.entries.empty() ? t.v.Index(i) : t.entries[static_cast<size_t>(i)].first;
}

void Dumper::close(Task& t) {
  blanks(t.depth);
  out_ += '}';
  if (t.tracked) active_.erase(keyOf(t.v));
}

// Writes the parts of the container on top of the work list, until a part's contents need the
// work list themselves (the rest follows when they are done) or the container is closed.
void Dumper::contents() {
  for (;;) {
    maybeSend();
    Task& t = tasks_.back();
    if (t.plain) {
      plainElements(t);
      t.next = t.count;
    }
    if (t.next == t.count) {
      close(t);
      tasks_.pop();
      return;
    }
    int64_t i = t.next++;
    std::string_view sep = t.next == t.count ? "\n" : ",\n";
    int depth = t.depth + 1;
    bool complete = false;
    switch (t.op) {
      case Task::Op::Elements:
        complete = writeValue(contentOf(element(t, i)), depth, {sep});
        break;
      case Task::Op::Fields:
        complete = field(t, static_cast<int>(i), depth, sep);
        break;
      case Task::Op::Entries:
        complete = entry(t.entries[static_cast<size_t>(i)], depth, sep);
        break;
      default:
        break;
    }
    if (!complete) return;
  }
}

// Elements of a scalar type without a method text: each a line of annotations and the body, with
// none of the value rule's other steps.
void Dumper::plainElements(Task& t) {
  const Type* type = t.v.Type()->Elem();
  Kind k = type->Kind();
  int depth = t.depth + 1;
  // Written whole, the elements' lines are reserved for at once; sent in pieces, the text never
  // grows much beyond a piece.
  if (!piece_) {
    out_.reserve(out_.size() + static_cast<size_t>(t.count) *
                                   (static_cast<size_t>(depth) + type->String().size() + 16));
  }
  // Every line begins alike, with the indentation and the type annotation: written once here,
  // then copied for each element.
  const size_t mark = out_.size();
  blanks(depth);
  typeAnnotation(type);
  const std::string lead = out_.substr(mark);
  out_.resize(mark);
  for (int64_t i = 0; i < t.count; ++i) {
    maybeSend();
    out_ += lead;
    Value e = element(t, i);
    lengthAnnotation(e, k);
    scalar(e, k);
    out_ += i + 1 == t.count ? "\n" : ",\n";
  }
}

bool Dumper::field(const Task& t, int i, int depth, std::string_view sep) {
  const Field& f = t.v.Type()->Field(i);
  blanks(depth);
  // An embedded field goes by its type's name without the package.
  if (f.embedded || f.name.empty()) {
    const Type* ft = f.type->Kind() == Kind::Pointer ? f.type->Elem() : f.type;
    out_ += ft->Name().empty() ? ft->String() : ft->Name();
  } else {
    out_ += f.name;
  }
  out_ += ": ";
  omitIndent_ = true;
  return writeValue(contentOf(t.v.Field(i)), depth, {sep});
}

bool Dumper::entry(const std::pair<Value, Value>& e, int depth, std::string_view sep) {
  Value key = contentOf(e.first);
  // The value follows the key, which may itself be a container: queue it behind the key.
  Task& pending = tasks_.push();
  pending.text = sep;
  Task& queued = tasks_.push();
  queued.op = Task::Op::Value;
  queued.omitIndent = true;
  queued.depth = depth;
  queued.v = contentOf(e.second);
  if (!writeValue(key, depth, {": "})) return false;
  Value value = std::move(tasks_.back().v);
  tasks_.pop();
  tasks_.pop();
  omitIndent_ = true;
  return writeValue(value, depth, {sep});
}

}  // namespace detail
}  // namespace dyn
