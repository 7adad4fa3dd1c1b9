#pragma once
// Lookup helpers behind the text enumerations of the core; included by .cpp files only.
#include <array>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>

namespace ravelin::detalhe {

template <class E>
struct LinhaEnum {
  E membro;
  std::string_view valor;
  std::string_view label;
};

// Tables are written in declaration order, so a member's index is its position.
template <class E, std::size_t N>
const LinhaEnum<E>& linha_de(const std::array<LinhaEnum<E>, N>& tabela, E e) {
  return tabela.at(static_cast<std::size_t>(e));
}

// An unknown text is a programming or data fault, not a user error: it stays
// outside the RavelinError family so that no interface handler swallows it.
template <class E, std::size_t N>
E membro_de(const std::array<LinhaEnum<E>, N>& tabela, std::string_view texto, std::string_view tipo) {
  for (const auto& l : tabela)
    if (l.valor == texto) return l.membro;
  throw std::invalid_argument("'" + std::string(texto) + "' is not a valid " + std::string(tipo));
}

template <class E, std::size_t N>
std::array<E, N> membros_de(const std::array<LinhaEnum<E>, N>& tabela) {
  std::array<E, N> out{};
  for (std::size_t i = 0; i < N; ++i) out[i] = tabela[i].membro;
  return out;
}

}  // namespace ravelin::detalhe

// Define valor(E), de_texto<E> and membros<E> (and label(E)) from a table named TABELA.
#define RAVELIN_ENUM_VALOR(E, TABELA)                                                   \
  std::string_view valor(E e) { return ::ravelin::detalhe::linha_de(TABELA, e).valor; } \
  template <>                                                                           \
  E de_texto<E>(std::string_view texto) {                                               \
    return ::ravelin::detalhe::membro_de(TABELA, texto, #E);                            \
  }                                                                                     \
  template <>                                                                           \
  std::span<const E> membros<E>() {                                                     \
    static const auto todos = ::ravelin::detalhe::membros_de(TABELA);                   \
    return todos;                                                                       \
  }
#define RAVELIN_ENUM_LABEL(E, TABELA) \
  std::string_view label(E e) { return ::ravelin::detalhe::linha_de(TABELA, e).label; }
