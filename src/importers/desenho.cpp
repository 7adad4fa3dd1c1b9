#include "importers/desenho.h"

#include "core/exceptions.h"
#include "importers/arquivos.h"
#include "importers/contornos.h"

namespace ravelin {

void concluir_desenho(std::vector<Contour> caminhos, const ImportOptions& opcoes, const std::filesystem::path& caminho,
                      const TextosDoDesenho& textos, ImportResult& r) {
  ContornosEncadeados encadeados = encadear_segmentos(std::move(caminhos), opcoes.tolerancia_juncao_mm);
  if (!encadeados.abertos.empty()) r.avisos.push_back(textos.abertos(encadeados.abertos.size()));
  encadeados.abertos = {};
  if (encadeados.fechados.empty()) throw ImportFailure(textos.sem_contorno_fechado);
  PoligonosMontados montados =
      montar_poligonos(std::move(encadeados.fechados), opcoes.furos_como_furos, opcoes.area_minima_mm2);
  r.contornos_descartados = montados.descartados;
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
