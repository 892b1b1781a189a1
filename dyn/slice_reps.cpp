// The reps of slices of the canonical scalars, of texts and of interface values, which the reps of
// those element types name (mapping.h) so that []T made at run time has storage. They are made
// here once rather than in every file that maps a scalar.
#include <complex>
#include <string>

#include "dyn/complex.h"
#include "dyn/value.h"

namespace dyn::detail {

template <class T>
const Rep* basicSliceRep() {
  return sliceRepOf<T>();
}

template const Rep* basicSliceRep<bool>();
template const Rep* basicSliceRep<int>();
template const Rep* basicSliceRep<signed char>();
template const Rep* basicSliceRep<short>();
template const Rep* basicSliceRep<Int32>();
template const Rep* basicSliceRep<long>();
template const Rep* basicSliceRep<unsigned>();
template const Rep* basicSliceRep<unsigned char>();
template const Rep* basicSliceRep<unsigned short>();
template const Rep* basicSliceRep<Uint32>();
template const Rep* basicSliceRep<unsigned long>();
template const Rep* basicSliceRep<Uintptr>();
template const Rep* basicSliceRep<float>();
template const Rep* basicSliceRep<double>();
template const Rep* basicSliceRep<std::complex<float>>();
template const Rep* basicSliceRep<std::complex<double>>();
template const Rep* basicSliceRep<void*>();
template const Rep* basicSliceRep<std::string>();
template const Rep* basicSliceRep<Value>();

}  // namespace dyn::detail
