#include "importers/desenho.h"

#include "core/concatenar.h"
#include "core/exceptions.h"
#include "core/numeros.h"
#include "importers/arquivos.h"
#include "importers/contornos.h"

namespace ravelin {

namespace {

// One warning for each of the first contours the kernel refused, placed by the lower-left
// corner of their box, and one for the rest of each kind.
void avisar_recusados(const PoligonosMontados& m, std::vector<std::string>& avisos) {
  avisos.insert(avisos.end(), m.recusas.begin(), m.recusas.end());
  if (m.outros_cruzados > 0)
    avisos.push_back(concatenar("Outro(s) ", std::to_string(m.outros_cruzados),
                                " contorno(s) que se cruzam demais também foram ignorados."));
  if (m.outros_complexos > 0)
    avisos.push_back(concatenar("Outro(s) ", std::to_string(m.outros_complexos),
                                " contorno(s) complexos demais também foram ignorados."));
}

// The pieces of a rebuilt contour once only the outline `maior` is kept: those kept in
// another outline, or as holes of one, are dropped by the grouping, with their area.
void so_no_maior(ContornoRefeito& refeito, std::size_t maior) {
  auto manter = [&](std::vector<PedacoMantido>& pedacos) {
    std::vector<PedacoMantido> ficam;
    for (const PedacoMantido& p : pedacos) {
      if (p.contorno == maior) {
        ficam.push_back({0, p.area});
        continue;
      }
      ++refeito.agrupados;
      refeito.area_agrupados += p.area;
    }
    pedacos = std::move(ficam);
  };
  manter(refeito.pecas);
  manter(refeito.furos);
}

}  // namespace

void concluir_desenho(std::vector<Contour> caminhos, const ImportOptions& opcoes, const std::filesystem::path& caminho,
                      const TextosDoDesenho& textos, ImportResult& r, std::vector<bool> par_impar) {
  ContornosEncadeados encadeados =
      encadear_segmentos(std::move(caminhos), opcoes.tolerancia_juncao_mm, std::move(par_impar));
  if (!encadeados.abertos.empty()) r.avisos.push_back(textos.abertos(encadeados.abertos.size()));
  encadeados.abertos = {};
  if (encadeados.fechados.empty()) throw ImportFailure(textos.sem_contorno_fechado);
  PoligonosMontados montados = montar_poligonos(std::move(encadeados.fechados), opcoes.furos_como_furos,
                                                opcoes.area_minima_mm2, encadeados.par_impar);
  r.contornos_descartados = montados.descartados;
  avisar_recusados(montados, r.avisos);
  std::vector<Polygon> contornos = std::move(montados.contornos);
  RelatoDaMontagem relato = std::move(montados);
  if (opcoes.agrupamento == "arquivo" && contornos.size() > 1) {
    std::size_t maior = 0;
    for (std::size_t i = 1; i < contornos.size(); ++i)
      if (area(contornos[i]) > area(contornos[maior])) maior = i;
    for (ContornoRefeito& refeito : relato.refeitos) so_no_maior(refeito, maior);
    contornos = {contornos[maior]};
    std::erase_if(relato.furos_perdidos, [&](const FurosPerdidos& f) { return f.contorno != maior; });
    for (FurosPerdidos& f : relato.furos_perdidos) f.contorno = 0;
    // The pieces of an outline cut by its holes stay together; only the largest is kept.
    std::erase_if(relato.recortados,
                  [&](const ContornoRecortado& r) { return maior < r.primeiro || maior >= r.primeiro + r.pedacos; });
    for (ContornoRecortado& r : relato.recortados) r.primeiro = 0, r.pedacos = 1;
    relato.sobreposicoes.clear();
    if (!textos.agrupamento_arquivo.empty()) r.avisos.push_back(textos.agrupamento_arquivo);
  }
  r.parts = montar_pecas(std::move(contornos), opcoes, nome_sem_extensao(caminho), r.origem, &r.avisos, relato);
}

}  // namespace ravelin
