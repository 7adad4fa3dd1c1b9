#pragma once
// A page canvas that records what reaches the surface, with a simple width rule: each
// character is a tenth of the size in millimetres (12 % more in bold), so fitting cases
// can be worked out by hand.
#include <algorithm>
#include <string>
#include <vector>

#include "core/texto.h"
#include "reporting/canvas.h"

namespace ravelin::teste {

struct Pintura {
  enum Tipo { LINHA, RETANGULO, CAMINHO, TEXTO } tipo;
  int pagina = 0;
  double x = 0, y = 0;
  double x2 = 0, y2 = 0;           // LINHA: the other end
  double largura = 0, altura = 0;  // RETANGULO
  std::vector<Anel> aneis{};
  std::string texto{};
  OpcoesLinha linha{};
  OpcoesForma forma{};
  OpcoesTexto opcoes_texto{};
};

inline bool tem(const std::vector<std::string>& textos, const std::string& t) {
  return std::find(textos.begin(), textos.end(), t) != textos.end();
}

class CanvasGravador : public Canvas {
 public:
  explicit CanvasGravador(double largura_mm = 297.0, double altura_mm = 210.0) : Canvas(largura_mm, altura_mm) {}

  std::vector<Pintura> pinturas;
  int pagina = 0;

  void nova_pagina() override { ++pagina; }
  double largura_texto(std::string_view texto, double tamanho_pt, bool negrito = false) const override {
    return static_cast<double>(para_u32(texto).size()) * tamanho_pt * (negrito ? 0.112 : 0.1);
  }

  std::vector<Pintura> do_tipo(Pintura::Tipo tipo) const {
    std::vector<Pintura> out;
    for (const auto& p : pinturas)
      if (p.tipo == tipo) out.push_back(p);
    return out;
  }
  std::vector<std::string> textos_da_pagina(int n) const {
    std::vector<std::string> out;
    for (const auto& p : do_tipo(Pintura::TEXTO))
      if (p.pagina == n) out.push_back(p.texto);
    return out;
  }
  std::vector<std::string> textos() const {
    std::vector<std::string> out;
    for (const auto& p : do_tipo(Pintura::TEXTO)) out.push_back(p.texto);
    return out;
  }

 protected:
  void pintar_linha(double x1, double y1, double x2, double y2, const OpcoesLinha& o) override {
    Pintura& p = nova(Pintura::LINHA, x1, y1);
    p.x2 = x2;
    p.y2 = y2;
    p.linha = o;
  }
  void pintar_retangulo(double x, double y, double l, double a, const OpcoesForma& o) override {
    Pintura& p = nova(Pintura::RETANGULO, x, y);
    p.largura = l;
    p.altura = a;
    p.forma = o;
  }
  void pintar_caminho(const std::vector<Anel>& aneis, const OpcoesForma& o) override {
    Pintura& p = nova(Pintura::CAMINHO, 0, 0);
    p.aneis = aneis;
    p.forma = o;
  }
  void pintar_texto(double x, double y, std::string_view t, const OpcoesTexto& o) override {
    Pintura& p = nova(Pintura::TEXTO, x, y);
    p.texto = std::string(t);
    p.opcoes_texto = o;
  }

 private:
  // Filled in place: GCC 12 at -O3 takes the default members of a temporary record for
  // uninitialised (-Wmaybe-uninitialized).
  Pintura& nova(Pintura::Tipo tipo, double x, double y) {
    Pintura& p = pinturas.emplace_back();
    p.tipo = tipo;
    p.pagina = pagina;
    p.x = x;
    p.y = y;
    return p;
  }
};

}  // namespace ravelin::teste
