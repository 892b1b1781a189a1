// A user's functions that throw, in a directory other than the package's, so that their frames
// show in the throw sites of reports.
#pragma once

#include <cstddef>
#include <stdexcept>
#include <vector>

namespace widgets {

// A user's exception derived from a standard one, and a class thrown that is no exception at all.
struct JamError : std::runtime_error {
  using std::runtime_error::runtime_error;
};
struct Jam {
  int width;
};

// The line of the throw of the thrower called last.
extern int throwLine;

void ThrowRuntimeError();     // std::runtime_error("boom")
void ThrowJamError();         // JamError("jammed at shelf 4")
void ThrowStuckJamError();    // JamError("stuck")
void ThrowInvalidArgument();  // std::invalid_argument("bad width")
void ThrowInt();              // 5
void ThrowJam();              // Jam{3}
void ThrowText();             // "out of widgets"
void PanicWithText();         // dyn::Panic("Panic!")
void ReturnNormally();

// shelves.at(i), from a line of its own: the throw site of its std::out_of_range.
int ShelfAt(const std::vector<int>& shelves, size_t i, int& line);

}  // namespace widgets
