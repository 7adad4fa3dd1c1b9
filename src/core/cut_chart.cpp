/*
 * Holds cutting parameters by material, thickness, quality and contour area, answers lookups on
 * them and converts them from and to CSV. A lookup narrows the rows in stages and returns either a
 * copy of one row or the reason why a stage left none. Reading picks the delimiter, maps the
 * header to columns and turns each record into a row through the validating constructor; the first
 * error throws and drops the rows read so far. Materials, header cells and quality cells are
 * compared by normalised key, so both sides of a comparison have to go through the same key
 * function.
 */
#include "core/cut_chart.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <iterator>
#include <stdexcept>
#include <utility>

#include "core/csv.h"
#include "core/enum_tabela.h"
#include "core/exceptions.h"
#include "core/numeros.h"
#include "core/texto.h"

namespace ravelin {

namespace {

using detalhe::LinhaEnum;

// The text value in the second field is what the CSV reader accepts and lists in its error; the
// label in the third is accepted in a cell too. Changing a value therefore affects charts that
// were already exported.
const std::array<LinhaEnum<QualidadeDeCorte>, 4> QUALIDADES{{
    {QualidadeDeCorte::ALTA_VELOCIDADE, "alta_velocidade", "Alta velocidade (produção)"},
    {QualidadeDeCorte::MEDIA, "media", "Média (equilíbrio)"},
    {QualidadeDeCorte::ALTA_QUALIDADE, "alta_qualidade", "Alta qualidade (acabamento)"},
    {QualidadeDeCorte::MARCACAO, "marcacao", "Marcação / gravação"},
}};

// A character is blank when trimming it leaves nothing, so the keys treat as blank exactly what
// aparar() removes.
bool eh_espaco(char32_t c) { return aparar(para_utf8(c)).empty(); }

// Column key of a header or quality cell: the material key with "_" for its blanks.
std::string chave_coluna(std::string_view texto) {
  // "Área mínima" becomes area_minima. Punctuation other than "_" and "-" stays, so "Espessura
  // (mm)" becomes espessura_(mm) and matches no column name.
  std::string k = chave_material(texto);
  std::replace(k.begin(), k.end(), ' ', '_');
  return k;
}

}  // namespace

RAVELIN_ENUM_VALOR(QualidadeDeCorte, QUALIDADES)
RAVELIN_ENUM_LABEL(QualidadeDeCorte, QUALIDADES)

std::string chave_material(std::string_view nome) {
  std::string base = sem_acentos(minusculas(aparar(nome)));
  std::u32string saida;
  bool espaco_pendente = false;
  for (char32_t c : para_u32(base)) {
    if (c == U'_' || c == U'-' || eh_espaco(c)) {
      // A separator is only remembered here and written before the next ordinary character. That
      // folds runs into one blank, and drops leading ones (nothing written yet) and trailing ones
      // (nothing follows): "_Aço - Carbono_" gives "aco carbono".
      espaco_pendente = !saida.empty();
      continue;
    }
    if (espaco_pendente) saida += U' ';
    espaco_pendente = false;
    saida += c;
  }
  return para_utf8(saida);
}

// ---- LinhaDeCorte ----

LinhaDeCorte::LinhaDeCorte(Campos campos) : c_(std::move(campos)) {
  if (aparar(c_.material).empty()) throw ValidationError("A linha da tabela de corte precisa de um material.");
  // Written as a negated comparison so that NaN, which compares false with everything, is refused
  // along with 0 and negative values.
  if (!(c_.espessura_mm > 0.0)) {
    throw ValidationError("Espessura inválida na tabela de corte: " + texto_plano(c_.espessura_mm) + " mm.");
  }
  // A floor below 0 applies to every contour like 0 does; kept as 0, it is also a value
  // the store accepts.
  if (c_.area_minima_mm2 < 0.0) c_.area_minima_mm2 = 0.0;
  // The key is computed once because lookups and sorting compare it for many rows. No member
  // changes the fields afterwards, so it cannot go stale; a changed row has to be built anew. The
  // qualified name is needed because the member function of the same name hides the free one.
  chave_ = ravelin::chave_material(c_.material);
}

bool LinhaDeCorte::serve(double espessura_mm, std::optional<double> area_mm2) const {
  // The tolerance absorbs rounding in the caller's value: a 3 mm row serves 3.005 mm but not 3.02
  // mm.
  if (std::abs(c_.espessura_mm - espessura_mm) > TOLERANCIA_ESPESSURA_MM) return false;
  // An unknown area passes any floor; a known one has to reach it, the floor itself included. With
  // a floor of 500, an area of 500 serves and 499 does not.
  if (c_.area_minima_mm2 <= 0.0 || !area_mm2) return true;
  return *area_mm2 >= c_.area_minima_mm2;
}

std::string LinhaDeCorte::resumo(bool com_kerf) const {
  std::vector<std::string> partes;
  auto numero = [&](const std::optional<double>& v, std::string_view antes, std::string_view depois) {
    // Absent values add nothing, while a registered 0 is still shown, which keeps the two apart
    // for the reader.
    if (v) partes.push_back(std::string(antes) + texto_curto(*v) + std::string(depois));
  };
  numero(c_.avanco_mm_min, "avanço ", " mm/min");
  if (com_kerf) numero(c_.kerf_mm, "kerf ", " mm");
  numero(c_.pierce_delay_s, "perfuração ", " s");
  numero(c_.potencia, "potência/corrente ", "");
  numero(c_.altura_corte_mm, "altura de corte ", " mm");
  if (!c_.condicao_corte.empty()) partes.push_back("condição " + c_.condicao_corte);
  if (!c_.metodo_perfuracao.empty()) partes.push_back("método " + c_.metodo_perfuracao);
  return partes.empty() ? "sem parâmetros cadastrados" : juntar(partes, ", ");
}

// ---- TabelaDeCorte ----

ResultadoDaConsulta TabelaDeCorte::consultar(std::string_view material, double espessura_mm,
                                             std::string_view qualidade, std::optional<double> area_mm2) const {
  return consultar(material, espessura_mm, de_texto<QualidadeDeCorte>(qualidade), area_mm2);
}

ResultadoDaConsulta TabelaDeCorte::consultar(std::string_view material, double espessura_mm,
                                             std::optional<QualidadeDeCorte> qualidade,
                                             std::optional<double> area_mm2) const {
  // Each stage below returns its own reason as soon as no row is left, so the order of the stages
  // decides which message the user sees.
  if (linhas.empty()) return {std::nullopt, "a máquina não tem tabela de corte cadastrada"};
  const std::string nome(material);
  const std::string chave = chave_material(material);

  // The stages collect pointers into `linhas`, which stay valid because the method is const and
  // does not touch the vector.
  std::vector<const LinhaDeCorte*> do_material;
  for (const auto& l : linhas) {
    if (l.chave_material() == chave) do_material.push_back(&l);
  }
  if (do_material.empty()) return {std::nullopt, "a tabela de corte não tem linhas para o material '" + nome + "'"};

  std::vector<const LinhaDeCorte*> da_espessura;
  for (const auto* l : do_material) {
    // The area is left out on purpose: a missing thickness and a contour that is too small are
    // separate answers, and the quality step below needs the rows that only the area ruled out.
    if (l->serve(espessura_mm)) da_espessura.push_back(l);
  }
  if (da_espessura.empty()) {
    std::vector<std::string> lista;
    for (double e : espessuras(material)) lista.push_back(texto_curto(e));
    return {std::nullopt, "a tabela de corte não tem a espessura " + texto_curto(espessura_mm) + " mm para '" +
                              nome + "' (tem: " + juntar(lista, ", ") + " mm) — sem interpolar entre elas"};
  }

  std::vector<const LinhaDeCorte*> candidatas;
  for (const auto* l : da_espessura) {
    if (l->serve(espessura_mm, area_mm2)) candidatas.push_back(l);
  }
  if (candidatas.empty()) {
    // Reaching this point means that an area was given, since without one every row of the
    // thickness would have passed; that is why `area_mm2` can be dereferenced. The smallest floor
    // tells the user how large a contour would have to be.
    double menor = da_espessura.front()->area_minima_mm2();
    for (const auto* l : da_espessura) menor = std::min(menor, l->area_minima_mm2());
    return {std::nullopt, "o contorno tem " + texto_curto(*area_mm2) + " mm², abaixo do menor piso de área cadastrado (" +
                              texto_curto(menor) + " mm²) para " + texto_curto(espessura_mm) + " mm de '" + nome + "'"};
  }

  std::string motivo = "tabela de corte da máquina";
  bool rebaixada = false;
  if (qualidade) {
    auto da_qualidade = [&](const LinhaDeCorte* l) { return l->qualidade() == *qualidade; };
    std::vector<const LinhaDeCorte*> iguais;
    std::copy_if(candidatas.begin(), candidatas.end(), std::back_inserter(iguais), da_qualidade);
    // A wanted quality narrows the choice but never empties it. Say the chart has high speed from
    // 1000 mm² and medium from 0: asking for high speed on 400 mm² gives the medium row with
    // `rebaixada` set. If no row of this thickness has the quality at all, the other rows stay and
    // the usual reason is kept.
    if (!iguais.empty()) {
      candidatas = std::move(iguais);
    } else if (std::any_of(da_espessura.begin(), da_espessura.end(), da_qualidade)) {
      rebaixada = true;
      motivo = "contorno pequeno para a qualidade '" + std::string(label(*qualidade)) + "' — rebaixado pela tabela";
    }
  }

  // The most specific floor wins; then the slowest feed (a row without feed counts as 0).
  const LinhaDeCorte* melhor = candidatas.front();
  // For a 500 mm² contour and floors of 0, 200 and 1000, the last is already out and the 200 row
  // wins. Without an area all floors are still in, so the highest wins. The comparisons are
  // strict, so on a full tie the earlier row of the table stays.
  for (const auto* l : candidatas) {
    const double avanco = l->avanco_mm_min().value_or(0.0), avanco_melhor = melhor->avanco_mm_min().value_or(0.0);
    if (l->area_minima_mm2() > melhor->area_minima_mm2() ||
        (l->area_minima_mm2() == melhor->area_minima_mm2() && avanco < avanco_melhor)) {
      melhor = l;
    }
  }
  // The row is copied into the result, which therefore does not depend on the table's lifetime.
  return {*melhor, std::move(motivo), rebaixada};
}

std::vector<std::string> TabelaDeCorte::materiais() const {
  // Pairs of key and name as first written. Later spellings of the same key are skipped, so "Aço
  // Carbono" followed by "ACO_CARBONO" lists only the former.
  std::vector<std::pair<std::string, std::string>> por_chave;
  for (const auto& l : linhas) {
    const bool visto = std::any_of(por_chave.begin(), por_chave.end(),
                                   [&](const auto& p) { return p.first == l.chave_material(); });
    if (!visto) por_chave.emplace_back(l.chave_material(), l.material());
  }
  std::stable_sort(por_chave.begin(), por_chave.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  std::vector<std::string> nomes;
  for (auto& p : por_chave) nomes.push_back(std::move(p.second));
  return nomes;
}

std::vector<double> TabelaDeCorte::espessuras(std::string_view material) const {
  const std::string chave = chave_material(material);
  std::vector<double> e;
  for (const auto& l : linhas) {
    if (l.chave_material() == chave) e.push_back(l.espessura_mm());
  }
  std::sort(e.begin(), e.end());
  // Needs the sort before it, since unique() only drops neighbours. Equality is exact here, not
  // within the lookup tolerance, so 3 and 3.005 are both listed.
  e.erase(std::unique(e.begin(), e.end()), e.end());
  return e;
}

std::vector<LinhaDeCorte> TabelaDeCorte::ordenada() const {
  std::vector<LinhaDeCorte> o = linhas;
  std::stable_sort(o.begin(), o.end(), [](const LinhaDeCorte& a, const LinhaDeCorte& b) {
    if (a.chave_material() != b.chave_material()) return a.chave_material() < b.chave_material();
    if (a.espessura_mm() != b.espessura_mm()) return a.espessura_mm() < b.espessura_mm();
    // Compares the text values, not the enum order: alta_qualidade, alta_velocidade, marcacao,
    // media.
    if (valor(a.qualidade()) != valor(b.qualidade())) return valor(a.qualidade()) < valor(b.qualidade());
    return a.area_minima_mm2() < b.area_minima_mm2();
  });
  return o;
}

std::vector<LinhaDeCorte> para_maquina(const std::vector<LinhaDeCorte>& linhas, std::int64_t id_maquina) {
  std::vector<LinhaDeCorte> out;
  out.reserve(linhas.size());
  for (const auto& l : linhas) {
    // Rows have no setters, so the fields are copied, changed and passed through the constructor
    // again. The old identifier is cleared because it belongs to the row being copied, not to the
    // new one.
    LinhaDeCorte::Campos c = l.campos();
    c.id = std::nullopt;
    c.id_maquina = id_maquina;
    out.emplace_back(std::move(c));
  }
  return out;
}

// ---- CSV ----

namespace {

// The order has to match COLUNAS, which nome_da_coluna() indexes by the enum value, and the cell
// list in escrever_csv(), which is purely positional. A new column goes to the same place in all
// three.
enum class Coluna {
  material, espessura_mm, qualidade, area_minima_mm2, avanco_mm_min, kerf_mm, pierce_delay_s, potencia,
  altura_perfuracao_mm, altura_corte_mm, fracao_avanco_lead, condicao_corte, metodo_perfuracao, observacao,
};

// The columns in the order they are written, with their own names.
constexpr std::array<std::pair<Coluna, std::string_view>, 14> COLUNAS = {{
    {Coluna::material, "material"},
    {Coluna::espessura_mm, "espessura_mm"},
    {Coluna::qualidade, "qualidade"},
    {Coluna::area_minima_mm2, "area_minima_mm2"},
    {Coluna::avanco_mm_min, "avanco_mm_min"},
    {Coluna::kerf_mm, "kerf_mm"},
    {Coluna::pierce_delay_s, "pierce_delay_s"},
    {Coluna::potencia, "potencia"},
    {Coluna::altura_perfuracao_mm, "altura_perfuracao_mm"},
    {Coluna::altura_corte_mm, "altura_corte_mm"},
    {Coluna::fracao_avanco_lead, "fracao_avanco_lead"},
    {Coluna::condicao_corte, "condicao_corte"},
    {Coluna::metodo_perfuracao, "metodo_perfuracao"},
    {Coluna::observacao, "observacao"},
}};

// Names accepted in a header, several per column. They are compared with the output of
// chave_coluna(), so they must be written in that form: lower case, no accents, "_" for blanks.
// The array size has to match the entries, because a spare one would be an empty name for the
// first column and would match an empty header cell.
constexpr std::array<std::pair<std::string_view, Coluna>, 23> NOMES_RECONHECIDOS = {{
    {"material", Coluna::material},
    {"espessura_mm", Coluna::espessura_mm},
    {"espessura", Coluna::espessura_mm},
    {"qualidade", Coluna::qualidade},
    {"area_minima_mm2", Coluna::area_minima_mm2},
    {"area_minima", Coluna::area_minima_mm2},
    {"avanco_mm_min", Coluna::avanco_mm_min},
    {"avanco", Coluna::avanco_mm_min},
    {"velocidade", Coluna::avanco_mm_min},
    {"kerf_mm", Coluna::kerf_mm},
    {"kerf", Coluna::kerf_mm},
    {"pierce_delay_s", Coluna::pierce_delay_s},
    {"tempo_perfuracao", Coluna::pierce_delay_s},
    {"potencia", Coluna::potencia},
    {"corrente", Coluna::potencia},
    {"altura_perfuracao_mm", Coluna::altura_perfuracao_mm},
    {"altura_perfuracao", Coluna::altura_perfuracao_mm},
    {"altura_corte_mm", Coluna::altura_corte_mm},
    {"altura_corte", Coluna::altura_corte_mm},
    {"fracao_avanco_lead", Coluna::fracao_avanco_lead},
    {"condicao_corte", Coluna::condicao_corte},
    {"metodo_perfuracao", Coluna::metodo_perfuracao},
    {"observacao", Coluna::observacao},
}};

// Other spellings of a quality, also in chave_coluna() form. Many of them name the speed, so a
// bare "alta" or "high" means high speed, while "low" and "lenta" mean high quality.
constexpr std::array<std::pair<std::string_view, QualidadeDeCorte>, 17> SINONIMOS_QUALIDADE = {{
    {"alta", QualidadeDeCorte::ALTA_VELOCIDADE},
    {"high", QualidadeDeCorte::ALTA_VELOCIDADE},
    {"high_speed", QualidadeDeCorte::ALTA_VELOCIDADE},
    {"rapida", QualidadeDeCorte::ALTA_VELOCIDADE},
    {"producao", QualidadeDeCorte::ALTA_VELOCIDADE},
    {"middle", QualidadeDeCorte::MEDIA},
    {"middle_speed", QualidadeDeCorte::MEDIA},
    {"medium", QualidadeDeCorte::MEDIA},
    {"normal", QualidadeDeCorte::MEDIA},
    {"low", QualidadeDeCorte::ALTA_QUALIDADE},
    {"low_speed", QualidadeDeCorte::ALTA_QUALIDADE},
    {"lenta", QualidadeDeCorte::ALTA_QUALIDADE},
    {"acabamento", QualidadeDeCorte::ALTA_QUALIDADE},
    {"fina", QualidadeDeCorte::ALTA_QUALIDADE},
    {"marcar", QualidadeDeCorte::MARCACAO},
    {"gravacao", QualidadeDeCorte::MARCACAO},
    {"engrave", QualidadeDeCorte::MARCACAO},
}};

std::string_view nome_da_coluna(Coluna c) { return COLUNAS[static_cast<std::size_t>(c)].second; }

std::string prefixo_linha(int n) { return "Linha " + std::to_string(n) + " da tabela de corte: "; }

QualidadeDeCorte qualidade_da_celula(const std::string& celula, int n) {
  const std::string k = chave_coluna(celula);
  for (const auto& d : QUALIDADES) {
    // The label goes through the same key function as the cell, so "Média (equilíbrio)" is
    // accepted as well as "media". The enum's own names are tried before the synonyms.
    if (k == d.valor || k == chave_coluna(d.label)) return d.membro;
  }
  for (const auto& [escrito, q] : SINONIMOS_QUALIDADE) {
    if (k == escrito) return q;
  }
  std::vector<std::string> aceitas;
  for (const auto& d : QUALIDADES) aceitas.emplace_back(d.valor);
  throw ValidationError(prefixo_linha(n) + "qualidade '" + citar(celula) + "' desconhecida. Use uma de: " +
                        juntar(aceitas, ", ") + ".");
}

// Empty or "-" is not registered; a decimal comma is accepted; nan and inf are refused.
std::optional<double> numero_da_celula(const std::string& celula, Coluna coluna, int n) {
  if (celula.empty() || celula == "-") return std::nullopt;
  std::string t = celula;
  // "2,5" is read as 2.5. With "," as the delimiter such a cell has to be quoted in the file, or
  // it arrives as two cells.
  std::replace(t.begin(), t.end(), ',', '.');
  if (auto v = ler_numero(t)) return v;
  throw ValidationError(prefixo_linha(n) + "'" + citar(celula) + "' não é um número válido na coluna '" +
                        std::string(nome_da_coluna(coluna)) + "'.");
}

// Points at the optional number for a column, or gives null, which ler_linha() also uses as the
// test for a numeric column. Thickness and area floor are not listed because they are plain
// doubles in Campos and are handled apart.
std::optional<double>* campo_numerico(LinhaDeCorte::Campos& c, Coluna col) {
  switch (col) {
    case Coluna::avanco_mm_min: return &c.avanco_mm_min;
    case Coluna::kerf_mm: return &c.kerf_mm;
    case Coluna::pierce_delay_s: return &c.pierce_delay_s;
    case Coluna::potencia: return &c.potencia;
    case Coluna::altura_perfuracao_mm: return &c.altura_perfuracao_mm;
    case Coluna::altura_corte_mm: return &c.altura_corte_mm;
    case Coluna::fracao_avanco_lead: return &c.fracao_avanco_lead;
    default: return nullptr;
  }
}

// ler_linha() dereferences this result without a check for the columns left after the numeric ones
// and the quality, so a new text column must be added here.
std::string* campo_texto(LinhaDeCorte::Campos& c, Coluna col) {
  switch (col) {
    case Coluna::material: return &c.material;
    case Coluna::condicao_corte: return &c.condicao_corte;
    case Coluna::metodo_perfuracao: return &c.metodo_perfuracao;
    case Coluna::observacao: return &c.observacao;
    default: return nullptr;
  }
}

// Byte length of the first `n` code points.
std::size_t bytes_de(std::string_view texto, std::size_t n) {
  std::size_t i = 0;
  for (; i < texto.size(); ++i) {
    // UTF-8 continuation bytes have the form 10xxxxxx and are skipped without counting. For "aço"
    // and n = 2, "a" and the lead byte of "ç" use up the count, and the loop stops at "o" with 3
    // bytes. A shorter text gives its full size.
    if ((static_cast<unsigned char>(texto[i]) & 0xC0) != 0x80 && n-- == 0) break;
  }
  return i;
}

struct Mapeada {
  std::size_t indice;
  Coluna coluna;
};

std::vector<Mapeada> mapear_cabecalho(const RegistroCsv& cabecalho) {
  std::vector<std::pair<std::string, std::size_t>> por_nome;  // recognised name → its last cell
  for (std::size_t i = 0; i < cabecalho.size(); ++i) {
    const std::string k = chave_coluna(cabecalho[i]);
    auto reconhecido = std::find_if(NOMES_RECONHECIDOS.begin(), NOMES_RECONHECIDOS.end(),
                                    [&](const auto& p) { return p.first == k; });
    if (reconhecido == NOMES_RECONHECIDOS.end()) continue;
    // When a name appears twice in the header, the last cell replaces the earlier one. Unknown
    // names are ignored, so a chart may carry extra columns.
    std::erase_if(por_nome, [&](const auto& p) { return p.first == k; });
    por_nome.emplace_back(k, i);
  }
  std::vector<Mapeada> mapa;
  for (const auto& [nome, i] : por_nome) {
    auto r = std::find_if(NOMES_RECONHECIDOS.begin(), NOMES_RECONHECIDOS.end(),
                          [&, &nome = nome](const auto& p) { return p.first == nome; });
    mapa.push_back({i, r->second});
  }
  // Two different names for one column both stay in the map, and cell order decides between them:
  // with "avanco" and then "velocidade", a row holding 1200 and 900 gets 900, and one holding 1200
  // and an empty cell keeps 1200.
  std::stable_sort(mapa.begin(), mapa.end(), [](const Mapeada& a, const Mapeada& b) { return a.indice < b.indice; });
  return mapa;
}

void exigir_colunas(const std::vector<Mapeada>& mapa) {
  auto tem = [&](Coluna c) {
    return std::any_of(mapa.begin(), mapa.end(), [&](const Mapeada& m) { return m.coluna == c; });
  };
  // Tests the column, not the name, so the alias "espessura" satisfies the requirement too.
  if (tem(Coluna::material) && tem(Coluna::espessura_mm)) return;
  std::vector<std::string> nomes;
  for (const auto& p : NOMES_RECONHECIDOS) nomes.emplace_back(p.first);
  ordenar_por_codigo(nomes);
  throw ValidationError("A tabela de corte precisa das colunas 'material' e 'espessura_mm'. Colunas reconhecidas: " +
                        juntar(nomes, ", ") + ".");
}

// One data record; absent for a row without material (blank and separator lines).
std::optional<LinhaDeCorte> ler_linha(const RegistroCsv& registro, const std::vector<Mapeada>& mapa, int n) {
  LinhaDeCorte::Campos c;
  // Kept as optionals while reading, so that a missing thickness can be told from a written 0.
  std::optional<double> espessura, area;
  for (const auto& m : mapa) {
    // A record shorter than the header reads as if its remaining cells were empty.
    const std::string celula = m.indice < registro.size() ? std::string(aparar(registro[m.indice])) : std::string();
    if (m.coluna == Coluna::espessura_mm || m.coluna == Coluna::area_minima_mm2 || campo_numerico(c, m.coluna)) {
      auto v = numero_da_celula(celula, m.coluna, n);
      if (!v) continue;
      if (m.coluna == Coluna::espessura_mm) espessura = v;
      else if (m.coluna == Coluna::area_minima_mm2) area = v;
      else *campo_numerico(c, m.coluna) = v;
    } else if (m.coluna == Coluna::qualidade) {
      // An empty quality keeps the default of Campos, which is medium.
      if (!celula.empty()) c.qualidade = qualidade_da_celula(celula, n);
    } else if (!celula.empty()) {
      *campo_texto(c, m.coluna) = celula;
    }
  }
  // Checked after the loop, so an invalid number or quality still fails the reading even in a row
  // without material.
  if (c.material.empty()) return std::nullopt;
  if (!espessura) throw ValidationError(prefixo_linha(n) + "falta a espessura.");
  c.espessura_mm = *espessura;
  c.area_minima_mm2 = area.value_or(0.0);
  return LinhaDeCorte(std::move(c));
}

}  // namespace

std::vector<LinhaDeCorte> ler_csv(std::string_view texto) {
  // The sample is 2048 characters, converted to bytes so that its end cannot fall inside a
  // multi-byte character. The comma is the fallback when no candidate splits the text.
  const char delimitador = detectar_delimitador(texto, ",;\t", bytes_de(texto, 2048)).value_or(',');
  const std::vector<RegistroCsv> registros = ler_registros_csv(texto, delimitador);
  // The header has to be on the very first line; a blank line there is refused like an empty file.
  if (registros.empty() || registros.front().empty()) {
    throw ValidationError("O arquivo de tabela de corte está vazio.");
  }
  const std::vector<Mapeada> mapa = mapear_cabecalho(registros.front());
  exigir_colunas(mapa);

  std::vector<LinhaDeCorte> linhas;
  int n = 1;
  for (std::size_t r = 1; r < registros.size(); ++r) {
    if (registros[r].empty()) continue;
    // The header is row 1, and records without cells are skipped before the count goes up. After a
    // header and a blank line, the first data row is therefore reported as 2. Rows without
    // material do count.
    if (auto l = ler_linha(registros[r], mapa, ++n)) linhas.push_back(std::move(*l));
  }
  return linhas;
}

std::string escrever_csv(const std::vector<LinhaDeCorte>& linhas) {
  std::vector<std::string> cabecalho;
  for (const auto& [coluna, nome] : COLUNAS) cabecalho.emplace_back(nome);
  std::string out = linha_csv(cabecalho, ',') + "\n";
  // An absent value becomes an empty cell, which the reader takes as not registered again.
  auto numero = [](const std::optional<double>& v) { return v ? texto_curto(*v) : std::string(); };
  for (const auto& l : linhas) {
    // The cells must follow the order of COLUNAS, as nothing else ties them to the header. An area
    // floor of 0 is written empty and reads back as 0. The identifiers of the row and its machine
    // are not exported.
    out += linha_csv({l.material(), texto_curto(l.espessura_mm()), std::string(valor(l.qualidade())),
                      l.area_minima_mm2() == 0.0 ? std::string() : texto_curto(l.area_minima_mm2()),
                      numero(l.avanco_mm_min()), numero(l.kerf_mm()), numero(l.pierce_delay_s()), numero(l.potencia()),
                      numero(l.altura_perfuracao_mm()), numero(l.altura_corte_mm()), numero(l.fracao_avanco_lead()),
                      l.condicao_corte(), l.metodo_perfuracao(), l.observacao()},
                     ',') +
           "\n";
  }
  return out;
}

}  // namespace ravelin
