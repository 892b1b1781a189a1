/*
 * Supplies two shared tables of dynamic values, one of zero values and one of non-zero values,
 * over the same range of types. TestZeroWrapper and TestNotZeroWrapper loop over both and expect
 * opposite verdicts from them. The struct, the variable and the empty function above the tables
 * exist only to give some rows something to hold or point at.
 */
#include "selfcheck/check_fixtures.h"

#include <array>
#include <complex>

#include "dyn/register.h"

namespace assert {

namespace {

// struct { x int }
struct IntX {
  int x;
};
DYN_STRUCT(IntX, "", x);

// Never assigned: only its address is used.
dyn::Value i;

void emptyFunction() {}

}  // namespace

// An array with no elements counts as zero, as do null handles and a Value holding nothing.
const std::vector<dyn::Value> zeros = {
    false,
    static_cast<unsigned char>(0),
    std::complex<float>(0),
    std::complex<double>(0),
    0.0f,
    0.0,
    0,
    static_cast<signed char>(0),
    static_cast<short>(0),
    dyn::Int32(0),
    0L,
    U'\0',
    0u,
    static_cast<uint8_t>(0),
    static_cast<uint16_t>(0),
    dyn::Uint32(0),
    0UL,
    dyn::Uintptr(0),
    "",
    std::array<dyn::Value, 0>{},
    dyn::Slice<dyn::Value>(),
    IntX{0},
    static_cast<dyn::Value*>(nullptr),
    dyn::Func<void()>(),
    dyn::Value(),
    dyn::Value(nullptr),
    dyn::Map<dyn::Value, dyn::Value>(),
    dyn::Chan<dyn::Value>(),
    dyn::RecvChan<dyn::Value>(),
    dyn::SendChan<dyn::Value>(),
};

// Being empty is not being zero: the slice made with length 0 and the freshly made map and
// channels hold no elements, yet Zero must return false for them.
const std::vector<dyn::Value> nonZeros = {
    true,
    static_cast<unsigned char>(1),
    std::complex<float>(1, 0),
    std::complex<double>(1, 0),
    1.0f,
    1.0,
    1,
    static_cast<signed char>(1),
    static_cast<short>(1),
    dyn::Int32(1),
    1L,
    U'\1',
    1u,
    static_cast<uint8_t>(1),
    static_cast<uint16_t>(1),
    dyn::Uint32(1),
    1UL,
    dyn::Uintptr(1),
    "s",
    std::array<dyn::Value, 1>{dyn::Value(1)},
    dyn::Slice<dyn::Value>::Make(0),
    IntX{1},
    &i,
    dyn::Func<void()>(&emptyFunction),
    dyn::Value(1),
    dyn::MakeMap<dyn::Value, dyn::Value>(),
    dyn::MakeChan<dyn::Value>(),
    dyn::RecvChan<dyn::Value>(dyn::MakeChan<dyn::Value>()),
    dyn::SendChan<dyn::Value>(dyn::MakeChan<dyn::Value>()),
};

}  // namespace assert
