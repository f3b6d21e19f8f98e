// The parameter list and result of anything callable the bindings take: function pointers,
// member function pointers (the object first) and lambdas with one call operator.
#pragma once

#include <cstddef>
#include <tuple>
#include <type_traits>

namespace kel::bridge {

// An empty tag for a parameter list: `invoke_lua` passes `Args{}` by value so that the invoke
// helpers can deduce the pack from it, and sizes its index sequences from `size`.
template <class... A>
struct TypeList {
  static constexpr size_t size = sizeof...(A);
  using Tuple = std::tuple<A...>;
  template <size_t I>
  using At = std::tuple_element_t<I, Tuple>;
};

// Left undefined, so a callable type that no specialization below matches stops the build.
template <class F>
struct CallableTraits;

template <class R, class... A>
struct CallableTraits<R (*)(A...)> {
  using Result = R;
  using Args = TypeList<A...>;
  static constexpr bool is_member = false;
};
// noexcept is part of a function's type since C++17, so the noexcept forms need their own matches;
// they inherit the plain form's result and arguments.
template <class R, class... A>
struct CallableTraits<R (*)(A...) noexcept> : CallableTraits<R (*)(A...)> {};

// Member functions: the object is the first parameter.
template <class R, class C, class... A>
struct CallableTraits<R (C::*)(A...)> {
  using Result = R;
  using Args = TypeList<C&, A...>;
  static constexpr bool is_member = true;
};
// The method's constness moves to the object parameter: `int (C::*)(float) const` gives Args of
// `const C&, float`, size 2, of which `invoke_lua` takes the first as self and reads the other
// from the Lua arguments.
template <class R, class C, class... A>
struct CallableTraits<R (C::*)(A...) const> {
  using Result = R;
  using Args = TypeList<const C&, A...>;
  static constexpr bool is_member = true;
};
template <class R, class C, class... A>
struct CallableTraits<R (C::*)(A...) noexcept> : CallableTraits<R (C::*)(A...)> {};
template <class R, class C, class... A>
struct CallableTraits<R (C::*)(A...) const noexcept> : CallableTraits<R (C::*)(A...) const> {};

// Lambda call operators: the lambda object is not a parameter.
template <class R, class L, class... A>
struct LambdaOperator {
  using Result = R;
  using Args = TypeList<A...>;
};
template <class F>
struct OperatorTraits;
template <class R, class L, class... A>
struct OperatorTraits<R (L::*)(A...) const> : LambdaOperator<R, L, A...> {};
template <class R, class L, class... A>
struct OperatorTraits<R (L::*)(A...)> : LambdaOperator<R, L, A...> {};
template <class R, class L, class... A>
struct OperatorTraits<R (L::*)(A...) const noexcept> : LambdaOperator<R, L, A...> {};
template <class R, class L, class... A>
struct OperatorTraits<R (L::*)(A...) noexcept> : LambdaOperator<R, L, A...> {};

template <class D, bool IsClass = std::is_class_v<D>>
struct TraitsOf : CallableTraits<D> {};
// Taking `&D::operator()` needs a single non-template call operator; a generic lambda or an
// overloaded functor does not compile here.
template <class D>
struct TraitsOf<D, true> : OperatorTraits<decltype(&D::operator())> {};

// Strips references and const first, since the specializations match the bare pointer or class
// type.
template <class F>
struct Signature {
  using D = std::remove_cvref_t<F>;
  using Traits = TraitsOf<D>;
  using Result = typename Traits::Result;
  using Args = typename Traits::Args;
  template <size_t I>
  using Arg = typename Args::template At<I>;
};

}  // namespace kel::bridge
