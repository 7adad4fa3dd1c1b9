#pragma once
// A fixed moment and a small two-page document that uses every drawing operation, with
// accented text, for the writer's tests and the external PDF checkers.
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "../core/programa_externo.h"
#include "reporting/pdf_canvas.h"

namespace ravelin::teste {

inline DataHora momento_fixo() {
  using namespace std::chrono;
  return local_days{year{2026} / 8 / 7} + hours{14} + minutes{30} + seconds{5};
}

inline std::string documento_de_duas_paginas() {
  PdfCanvas c(PdfCanvas::A4_PAISAGEM.largura_mm, PdfCanvas::A4_PAISAGEM.altura_mm,
              {.titulo = "Relatório de corte — Peças", .gerado_em = momento_fixo()});
  c.texto(12.0, 18.0, "Relatório de corte", {.tamanho_pt = 15.0, .negrito = true});
  c.texto(285.0, 18.0, "Página 1 de 2", {.tamanho_pt = 7.0, .alinhamento = AlinhamentoTexto::direita});
  c.linha(12.0, 28.0, 285.0, 28.0, {.cor = theme::COR_REGUA, .espessura_mm = 0.3});
  c.retangulo(12.0, 40.0, 80.0, 50.0, {.traco = theme::COR_BORDA_CHAPA, .preenchimento = theme::COR_CHAPA});
  c.caminho({{{20.0, 50.0}, {60.0, 50.0}, {60.0, 80.0}, {20.0, 80.0}}, {{30.0, 60.0}, {40.0, 60.0}, {40.0, 70.0}}},
            {.traco = theme::cor_do_contorno(0), .preenchimento = theme::cor_da_peca(0), .espessura_mm = 0.25});
  c.retangulo(100.0, 40.0, 40.0, 20.0, {.traco = theme::COR_SOBRA, .tracejado = TRACEJADO_PADRAO});
  c.texto(120.0, 100.0, "Peça (lateral) \\ nº 3 · 1.234,50 m²", {.tamanho_pt = 8.6,
          .alinhamento = AlinhamentoTexto::centro, .rotacao_graus = 33.3});
  c.nova_pagina();
  c.texto(12.0, 18.0, "Sobras reaproveitáveis: ação, coração e pé", {.cor = theme::COR_TEXTO_FRACO});
  c.texto(150.0, 120.0, "Cota 1.250,0", {.rotacao_graus = 90.0});
  return c.finalizar();
}

// An outside PDF tool (qpdf, poppler) with what it printed on both streams.
inline SaidaDoPrograma rodar_verificador(const std::vector<std::string>& argv) {
  const auto saida = std::filesystem::temp_directory_path() / ("ravelin_pdf_saida_" + std::to_string(getpid()) + ".txt");
  SaidaDoPrograma s = rodar_programa(argv, saida);
  std::filesystem::remove(saida);
  return s;
}

}  // namespace ravelin::teste
