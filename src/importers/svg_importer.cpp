/*
 * Reads an SVG file into scaled contours and hands them on to be made into parts. Each shape the
 * parser meets streams its segments into its own Subcaminhos, which flattens curves and emits
 * finished contours; those with unusable points are dropped and their shapes noted for a warning.
 * Only after the walk, when the largest y is known, are the contours mirrored. All shapes draw on
 * one point budget, and each contour's fill rule keeps the same index as the contour.
 */
#include "importers/svg_importer.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "core/concatenar.h"
#include "core/exceptions.h"
#include "core/faixas.h"
#include "core/texto.h"
#include "core/units.h"
#include "importers/arquivos.h"
#include "importers/desenho.h"

namespace ravelin {

namespace {

// Length and tolerance are both in document units, before scaling. √(8 · tol · L) is roughly the
// chord that strays by tol from a circle of radius L: with L = 100 and tol = 0.5 it is 20, giving
// 5 segments.
std::size_t segmentos_da_curva(const SegmentoSVG& s, double tol) {
  const std::optional<double> l = s.comprimento(tol / 100);
  if (!l || !(*l > 0)) return 8;
  const double n = std::ceil(*l / std::max(std::sqrt(8 * tol * *l), 1e-9));
  // Clamped before the cast, since a huge double would not fit the integer.
  return static_cast<std::size_t>(std::clamp(n, 4.0, static_cast<double>(MAX_SEGMENTOS_CURVA)));
}

bool utilizavel(const Contour& c) {
  return std::all_of(c.begin(), c.end(),
                     [](const Point& p) { return coordenada_utilizavel(p.x) && coordenada_utilizavel(p.y); });
}

// The shapes that lost a subpath to a point beyond the readers' range, named in one warning
// that a file of thousands of them keeps short.
class FormasForaDoAlcance {
 public:
  // Names stop at 10 while the total goes on, so 12 shapes give ten names and "e mais 2".
  void anotar(std::string nome) {
    if (nomes_.size() < NOMES_NO_AVISO) nomes_.push_back(std::move(nome));
    ++total_;
  }
  std::int64_t total() const { return total_; }
  std::optional<std::string> aviso() const {
    if (total_ == 0) return std::nullopt;
    std::string lista = juntar(nomes_, ", ");
    if (total_ > static_cast<std::int64_t>(nomes_.size()))
      lista += " e mais " + std::to_string(total_ - static_cast<std::int64_t>(nomes_.size()));
    return std::to_string(total_) + " forma(s) com coordenadas fora do intervalo suportado ignorada(s): " + lista +
           ".";
  }

 private:
  static constexpr std::size_t NOMES_NO_AVISO = 10;
  std::vector<std::string> nomes_;
  std::int64_t total_ = 0;
};

}  // namespace

void Subcaminhos::tomar(Point p) {
  // The budget is charged before the point is stored, so a refused point never reaches the
  // contour.
  orcamento_.gastar(1);
  atual_.push_back({p.x * escala_, p.y * escala_});
}

void Subcaminhos::terminar() {
  if (atual_.size() >= 2) emitir_(std::move(atual_));
  // Drops a subpath of a single point, and brings a contour that was moved from back to a known
  // empty state.
  atual_.clear();
}

void Subcaminhos::segmento(const SegmentoSVG& s) {
  if (s.tipo == TipoDeSegmento::MOVER) {
    terminar();
    if (s.fim) tomar(*s.fim);
    return;
  }
  if (s.tipo == TipoDeSegmento::FECHAR) {
    // Adds the subpath's start again, so a closed contour ends on its first point.
    if (s.fim) tomar(*s.fim);
    terminar();
    return;
  }
  if (!s.inicio || !s.fim) return;
  // After a close no move need follow; the next segment then opens a subpath at its own start.
  if (atual_.empty()) tomar(*s.inicio);
  if (!s.eh_curva()) {
    tomar(*s.fim);
    return;
  }
  const std::size_t n = segmentos_da_curva(s, tol_);
  // Begins at 1 because the curve's start is already in atual_; the last t is exactly 1, which
  // gives the curve's end.
  for (std::size_t i = 1; i <= n; ++i) tomar(s.ponto(static_cast<double>(i) / static_cast<double>(n)));
}

void subcaminhos_svg(const CaminhoSVG& caminho, double tol, double escala, OrcamentoDePontos& orcamento,
                     const std::function<void(Contour&&)>& emitir) {
  Subcaminhos sub(tol, escala, orcamento, emitir);
  for (const SegmentoSVG& s : caminho) sub.segmento(s);
  sub.terminar();
}

ImportResult SVGImporter::importar(const std::filesystem::path& caminho, const ImportOptions& opcoes) {
  conferir_arquivo(caminho, LIMITE_ARQUIVO_MB);
  std::unique_ptr<AnalisadorSVG> analisador = carregar_analisador ? carregar_analisador() : nullptr;
  if (!analisador)
    throw ImportFailure(
        "A importação de SVG precisa da biblioteca de leitura de XML, que não pôde ser carregada. Reinstale o "
        "programa.");
  ImportResult r;
  r.origem = nome_do_arquivo(caminho);
  const std::string& nome = r.origem;
  r.unidade_detectada = opcoes.unidade.value_or(Unit::PIXEL);
  const double escala = factor_to_mm(r.unidade_detectada);
  // Curves are split before scaling, so the tolerance is taken back to document units: at 0.25 mm
  // per unit, 0.1 mm becomes 0.4.
  double tol = opcoes.tolerancia_curva_mm / escala;
  // The negated test sends NaN to the floor as well.
  if (!(tol >= 1e-9)) tol = 1e-9;

  ContagemDeLeitura contagem(nome, limites);
  std::vector<Contour> caminhos;
  std::vector<bool> par_impar;  // each path's fill rule
  std::int64_t sem_contorno = 0;
  FormasForaDoAlcance fora_do_alcance;
  try {
    analisador->percorrer(caminho, [&](const ElementoSVG& e) {
      contagem.entidade();
      if (e.tipo == TipoDeElemento::TEXTO || e.tipo == TipoDeElemento::IMAGEM) {
        ++sem_contorno;
      } else if (e.tipo == TipoDeElemento::FORMA) {
        bool alem = false;
        Subcaminhos sub(tol, escala, contagem.pontos, [&](Contour&& c) {
          // Before the mirror, which would carry such a point into every other path.
          if (!utilizavel(c)) {
            // Only marks the shape, so it is noted once however many of its subpaths are dropped;
            // its usable ones stay.
            alem = true;
            return;
          }
          contagem.caminho();
          caminhos.push_back(std::move(c));
          par_impar.push_back(e.par_impar);
        });
        const CaminhoDaForma lido = e.caminho([&](const SegmentoSVG& s) { sub.segmento(s); });
        // Must come before alem is read: a last subpath left open is emitted, and judged, only
        // here.
        sub.terminar();
        if (lido == CaminhoDaForma::SEM_CAMINHO) ++sem_contorno;
        if (alem || lido == CaminhoDaForma::FORA_DO_ALCANCE) fora_do_alcance.anotar(e.nome ? e.nome() : "<?>");
      }
    });
  } catch (const ErroDeSVG& e) {
    throw ImportFailure("Não foi possível interpretar '" + nome + "' como SVG: " + e.what());
  } catch (const ExcessoDePontos&) {
    contagem.pontos_esgotados();
  }
  if (sem_contorno > 0)
    r.avisos.push_back(std::to_string(sem_contorno) +
                       " elemento(s) sem contorno (texto/imagem) ignorado(s). Converta textos em curvas se eles "
                       "deviam ser cortados.");
  if (auto aviso = fora_do_alcance.aviso()) r.avisos.push_back(*aviso);
  // Tested before the plain empty case, whose message would hide that the range was the cause.
  if (caminhos.empty() && fora_do_alcance.total() > 0)
    throw ImportFailure(concatenar("Nenhum contorno utilizável em '", nome,
                                   "': todas as formas têm coordenadas fora ", intervalo_suportado(),
                                   ". Confira a escala e as transformações do desenho."));
  if (caminhos.empty())
    throw ImportFailure("Nenhum contorno encontrado em '" + nome +
                        "'. Converta textos em curvas e verifique se há formas visíveis no arquivo.");

  // SVG's Y points down: mirrored by the largest y, the lowest point on screen comes to 0.
  double y_max = -std::numeric_limits<double>::infinity();
  // One y_max for all paths keeps their places relative to each other: y values of 10 and 30
  // become 20 and 0.
  for (const auto& c : caminhos)
    for (const Point& p : c) y_max = std::max(y_max, p.y);
  for (auto& c : caminhos)
    for (Point& p : c) p.y = y_max - p.y;

  concluir_desenho(std::move(caminhos), opcoes, caminho,
                   {.abertos =
                        [](std::size_t abertos) {
                          return std::to_string(abertos) +
                                 " traço(s) aberto(s) ignorado(s) — no SVG, linhas de guia e traços não fechados não "
                                 "formam peça.";
                        },
                    .sem_contorno_fechado = "'" + nome +
                                            "' não tem nenhum contorno fechado. No Inkscape use Caminho > Fechar "
                                            "caminho antes de exportar.",
                    .agrupamento_arquivo = ""},
                   r, std::move(par_impar));
  return r;
}

// Each call uses a fresh importer, with the default parser and limits.
ImportResult importar_svg(const std::filesystem::path& caminho, const ImportOptions& opcoes) {
  return SVGImporter().importar(caminho, opcoes);
}

}  // namespace ravelin
