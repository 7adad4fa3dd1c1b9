#include "exporters/plotters.h"

#include <algorithm>
#include <cmath>

#include "core/concatenar.h"
#include "core/layout.h"
#include "core/machine.h"
#include "core/numeros.h"
#include "core/texto.h"
#include "core/units.h"
#include "exporters/gcode/base_post_processor.h"
#include "exporters/gcode/formato.h"
#include "exporters/knife.h"
#include "exporters/toolpath_geracao.h"
#include "exporters/toolpaths_guardados.h"

namespace ravelin {

namespace {

std::string inteiro(double valor) {
  const double r = arredondar(valor, 0);
  return std::to_string(static_cast<long long>(std::clamp(r, -1e15, 1e15)));
}

// A machine value above 0, else the default; a value that is no number counts as absent.
double unidade_mm(const Machine* machine, std::string_view chave, double padrao) {
  const ValorParametro* v = machine ? machine->param(chave) : nullptr;
  const std::optional<double> u = v ? como_numero(*v) : std::nullopt;
  return u && std::isfinite(*u) && *u > 0 ? *u : padrao;
}

// Force and tool numbers are whole: the part before the point, at least `minimo`.
std::string parte_inteira(double valor, int minimo) {
  return std::to_string(std::max<long long>(minimo, static_cast<long long>(std::clamp(std::trunc(valor), -1e9, 1e9))));
}

// Points in plotter units, as the format orders them.
class Coordenadas {
 public:
  Coordenadas(double unidade_mm, bool y_primeiro = false) : unidade_(unidade_mm), y_primeiro_(y_primeiro) {}
  std::string operator()(Ponto p) const {
    const std::string x = inteiro(exigir_numero(p.x, "coordenada X") / unidade_);
    const std::string y = inteiro(exigir_numero(p.y, "coordenada Y") / unidade_);
    return y_primeiro_ ? y + "," + x : x + "," + y;
  }
  std::string lista(const std::vector<Ponto>& pontos) const {
    std::string out;
    for (const Ponto& p : pontos) out += concatenar(out.empty() ? "" : ",", (*this)(p));
    return out;
  }

 private:
  double unidade_;
  bool y_primeiro_;
};

// Each contour of two points or more: a tool-up move to its first point, then its path
// `passes` times, the draw commands split at every lift by a tool-up move to the lifted
// point. A pass starts where the previous one ended.
template <class Subir, class Descer, class Fim>
void percorrer(const ToolPath& caminho, int passes, Subir&& subir, Descer&& descer, Fim&& fim_do_contorno) {
  for (const CutContour& c : caminho.contornos) {
    if (c.pontos.size() < 2) continue;
    subir(c.pontos.front());
    for (int passe = 0; passe < passes; ++passe) {
      std::vector<Ponto> juntos;
      for (std::size_t i = 1; i < c.pontos.size(); ++i) {
        if (c.elevacoes.count(static_cast<int>(i))) {
          if (!juntos.empty()) descer(juntos);
          juntos.clear();
          subir(c.pontos[i]);
        } else {
          juntos.push_back(c.pontos[i]);
        }
      }
      if (!juntos.empty()) descer(juntos);
    }
    fim_do_contorno();
  }
}

// The cutters always have knife settings: a machine's own, or the defaults.
KnifeConfig faca_de_cortador(const Machine* machine) {
  return config_para(machine).value_or(KnifeConfig::da_maquina(machine));
}

std::string em_linhas(const std::vector<std::string>& comandos) {
  std::string out;
  for (const std::string& c : comandos) out += c + "\n";
  return out;
}

}  // namespace

std::optional<int> velocidade_de_plotter(const Machine* machine, std::optional<double> velocidade_cm_s, int maximo) {
  double v;
  if (velocidade_cm_s)
    v = *velocidade_cm_s;
  else if (machine && machine->velocidade_corte_mm_min != 0.0)
    v = machine->velocidade_corte_mm_min / 600.0;
  else
    return std::nullopt;
  return static_cast<int>(std::clamp(arredondar(v, 0), 1.0, static_cast<double>(maximo)));
}

std::vector<ArquivoExportado> PlotterExporter::gerar(const std::vector<Layout>& layouts, const ExportContext& contexto) {
  const Machine* machine = contexto.machine.get();
  const OpcoesToolpath opcoes{.nome_projeto = contexto.nome_projeto};
  std::vector<ArquivoExportado> arquivos;
  for (const Layout& layout : layouts) exigir_posicoes(layout);
  avisos.clear();
  for (const Layout& layout : layouts) {
    const auto caminho = toolpath_guardado_ou_novo(contexto.caminhos, layout, machine, &contexto.config, opcoes);
    arquivos.emplace_back(nome_chapa(layout, layouts.size()), programa(*caminho, machine));
    juntar_avisos(caminho->avisos);
  }
  if (contexto.arquivo_por_chapa || arquivos.size() < 2) return arquivos;
  std::string tudo;
  for (const auto& [sufixo, conteudo] : arquivos) tudo += std::get<std::string>(conteudo);
  return {{"", std::move(tudo)}};
}

HPGLExporter::HPGLExporter() {
  nome = "hpgl";
  rotulo = "HPGL/PLT (plotter de corte, vinil e tecido)";
  extensao = ".plt";
}

GPGLExporter::GPGLExporter() {
  nome = "gpgl";
  rotulo = "GP-GL (Graphtec CE/FC, Silhouette)";
  extensao = ".gpgl";
}

DMPLExporter::DMPLExporter() {
  nome = "dmpl";
  rotulo = "DMPL (Summa, recorte de vinil)";
  extensao = ".dmpl";
}

// A pen plotter gets no knife settings: one pass, its pen, the contours as they are.
std::string HPGLExporter::programa(const ToolPath& caminho, const Machine* machine) const {
  const std::optional<KnifeConfig> faca = config_para(machine);
  std::string caneta = std::to_string(CANETA_PADRAO);
  if (faca) {
    caneta = std::to_string(faca->ferramenta);
  } else if (const ValorParametro* v = machine ? machine->param("caneta_hpgl") : nullptr) {
    if (const auto n = como_numero(*v); n && std::isfinite(*n) && std::trunc(*n) >= 1) caneta = parte_inteira(*n, 1);
  }
  std::vector<std::string> c{"IN;", "SP" + caneta + ";", "PA;"};
  if (const auto v = velocidade_de_plotter(machine, faca ? faca->velocidade_cm_s : std::nullopt, 110))
    c.push_back("VS" + std::to_string(*v) + ";");
  if (faca && faca->forca) c.push_back("FS" + parte_inteira(*faca->forca, 1) + ";");
  const Coordenadas xy(factor_to_mm(Unit::PLOTTER_UNIT));
  percorrer(
      caminho, faca ? faca->passes : 1, [&](Ponto p) { c.push_back("PU" + xy(p) + ";"); },
      [&](const std::vector<Ponto>& pts) { c.push_back("PD" + xy.lista(pts) + ";"); }, [&] { c.push_back("PU;"); });
  c.insert(c.end(), {"PU0,0;", "SP0;", "IN;"});
  return em_linhas(c);
}

// Every command ends with ETX; the file holds no line feed at all.
std::string GPGLExporter::programa(const ToolPath& caminho, const Machine* machine) const {
  const KnifeConfig faca = faca_de_cortador(machine);
  const double unidade = unidade_mm(machine, "unidade_gpgl_mm", UNIDADE_PADRAO_MM);
  std::vector<std::string> c{"J" + std::to_string(std::max(1, faca.ferramenta)), "L0"};
  if (const auto v = velocidade_de_plotter(machine, faca.velocidade_cm_s, 100)) c.push_back("!" + std::to_string(*v));
  if (faca.forca) c.push_back("FX" + parte_inteira(*faca.forca, 1));
  // With the corners already turned in the path the firmware must not turn them again.
  const double offset = faca.canto == KnifeCorner::NENHUM ? std::max(0.0, arredondar(faca.offset_lamina_mm / unidade, 0))
                                                          : 0.0;
  c.push_back("FC" + inteiro(offset));
  const Coordenadas par(unidade, machine ? parametro_ligado(*machine, "gpgl_inverter_eixos", true) : true);
  percorrer(
      caminho, faca.passes, [&](Ponto p) { c.push_back(concatenar("M", par(p))); },
      [&](const std::vector<Ponto>& pts) { c.push_back(concatenar("D", par.lista(pts))); }, [] {});
  c.push_back("M0,0");
  std::string out;
  for (const std::string& comando : c) out += comando + ETX;
  return out;
}

std::string DMPLExporter::programa(const ToolPath& caminho, const Machine* machine) const {
  const KnifeConfig faca = faca_de_cortador(machine);
  std::vector<std::string> c;
  const ValorParametro* preambulo = machine ? machine->param("dmpl_preambulo") : nullptr;
  const std::string proprio = preambulo ? como_texto(*preambulo) : std::string();
  if (!aparar(proprio).empty()) {
    // Typed by hand: whatever the cutter would not read as a plain byte is folded away.
    for (const std::string& linha : linhas_aparadas(proprio))
      if (const std::string t(aparar(texto_para_maquina(linha, {.desarmar_comentario_ativo = false}))); !t.empty())
        c.push_back(t);
  } else {
    c.insert(c.end(), {";:", "H", "A", "L0"});
    if (faca.ferramenta != 0) c.push_back("EC" + std::to_string(faca.ferramenta));
    if (const auto v = velocidade_de_plotter(machine, faca.velocidade_cm_s, 100)) c.push_back("V" + std::to_string(*v));
  }
  const Coordenadas xy(unidade_mm(machine, "unidade_dmpl_mm", UNIDADE_PADRAO_MM));
  percorrer(
      caminho, faca.passes, [&](Ponto p) { c.push_back(concatenar("U", xy(p))); },
      [&](const std::vector<Ponto>& pts) { c.push_back(concatenar("D", xy.lista(pts))); }, [] {});
  c.insert(c.end(), {"U0,0", "@"});
  return em_linhas(c);
}

}  // namespace ravelin
