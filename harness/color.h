// When the harness colours the lines it prints on standard output (-test.color): Auto only when
// standard output is a terminal and NO_COLOR is unset or empty, Always, or Never. What gets
// coloured is in internal/coloring.h.
#pragma once

namespace harness {

enum class Color { Auto, Always, Never };

}  // namespace harness
