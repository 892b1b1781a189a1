// The registration macros where dyn/register.h is not included: each is one error that names the
// header, instead of the compiler's reading of an unknown macro as a declaration. register.h
// replaces them with the macros that register. Included by value.h.
#pragma once

namespace dyn::detail {
template <class T>
constexpr bool kRegisterHeaderIncluded = false;
}  // namespace dyn::detail

#define DYN_DETAIL_NEEDS_REGISTER_H(T, macro)                                     \
  static_assert(::dyn::detail::kRegisterHeaderIncluded<T>, "dyn: " macro " needs " \
                                                           "#include \"dyn/register.h\" before it")
#ifndef DYN_STRUCT
#define DYN_STRUCT(T, ...) DYN_DETAIL_NEEDS_REGISTER_H(T, "DYN_STRUCT")
#define DYN_NAMED(T, ...) DYN_DETAIL_NEEDS_REGISTER_H(T, "DYN_NAMED")
#define DYN_INTERFACE(T, ...) DYN_DETAIL_NEEDS_REGISTER_H(T, "DYN_INTERFACE")
#define DYN_VALUE_METHODS(T, ...) DYN_DETAIL_NEEDS_REGISTER_H(T, "DYN_VALUE_METHODS")
#define DYN_POINTER_METHODS(T, ...) DYN_DETAIL_NEEDS_REGISTER_H(T, "DYN_POINTER_METHODS")
#define DYN_FRIEND(T) DYN_DETAIL_NEEDS_REGISTER_H(T, "DYN_FRIEND")
#define DYN_CLASS(T, ...) DYN_DETAIL_NEEDS_REGISTER_H(T, "DYN_CLASS")
#endif
