/*
 * Draws the nested sheets with one block for each distinct part and one INSERT for each placement.
 * gerar passes a callback to gerar_desenhos, which calls it for each document; there colocar asks
 * Blocos for the part's block, drawn on first use, and places it turned in the model space. The
 * summary lines are made last, from the same layouts that were drawn, so their counts match the
 * drawing.
 */
#include "exporters/dxf_aama_exporter.h"

#include <algorithm>
#include <array>
#include <map>
#include <set>

#include "core/exceptions.h"
#include "core/layout.h"
#include "core/numeros.h"
#include "core/texto.h"
#include "exporters/desenho_de_chapas.h"
#include "exporters/dxf_escritor.h"
#include "exporters/texto_seguro.h"

namespace ravelin {

namespace {

constexpr std::array<CamadaDXF, 8> CAMADAS_AAMA{{
    {"1", 7, "Contorno de corte da peça"},
    {"4", 1, "Piques / entalhes"},
    {"7", 5, "Linha de fio (grainline)"},
    {"11", 3, "Linhas internas"},
    {"13", 2, "Furos de marcação"},
    {"14", 4, "Linha de costura"},
    {"15", 8, "Anotação"},
    {"19", 7, "Identificação da peça"},
}};

bool permitido(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' || c == '-';
}

// ASCII letters, digits, "_" and "-"; every other run one "_"; at most 28; never empty.
std::string nome_limpo(const std::string& nome) {
  std::string out;
  for (char c : nome) {
    // "Mesa / pé" gives "Mesa_p": the space, slash and space share one "_", and the two UTF-8
    // bytes of "é" share another, which the trim below removes.
    if (permitido(c)) out += c;
    else if (out.empty() || out.back() != '_') out += '_';
  }
  // Trimming comes before the length cut, so leading underscores do not use up the limit; a name
  // with nothing but underscores left becomes "PECA".
  const auto inicio = out.find_first_not_of('_');
  if (inicio == std::string::npos) return "PECA";
  out = out.substr(inicio, out.find_last_not_of('_') - inicio + 1);
  out = out.substr(0, LIMITE_NOME_BLOCO);
  return out.empty() ? "PECA" : out;
}

// One block per distinct part of a document: the same name and outline share it.
class Blocos {
 public:
  explicit Blocos(DesenhoDXF& desenho, bool rotulos) : desenho_(desenho), rotulos_(rotulos) {}

  // Finds the part's block by its name and outline together, so two parts with the same name but
  // different shapes get a block each, and a repeated part is drawn once.
  const std::string& do_molde(const Part& peca) {
    std::string chave = peca.nome;
    const PolygonSignature assinatura = polygon_signature(peca.geometry(), 4);
    auto anel = [&](const Contour& c) {
      // The separator opens each ring, so the same points split differently between outline and
      // holes give another key.
      chave += '\x1f';
      for (const Point& p : c) chave += texto_plano(p.x) + "," + texto_plano(p.y) + " ";
    };
    anel(assinatura.shell);
    for (const Contour& furo : assinatura.holes) anel(furo);
    auto it = por_molde_.find(chave);
    if (it != por_molde_.end()) return it->second;
    const std::string base = nome_limpo(peca.nome);
    std::string nome = base;
    // Names are compared in upper case because CAD programs treat block names that differ only in
    // case as the same: after "Aba", a different part named "ABA" becomes "ABA_2".
    for (int n = 2; usados_.count(maiusculas(nome)); ++n) nome = base + "_" + std::to_string(n);
    usados_.insert(maiusculas(nome));
    desenhar(desenho_.bloco(nome), peca);
    return por_molde_.emplace(std::move(chave), nome).first->second;
  }

 private:
  void desenhar(EspacoDXF& bloco, const Part& peca) {
    const std::vector<Contour> aneis = contour_points(peca.geometry(), false);
    // The first ring is the outline and goes on the cutting layer; the holes after it go on layer
    // 11.
    for (std::size_t i = 0; i < aneis.size(); ++i) bloco.polilinha_fechada(aneis[i], i == 0 ? "1" : "11");
    const Bounds b = bounds(peca.geometry());
    if (b.width() > 0 && b.height() > 0) {
      // The line takes 0.6 of the width, centred in the box: a part 200 mm wide gets 60 mm to each
      // side of the centre. It runs along the X of the unturned part, so the INSERT turns it with
      // the part and it shows the grain as nested.
      const double cx = (b.minx + b.maxx) / 2, cy = (b.miny + b.maxy) / 2, meia = FRACAO_LINHA_DE_FIO * b.width() / 2;
      bloco.linha({cx - meia, cy}, {cx + meia, cy}, "7");
    }
    if (rotulos_) {
      const double altura = altura_do_rotulo(peca.geometry(), 0.1, 2, 10);
      // Half a letter height above the box, so the name stays clear of the outline.
      bloco.texto({b.minx, b.maxy + 0.5 * altura}, altura, peca.nome, "19");
    }
  }

  DesenhoDXF& desenho_;
  bool rotulos_;
  std::map<std::string, std::string> por_molde_;  // name and outline signature to block
  std::set<std::string> usados_;
};

// Angles taken modulo 360 and rounded to one decimal (359.96 is 0 again).
std::vector<double> angulos_usados(const std::vector<const Layout*>& layouts) {
  std::vector<double> angulos;
  for (const Layout* l : layouts)
    for (const Placement& p : l->placements) angulos.push_back(mod_piso(arredondar(mod_piso(p.angulo_graus, 360), 1), 360));
  std::stable_sort(angulos.begin(), angulos.end());
  // unique drops only neighbours that are equal, hence the sort before it.
  angulos.erase(std::unique(angulos.begin(), angulos.end()), angulos.end());
  return angulos;
}

// Makes the lines for both resumo_do_risco and the drawing; only the drawing passes `fora`, whose
// texts go after the fixed lines and the grain warning.
std::vector<std::string> linhas_do_risco(const std::vector<const Layout*>& layouts, const ExportContext& contexto,
                                         const std::vector<std::string>& fora = {}) {
  std::size_t pecas = 0;
  for (const Layout* l : layouts) pecas += l->placements.size();
  const std::vector<double> angulos = angulos_usados(layouts);
  std::vector<std::string> textos;
  for (double a : angulos) textos.push_back(texto_curto(a));
  std::vector<std::string> linhas{
      "Ravelin - " + contexto.nome_projeto,
      "Perfil DXF-AAMA / ASTM D6673",
      "Riscos: " + std::to_string(layouts.size()) + "   Pecas: " + std::to_string(pecas),
      "Angulos usados no encaixe: " + (textos.empty() ? std::string("0") : juntar(textos, ", ")),
      "Camada 1 corte | 7 fio | 11 internas | 19 identificacao",
  };
  // The angles are already within 0 to 360 and rounded to one decimal, so exact comparison is
  // enough: 179.96 has become 180 and raises no warning, while 90 does.
  if (std::any_of(angulos.begin(), angulos.end(), [](double a) { return a != 0 && a != 180; }))
    linhas.push_back("ATENCAO: ha pecas fora de 0/180 graus - confira o fio antes de cortar.");
  linhas.insert(linhas.end(), fora.begin(), fora.end());
  return linhas;
}

void colocar(EspacoDXF& modelo, Blocos& blocos, const Placement& p, double dx, bool rotulos) {
  // The block holds the part unrotated; the INSERT turns it about the block's origin, so it
  // goes where the turned outline's corner meets the placement's.
  const Bounds girado = bounds(rotate(p.part->geometry(), p.angulo_graus, Point{0, 0}));
  // A part whose turned box starts at X -50 and Y 0, placed at (10, 20), is inserted at (60, 20):
  // the shift cancels the box's own corner. dx then moves it to its sheet in the shared document.
  modelo.insert(blocos.do_molde(*p.part), {p.x_mm - girado.minx + dx, p.y_mm - girado.miny}, p.angulo_graus, "1");
  if (rotulos) {
    // This label goes straight into the model space at a point inside the placed outline, so it
    // stays horizontal, while the one in the block turns with the part.
    const Polygon contorno = p.geometry();
    const Point dentro = representative_point(contorno);
    modelo.texto({dentro.x + dx, dentro.y}, altura_do_rotulo(contorno, 0.12, 3, 12), p.nome(), "19");
  }
}

}  // namespace

DXFAAMAExporter::DXFAAMAExporter() {
  nome = "dxf_aama";
  rotulo = "DXF-AAMA/ASTM (confecção, couro, estofaria)";
  extensao = ".dxf";
}

std::vector<std::string> DXFAAMAExporter::resumo_do_risco(const std::vector<Layout>& layouts,
                                                          const ExportContext& contexto) {
  std::vector<const Layout*> todos;
  for (const Layout& l : layouts) todos.push_back(&l);
  // Counts the layouts as given, whereas the summary in a drawing counts them after refused parts
  // were taken out.
  return linhas_do_risco(todos, contexto);
}

std::vector<ArquivoExportado> DXFAAMAExporter::gerar(const std::vector<Layout>& layouts, const ExportContext& contexto) {
  return gerar_desenhos(layouts, contexto, [&](const std::vector<ChapaNoDesenho>& chapas) {
    // A new drawing and a new set of blocks for each call: with one file per sheet, every file
    // must hold the blocks its own INSERTs name.
    DesenhoDXF desenho;
    desenho.camadas(CAMADAS_AAMA);
    Blocos blocos(desenho, contexto.incluir_rotulos);
    std::vector<const Layout*> deste;
    for (const auto& c : chapas) {
      deste.push_back(c.layout);
      for (const Placement& p : c.layout->placements) colocar(desenho.modelo(), blocos, p, c.dx, contexto.incluir_rotulos);
    }
    if (contexto.incluir_cabecalho) {
      // The number of lines must be known before the first is placed, since the positions count
      // down from it.
      const std::vector<std::string> linhas = linhas_do_risco(deste, contexto, pecas_fora_do_desenho(chapas));
      for (std::size_t i = 0; i < linhas.size(); ++i)
        desenho.modelo().texto(posicao_do_resumo(chapas, i, linhas.size()), 8, linhas[i], "15");
    }
    return desenho.texto_ou_falha("DXF-AAMA");
  });
}

}  // namespace ravelin
