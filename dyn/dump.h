// The value dump: any dynamic value as a multi-line text that shows its type, its lengths and its
// whole contents, one element, field or map entry per line. Equal's failure diff compares two
// dumps line by line, so every character of the format is fixed. A demo.Node, registered with
// the fields name (std::string), list (dyn::Slice<int>), bytes (std::vector<uint8_t>), next
// (demo::Node*) and err (dyn::Error):
//
//   (demo.Node) {
//    name: (string) (len=4) "head",
//    list: ([]int) (len=2 cap=4) {
//     (int) 1,
//     (int) 2
//    },
//    bytes: ([]uint8) (len=3 cap=3) {
//     00000000  61 62 63                                          |abc|
//    },
//    next: (*demo.Node)(0xc000010000)({
//     name: (string) (len=4) "tail",
//     list: ([]int) <nil>,
//     bytes: ([]uint8) {
//     },
//     next: (*demo.Node)(<nil>),
//     err: (error) <nil>
//    }),
//    err: (error) <nil>
//   }
//
// Values are annotated with their type's name as %T prints it; a pointer shows "(*T)", the chain
// of addresses it passes ("0x1->0x2" for a pointer to a pointer), then in parentheses "<nil>", the
// target without its type annotation, or "<already shown>" for an address already shown above at
// a shallower depth (which cuts every pointer cycle); a pointer to a C++ object of an interface
// class, which has no dynamic value, shows "<opaque>". A value whose type (or a pointer to it) has
// Error() or String() is shown by that text, unquoted; a method that panics shows "(PANIC=...)"
// followed by the value's normal body, and the dump goes on. Maps list their entries in key order
// when key sorting is on: false before true, numbers by value, strings bytewise, arrays element by
// element, other keys by their method texts when every key has one; otherwise in the map's own
// order.
//
// Bad input ends in bounded time and space: a slice or map that holds itself through dynamic
// values (no pointer on the way) shows "<already shown>" as its body where it is met again, and a
// container nested deeper than kDumpDepthBound levels (or the settings' maxDepth) shows
// "<depth limit reached>" as its body. The dump keeps its own work list instead of recursing, so
// deep values never exhaust the thread's stack. Containers borrowed from C++ objects are read in
// place.
//
// Dumps of values that hold pointers, channels or functions show memory addresses and so differ
// from run to run.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

#include "dyn/value.h"

namespace dyn {

struct DumpSettings {
  // Written once per depth level at the start of an indented line.
  std::string indent = " ";
  // Containers deeper than this show "<depth limit reached>"; 0 for no limit of one's own (the
  // bound below holds regardless).
  int maxDepth = 0;
  // Show values by their Error() or String() text.
  bool methods = true;
  // Also look for those methods on a pointer to the value's type.
  bool pointerMethods = true;
  // After a method text, write "(text) " and the value's normal body instead of the text alone.
  bool continueOnMethod = false;
  // List map entries in key order; otherwise in the map's own iteration order.
  bool sortKeys = false;
};

// Nesting followed at most: deeper than any real value, yet small enough that the blanks of that
// many indented lines stay within tens of megabytes.
inline constexpr int kDumpDepthBound = 10000;

// The process-wide settings every dumpValue(value) reads: the defaults above, except that key
// sorting is on once SortDumpKeys has been called. Safe to call from any thread.
DumpSettings ProcessDumpSettings();
// Switches key sorting on for every later dump of the process; nothing switches it off again.
void SortDumpKeys();

// The dump of `value` with the process-wide settings at the time of the call, ending with one
// line break. The absent value dumps as "<nil>\n".
std::string dumpValue(const Value& value);
std::string dumpValue(const Value& value, const DumpSettings& settings);

// The same dump handed to `piece` a part at a time instead of held whole, for values whose dump
// runs to hundreds of megabytes: the pieces, in order, make exactly dumpValue's text. A piece is
// whole lines, each with its line break, and is valid during its call only. Lines are sent as
// soon as `pieceSize` bytes are pending, so the dump holds little more than `pieceSize` bytes
// (or its longest line) of its text at a time; 0 sends each line or so as it is written.
void DumpInPieces(const Value& value, const DumpSettings& settings,
                  const std::function<void(std::string_view)>& piece, size_t pieceSize = 64 << 10);

}  // namespace dyn
