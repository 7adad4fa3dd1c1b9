#include "importers/desenho.h"

#include "core/concatenar.h"
#include "core/exceptions.h"
#include "core/numeros.h"
#include "importers/arquivos.h"
#include "importers/contornos.h"

namespace ravelin {

namespace {

// One warning for each of the first contours refused for their crossings, named by the
// lower-left corner of their box, and one for the rest.
void avisar_cruzados(const PoligonosMontados& m, std::vector<std::string>& avisos) {
  if (m.cruzados == 0) return;
  const ExcessoDeCruzamentos recusa(m.limite_de_cruzamentos);
  for (const Point& canto : m.cantos_dos_cruzados)
    avisos.push_back(recusa.mensagem(concatenar("O contorno ignorado com o canto em (", texto_curto(canto.x), ", ",
                                                texto_curto(canto.y), ") mm")));
  const auto nomeados = static_cast<std::int64_t>(m.cantos_dos_cruzados.size());
  if (m.cruzados > nomeados)
    avisos.push_back(concatenar("Outro(s) ", std::to_string(m.cruzados - nomeados),
                                " contorno(s) que se cruzam demais também foram ignorados."));
}

}  // namespace

void concluir_desenho(std::vector<Contour> caminhos, const ImportOptions& opcoes, const std::filesystem::path& caminho,
                      const TextosDoDesenho& textos, ImportResult& r) {
  ContornosEncadeados encadeados = encadear_segmentos(std::move(caminhos), opcoes.tolerancia_juncao_mm);
  if (!encadeados.abertos.empty()) r.avisos.push_back(textos.abertos(encadeados.abertos.size()));
  encadeados.abertos = {};
  if (encadeados.fechados.empty()) throw ImportFailure(textos.sem_contorno_fechado);
  PoligonosMontados montados =
      montar_poligonos(std::move(encadeados.fechados), opcoes.furos_como_furos, opcoes.area_minima_mm2);
  r.contornos_descartados = montados.descartados;
  avisar_cruzados(montados, r.avisos);
  std::vector<Polygon> contornos = std::move(montados.contornos);
  if (opcoes.agrupamento == "arquivo" && contornos.size() > 1) {
    std::size_t maior = 0;
    for (std::size_t i = 1; i < contornos.size(); ++i)
      if (area(contornos[i]) > area(contornos[maior])) maior = i;
    contornos = {contornos[maior]};
    if (!textos.agrupamento_arquivo.empty()) r.avisos.push_back(textos.agrupamento_arquivo);
  }
  r.parts = montar_pecas(std::move(contornos), opcoes, nome_sem_extensao(caminho), r.origem);
}

}  // namespace ravelin
