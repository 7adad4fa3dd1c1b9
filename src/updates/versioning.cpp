#include "updates/versioning.h"

#include <cstddef>

#include "core/texto.h"

namespace ravelin {

namespace {

bool digito(char c) { return c >= '0' && c <= '9'; }
bool letra_ou_digito(char c) { return digito(c) || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool corpo_de_rotulo(char c) { return letra_ou_digito(c) || c == '.' || c == '-'; }

NumeroDeVersao numero(std::string_view digitos) {
  std::size_t i = 0;
  while (i + 1 < digitos.size() && digitos[i] == '0') ++i;
  return {std::string(digitos.substr(i))};
}

PedacoDeVersao _parte(std::string_view pedaco) {
  for (char c : pedaco)
    if (!digito(c)) return std::string(pedaco);
  return numero(pedaco);
}

// The version pattern: optional "v", dot-joined digit groups, then an optional tag (an
// optional "-", "_" or "." and a letter or digit followed by letters, digits, dots and
// hyphens). The numeric part gives back digits from its end, one at a time, until the rest
// reads as a tag, as a backtracking matcher would; a hand-written scan keeps long texts
// linear and off the stack.
struct Partes {
  std::string_view numerica;
  std::string_view rotulo;
};

std::optional<Partes> separar(std::string_view t) {
  std::size_t inicio = (!t.empty() && t[0] == 'v') ? 1 : 0;
  std::size_t fim = inicio;
  while (fim < t.size()) {
    if (digito(t[fim])) {
      ++fim;
    } else if (t[fim] == '.' && fim > inicio && digito(t[fim - 1]) && fim + 1 < t.size() && digito(t[fim + 1])) {
      ++fim;
    } else {
      break;
    }
  }
  // corpo_ok[i]: every character from i on may continue a tag.
  std::vector<bool> corpo_ok(t.size() + 1, true);
  for (std::size_t i = t.size(); i-- > 0;) corpo_ok[i] = corpo_ok[i + 1] && corpo_de_rotulo(t[i]);
  auto rotulo_em = [&](std::size_t i) { return i < t.size() && letra_ou_digito(t[i]) && corpo_ok[i + 1]; };

  for (std::size_t p = fim; p > inicio; --p) {
    if (!digito(t[p - 1])) continue;
    const std::string_view numerica = t.substr(inicio, p - inicio);
    if (p == t.size()) return Partes{numerica, {}};
    const char c = t[p];
    if ((c == '-' || c == '_' || c == '.') && rotulo_em(p + 1)) return Partes{numerica, t.substr(p + 1)};
    if (rotulo_em(p)) return Partes{numerica, t.substr(p)};
  }
  return std::nullopt;
}

template <class F>
void dividir(std::string_view t, F&& cada) {
  std::size_t inicio = 0;
  for (std::size_t i = 0; i <= t.size(); ++i) {
    if (i == t.size() || t[i] == '.' || t[i] == '-' || t[i] == '_') {
      if (i > inicio) cada(t.substr(inicio, i - inicio));
      inicio = i + 1;
    }
  }
}

}  // namespace

std::strong_ordering NumeroDeVersao::operator<=>(const NumeroDeVersao& outro) const {
  if (auto c = digitos.size() <=> outro.digitos.size(); c != 0) return c;
  return digitos.compare(outro.digitos) <=> 0;
}

std::strong_ordering ChaveDeVersao::operator<=>(const ChaveDeVersao& outra) const {
  if (auto c = numeros <=> outra.numeros; c != 0) return c;
  if (auto c = final <=> outra.final; c != 0) return c;
  return pedacos <=> outra.pedacos;
}

std::optional<ChaveDeVersao> chave(std::optional<std::string_view> texto) {
  std::string_view t = aparar(texto.value_or(""));
  t = aparar(t.substr(0, t.find('+')));
  if (t.empty()) return std::nullopt;
  auto partes = separar(t);
  if (!partes) return std::nullopt;

  ChaveDeVersao k;
  dividir(partes->numerica, [&](std::string_view grupo) {
    if (k.numeros.size() < COMPONENTES) k.numeros.push_back(numero(grupo));
  });
  while (k.numeros.size() < COMPONENTES) k.numeros.push_back({"0"});
  if (partes->rotulo.empty()) return k;

  k.final = 0;
  std::string rotulo(partes->rotulo);
  for (char& c : rotulo)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  dividir(rotulo, [&](std::string_view pedaco) { k.pedacos.push_back(_parte(pedaco)); });
  return k;
}

bool valida(std::optional<std::string_view> texto) { return chave(texto).has_value(); }

bool mais_nova(std::string_view candidata, std::string_view instalada) {
  auto a = chave(candidata);
  auto b = chave(instalada);
  return a && b && *a > *b;
}

bool pelo_menos(std::string_view instalada, std::string_view minima) {
  if (aparar(minima).empty()) return true;
  auto a = chave(instalada);
  auto b = chave(minima);
  return a && b && *a >= *b;
}

}  // namespace ravelin
