// std::complex<float> and std::complex<double> as the dynamic types complex64 and complex128, and
// Value::Complex. Include this header where complex numbers meet dynamic values: converting one to
// a Value (an assertion's operand, a Sprintf argument) or reading Value::Complex.
//
// The rows live here rather than in the mapping table of value.h because <complex> (with the
// streams and <cmath> behind it) would cost every file that forms a dynamic value a quarter of a
// second of compile time. Without this header, a complex operand is a compile error that names
// its C++ type, never another dynamic type.
#pragma once

#include <complex>

#include "dyn/value.h"

namespace dyn {

namespace detail {
// Their reps are made in basic_reps.cpp, as those of the other scalar rows.
extern template struct ScalarRep<std::complex<float>, Kind::Complex64>;
extern template struct ScalarRep<std::complex<double>, Kind::Complex128>;
// The rows of the mapping table (mapping.h says how they are found).
ScalarMapping<std::complex<float>, Kind::Complex64> dynRow(RowKey<std::complex<float>>);
ScalarMapping<std::complex<double>, Kind::Complex128> dynRow(RowKey<std::complex<double>>);

std::complex<double> ComplexOf(const Value& v);  // value.cpp
}  // namespace detail

inline auto Value::Complex() const { return detail::ComplexOf(*this); }

}  // namespace dyn
