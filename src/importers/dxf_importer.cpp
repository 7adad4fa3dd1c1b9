/*
 * Imports a DXF drawing as contours in millimetres. importar checks the file, loads header and
 * blocks, settles the unit, then walks model space once, passing each entity to an Extracao that
 * expands block references, filters by layer and flattens curves into `caminhos`. One
 * ContagemDeLeitura is shared by the walk and the flattening, so limits apply to the whole drawing
 * and not to each entity. Warnings gather in the result on the way, an unusable file ends in
 * ImportFailure, and the surviving paths go to concluir_desenho.
 */
#include "importers/dxf_importer.h"

#include <algorithm>
#include <array>
#include <map>
#include <unordered_map>

#include "core/concatenar.h"
#include "core/exceptions.h"
#include "core/faixas.h"
#include "core/numeros.h"
#include "core/texto.h"
#include "core/units.h"
#include "importers/arquivos.h"
#include "importers/desenho.h"
#include "importers/dxf_achatar.h"
#include "importers/dxf_entidades.h"
#include "importers/limites.h"

namespace ravelin {

namespace {

constexpr std::array<std::string_view, 7> ENTIDADES_GEOMETRICAS{"ARC",     "LINE",     "CIRCLE",    "SPLINE",
                                                                "ELLIPSE", "POLYLINE", "LWPOLYLINE"};
// These kinds are skipped and counted like other non-geometric ones; the list just keeps them out
// of the warning.
constexpr std::array<std::string_view, 4> FORA_DO_RELATORIO{"TEXT", "MTEXT", "DIMENSION", "POINT"};

template <std::size_t N>
bool em(const std::array<std::string_view, N>& lista, std::string_view t) {
  return std::find(lista.begin(), lista.end(), t) != lista.end();
}

std::vector<std::string> em_maiusculas(const std::vector<std::string>& nomes) {
  std::vector<std::string> out;
  for (const auto& n : nomes) out.push_back(maiusculas(n));
  return out;
}

// The unit of the drawing and the warning it takes, when the option does not give it.
Unit unidade_do_cabecalho(const std::optional<std::string>& insunits, std::vector<std::string>& avisos) {
  // A missing or empty value is treated as 0 and gets the same warning as a declared 0. Text that
  // gives no number passes both tests below and ends in the last warning.
  const std::string texto = insunits.value_or("");
  const std::optional<std::int64_t> codigo = texto.empty() ? std::optional<std::int64_t>(0) : ler_inteiro(texto);
  if (codigo && *codigo == 0) {
    avisos.push_back(
        "O DXF não declara unidade ($INSUNITS=0); assumindo milímetros. Confira as dimensões das peças importadas "
        "antes de cortar.");
    return Unit::MM;
  }
  // The range is checked before narrowing to int: 4294967300 would otherwise wrap to 4 and pass
  // for a known code.
  if (codigo && *codigo >= INT32_MIN && *codigo <= INT32_MAX) {
    auto it = DXF_INSUNITS().find(static_cast<int>(*codigo));
    if (it != DXF_INSUNITS().end()) return it->second;
  }
  avisos.push_back("Código de unidade $INSUNITS=" + citar(texto) + " não reconhecido; assumindo milímetros.");
  return Unit::MM;
}

// Holds references to the document, the counter and the warnings, which must all outlive it. The
// summaries (avisar_ignoradas, fora_do_alcance, aninhados_ignorados) are complete only after the
// last entity has gone through entidade_do_modelo.
class Extracao {
 public:
  Extracao(const DocumentoDXF& doc, const ImportOptions& opcoes, double escala, ContagemDeLeitura& contagem,
           std::vector<std::string>& avisos)
      : doc_(doc),
        camadas_(em_maiusculas(opcoes.camadas)),
        ignoradas_(em_maiusculas(opcoes.camadas_ignoradas)),
        escala_(Transformacao::escala(escala, escala, escala)),
        contagem_(contagem),
        avisos_(avisos) {
    // The tolerance is in millimetres but curves are flattened in drawing units: 0.1 mm in a
    // drawing in metres (scale 1000) becomes 0.0001.
    desvio_ = opcoes.tolerancia_curva_mm / escala;
    // Written as a negated >= so that NaN also falls back to the minimum; a plain < would let it
    // through.
    if (!(desvio_ >= 1e-6)) desvio_ = 1e-6;
  }

  void entidade_do_modelo(const EntidadeDXF& e) {
    // Counted before the layer filter, so entities on unselected layers use up the limit too.
    contagem_.entidade();
    if (e.tipo == "INSERT")
      expandir(e);
    else
      extrair(e, escala_, desvio_);
  }

  std::vector<Contour> caminhos;
  // Entities skipped for a point beyond the kernel's range.
  std::int64_t fora_do_alcance() const { return fora_do_alcance_; }

  // The references inside a block that were skipped, each block named in the one it sits in:
  // " Só um nível de blocos é expandido: ..." when there were any.
  std::string aninhados_ignorados() const {
    // The text starts with a space because importar appends it straight after a finished sentence.
    if (aninhados_ == 0) return "";
    std::string citados = juntar(pares_aninhados_, ", ");
    if (mais_pares_) citados += ", …";
    return concatenar(" Só um nível de blocos é expandido, e ",
                      aninhados_ == 1 ? std::string("1 referência a bloco dentro de outro bloco foi ignorada")
                                      : concatenar(std::to_string(aninhados_),
                                                   " referências a blocos dentro de outros blocos foram ignoradas"),
                      " (", citados, "). Exploda esses blocos no CAD e exporte o desenho de novo.");
  }

  // "Entidades ignoradas na importação: HATCH x3, INSERT x1." when any kind counts.
  void avisar_ignoradas() const {
    std::vector<std::string> itens;
    for (const auto& [tipo, n] : ignoradas_por_tipo_)
      if (!em(FORA_DO_RELATORIO, tipo)) itens.push_back(tipo + " x" + std::to_string(n));
    if (!itens.empty()) avisos_.push_back("Entidades ignoradas na importação: " + juntar(itens, ", ") + ".");
  }

 private:
  void expandir(const EntidadeDXF& insert) {
    const std::string nome = insert.nome.empty() ? "?" : insert.nome;
    const BlocoDXF* bloco = insert.nome.empty() ? nullptr : doc_.bloco(insert.nome);
    // The order of the tests matters: `bloco` is dereferenced only once it is known not to be
    // null, and the first cause found is the one reported.
    std::string erro;
    if (insert.nome.empty())
      erro = "a referência não nomeia o bloco";
    else if (!bloco)
      erro = "o bloco não está definido no desenho";
    else if (bloco->externo)
      erro = "referência externa (xref) não é lida";
    else if (const std::string eixos = escalas_nulas_do_insert(insert); !eixos.empty())
      erro = eixos.size() == 1 ? concatenar("a escala ", eixos, " da referência é zero")
                               : concatenar("as escalas ", eixos, " da referência são zero");
    if (!erro.empty()) {
      avisos_.push_back("Bloco '" + citar(nome) + "' não pode ser expandido: " + erro);
      return;
    }
    // An empty block leaves before the grid loops: with no entity to count, the limit could never
    // stop a huge grid.
    if (bloco->entidades.empty()) return;
    const double esticamento = esticamento_do_insert(insert);
    // The deviation applies in the block's own units, before placement. With 0.1 allowed and a
    // stretch of 4, curves are flattened to 0.025, which grows back to 0.1 once placed.
    const double desvio = esticamento > 0 ? desvio_ / esticamento : desvio_;
    // Absent counts read as 0, and max turns those and negative ones into a single copy.
    const std::int64_t colunas = std::max<std::int64_t>(1, insert.v70);
    const std::int64_t linhas = std::max<std::int64_t>(1, insert.v71);
    // apos applies its argument first: the block is placed in drawing units, then the whole is
    // scaled to millimetres.
    const Transformacao primeira = escala_.apos(transformacao_do_insert(insert, bloco->base));
    // Mapping the origin leaves just the translation, that is, the column step in millimetres: a
    // step of 10 in inches gives 254.
    const Vec3 coluna = escala_.apos(Transformacao::translacao(passo_da_coluna(insert))).aplicar({});
    const Vec3 linha = escala_.apos(Transformacao::translacao(passo_da_linha(insert))).aplicar({});
    // Every copy's entities count against the walk's limit, so a grid of millions stops there.
    for (std::int64_t l = 0; l < linhas; ++l)
      for (std::int64_t c = 0; c < colunas; ++c) {
        // Each copy is offset from the first cell by whole multiples of the steps, not from the
        // previous copy, so rounding does not build up along the grid. Column 2 of row 1 moves by
        // 2 × coluna + linha.
        Transformacao m = primeira;
        const double dc = static_cast<double>(c), dl = static_cast<double>(l);
        m.t[0] += dc * coluna.x + dl * linha.x;
        m.t[1] += dc * coluna.y + dl * linha.y;
        m.t[2] += dc * coluna.z + dl * linha.z;
        for (const EntidadeDXF& e : bloco->entidades) {
          contagem_.entidade();
          extrair(e, m, desvio, bloco);  // a nested INSERT is not geometry: it counts as skipped
        }
      }
  }

  // Upper-cases each distinct spelling once. The returned reference survives later insertions,
  // since unordered_map does not move its elements when it rehashes.
  const std::string& camada_em_maiusculas(const std::string& camada) {
    auto it = maiusculas_.find(camada);
    if (it == maiusculas_.end()) it = maiusculas_.emplace(camada, maiusculas(camada)).first;
    return it->second;
  }

  void extrair(const EntidadeDXF& e, const Transformacao& m, double desvio, const BlocoDXF* dentro = nullptr) {
    const std::string& camada = camada_em_maiusculas(e.camada);
    auto tem = [&](const std::vector<std::string>& lista) {
      return std::find(lista.begin(), lista.end(), camada) != lista.end();
    };
    // An empty selection lets every layer pass, and a layer in both lists is ignored. Filtering
    // comes before the kind is looked at, so nothing on an excluded layer reaches the
    // skipped-entity warning.
    if (!camadas_.empty() && !tem(camadas_)) return;
    if (tem(ignoradas_)) return;
    if (!em(ENTIDADES_GEOMETRICAS, e.tipo)) {
      ++ignoradas_por_tipo_[e.tipo];
      if (dentro && e.tipo == "INSERT") aninhado(e, *dentro);
      return;
    }
    CaminhoAchatado c = achatar_entidade(e, m, desvio, contagem_.pontos);
    if (!c.falha.empty()) {
      // The reason becomes part of the key, so failures are listed apart from other skips and once
      // per reason.
      ++ignoradas_por_tipo_[e.tipo + " (falha: " + c.falha + ")"];
      if (c.falha == FALHA_COORDENADAS) ++fora_do_alcance_;
      return;
    }
    // Fewer than two points make no segment; such a path is dropped without a warning and without
    // counting as one.
    if (c.pontos.size() < 2) return;
    contagem_.caminho();
    caminhos.push_back(std::move(c.pontos));
  }

  void aninhado(const EntidadeDXF& insert, const BlocoDXF& dentro) {
    // Counts every occurrence, while the list below holds distinct pairs: a nested reference in a
    // block repeated three times adds 3 here but is named once.
    ++aninhados_;
    const std::string par = concatenar("'", citar(insert.nome.empty() ? std::string("?") : insert.nome), "' em '",
                                       citar(dentro.nome), "'");
    // Repeats leave before the size check, so the closing ellipsis appears only when a sixth
    // distinct pair exists.
    if (std::find(pares_aninhados_.begin(), pares_aninhados_.end(), par) != pares_aninhados_.end()) return;
    if (pares_aninhados_.size() < ANINHADOS_CITADOS)
      pares_aninhados_.push_back(par);
    else
      mais_pares_ = true;
  }

  static constexpr std::size_t ANINHADOS_CITADOS = 5;
  const DocumentoDXF& doc_;
  std::vector<std::string> camadas_, ignoradas_;
  Transformacao escala_;
  double desvio_ = 1e-6;
  ContagemDeLeitura& contagem_;
  std::vector<std::string>& avisos_;
  std::map<std::string, std::int64_t> ignoradas_por_tipo_;  // byte order of the kind text
  std::int64_t fora_do_alcance_ = 0;
  std::int64_t aninhados_ = 0;
  std::vector<std::string> pares_aninhados_;  // distinct, the first few
  bool mais_pares_ = false;
  std::unordered_map<std::string, std::string> maiusculas_;
};

}  // namespace

ImportResult DXFImporter::importar(const std::filesystem::path& caminho, const ImportOptions& opcoes) {
  conferir_arquivo(caminho, LIMITE_ARQUIVO_MB);
  ImportResult r;
  r.origem = nome_do_arquivo(caminho);
  const std::string& nome = r.origem;
  std::vector<Contour> caminhos;
  std::int64_t fora_do_alcance = 0;
  std::string aninhados;
  try {
    LeitorDeTags leitor(caminho);
    const DocumentoDXF doc = ler_documento_dxf(leitor);
    // A unit given in the options wins, and the header is then not examined, so it raises no
    // warning.
    r.unidade_detectada = opcoes.unidade ? *opcoes.unidade : unidade_do_cabecalho(doc.insunits, r.avisos);
    ContagemDeLeitura contagem(nome, limites);
    Extracao extracao(doc, opcoes, factor_to_mm(r.unidade_detectada), contagem, r.avisos);
    try {
      percorrer_entidades(leitor, doc, [&](EntidadeDXF& e) { extracao.entidade_do_modelo(e); });
    } catch (const ExcessoDePontos&) {
      contagem.pontos_esgotados();
    }
    extracao.avisar_ignoradas();
    // The results are moved or copied out because `extracao` ends with this try block, while the
    // checks below still need them.
    caminhos = std::move(extracao.caminhos);
    fora_do_alcance = extracao.fora_do_alcance();
    aninhados = extracao.aninhados_ignorados();
  } catch (const ErroDeArquivoDXF& e) {
    throw ImportFailure("Não foi possível abrir '" + nome + "': " + e.what());
  } catch (const ErroDeEstruturaDXF& e) {
    throw ImportFailure("'" + nome + "' não é um DXF válido ou está corrompido: " + e.what());
  }
  // Tested before the general case, so that a drawing with nothing left but out-of-range entities
  // points the user to unit and scale instead of layers.
  if (caminhos.empty() && fora_do_alcance > 0)
    throw ImportFailure(concatenar("Nenhuma geometria utilizável em '", nome,
                                   "': todos os contornos têm coordenadas fora ", intervalo_suportado(),
                                   ". Confira a unidade e a escala do desenho."));
  if (caminhos.empty())
    throw ImportFailure("Nenhuma geometria utilizável em '" + nome +
                        "'. Verifique se o desenho tem linhas/polilinhas nas camadas selecionadas." + aninhados);
  const std::string tolerancia = texto_curto(opcoes.tolerancia_juncao_mm);
  // `nome` and `tolerancia` are captured by reference in the message callback, so both must stay
  // alive until this call returns.
  concluir_desenho(std::move(caminhos), opcoes, caminho,
                   {.abertos =
                        [&](std::size_t abertos) {
                          return std::to_string(abertos) +
                                 " contorno(s) aberto(s) ignorado(s) — não formam peça fechada. Aumente a "
                                 "tolerância de junção (atual: " +
                                 tolerancia + " mm) se o desenho tiver pequenas frestas nos cantos.";
                        },
                    .sem_contorno_fechado = "'" + nome +
                                            "' não tem nenhum contorno fechado. Feche os contornos no CAD ou "
                                            "aumente a tolerância de junção.",
                    .agrupamento_arquivo = "Agrupamento 'arquivo': apenas o maior contorno foi mantido como peça."},
                   r);
  return r;
}

ImportResult importar_dxf(const std::filesystem::path& caminho, const ImportOptions& opcoes) {
  return DXFImporter().importar(caminho, opcoes);
}

}  // namespace ravelin
