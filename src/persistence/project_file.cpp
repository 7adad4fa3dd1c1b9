// Writing the project file: catalogue the shared records, build the manifest, pack the
// archive in memory and hand the bytes to the atomic writer under ".parcial".
#include "persistence/project_file.h"

#include <zip.h>

#include <exception>
#include <memory>
#include <nlohmann/json.hpp>
#include <system_error>
#include <unordered_map>

#include "core/concatenar.h"
#include "core/erro_do_sistema.h"
#include "core/exceptions.h"
#include "core/faixas.h"
#include "core/pacote.h"
#include "core/project.h"
#include "core/texto.h"
#include "persistence/formas_json.h"
#include "persistence/padroes.h"
#include "persistence/project_file_apoio.h"
#include "security/escrita_atomica.h"

namespace ravelin::arquivo_projeto {

namespace fs = std::filesystem;
using Json = nlohmann::ordered_json;

namespace {

// Records without repetition, by identity: two equal records are two entries.
template <class T>
class Catalogo {
 public:
  void incluir(const std::shared_ptr<T>& registro) {
    // The emplace is both the duplicate test and the numbering: adding A, B, A leaves A at 0 and B
    // at 1. Null is skipped, so looking one up later throws.
    if (registro && posicoes_.emplace(registro.get(), lista_.size()).second) lista_.push_back(registro);
  }
  // The record is written as `igual`, already in the catalogue.
  void como(const std::shared_ptr<T>& registro, const std::shared_ptr<T>& igual) {
    // The list does not grow; two addresses now share one position. `igual` must have been
    // included before, or posicao throws, and a record already numbered keeps its number.
    if (registro) posicoes_.emplace(registro.get(), posicao(igual));
  }
  bool tem(const std::shared_ptr<T>& registro) const { return posicoes_.contains(registro.get()); }
  std::size_t posicao(const std::shared_ptr<T>& registro) const {
    auto it = posicoes_.find(registro.get());
    if (it == posicoes_.end()) throw ProjectFileError("Falha interna ao gravar: objeto fora do catálogo.");
    return it->second;
  }
  const std::vector<std::shared_ptr<T>>& lista() const { return lista_; }

 private:
  // The index of a record here is the number the manifest refers to it by, so the list only grows
  // at its end and is not reordered.
  std::vector<std::shared_ptr<T>> lista_;
  // Keyed by bare address: the list keeps its own records alive, but one added through `como` is
  // held only by the project, which must therefore outlive the catalogue.
  std::unordered_map<const T*, std::size_t> posicoes_;
};

// Numbers each shared record once, before any JSON is built, so that the manifest can write
// references as positions.
struct Catalogos {
  Catalogo<Material> materiais;
  Catalogo<Sheet> chapas;
  Catalogo<Part> pecas;

  // The list's parts go in before the plan's, because incluir_do_plano can only point a plan's
  // part at one already numbered. With three distinct parts in the list they take 0 to 2, and the
  // first part only the plan holds takes 3.
  explicit Catalogos(const Project& p) {
    for (const auto& peca : p.parts) pecas.incluir(peca);
    for (const auto& chapa : p.sheets) incluir_chapa(chapa);
    if (!p.result) return;
    for (const auto& layout : p.result->layouts) {
      incluir_chapa(layout.sheet);
      for (const auto& pl : layout.placements) incluir_do_plano(p, pl.part);
    }
    for (const auto& n : p.result->nao_posicionadas) incluir_do_plano(p, n.part);
  }

  // A part of the plan equal to one of the list is written as that one; one the list no
  // longer holds as it was is written beside the list's, out of it.
  void incluir_do_plano(const Project& p, const PartPtr& peca) {
    if (!peca || pecas.tem(peca)) return;
    if (PartPtr da_lista = p.peca_da_lista(peca))
      pecas.como(peca, da_lista);
    else
      pecas.incluir(peca);
  }

  void incluir_chapa(const SheetPtr& chapa) {
    chapas.incluir(chapa);
    // Materials are reached only through sheets, so one shared by several sheets is written once
    // and one that no catalogued sheet uses is not written.
    if (chapa) materiais.incluir(chapa->material);
  }
};

// ISO 8601 without zone, the fraction of the second only when it is not all zero.
std::string texto_iso(DataHora quando, bool com_fracao = true) {
  // The fixed positions below rest on the 26-character layout: the separator is at 10 and the
  // seconds end at 19. "2026-08-07 14:30:00.000000" becomes "2026-08-07T14:30:00", while a
  // fraction of ".250000" is kept whole.
  std::string t = esquema::texto_de_data_hora(quando);
  t[10] = 'T';
  if (!com_fracao || t.ends_with(".000000")) t.resize(19);
  return t;
}

// An absent number is written as null, so its key is still there and is not confused with 0.
Json opcional(const std::optional<double>& v) { return v ? Json(*v) : Json(nullptr); }

Json material_em_json(const Material& m) {
  // A braced list of pairs that start with a string becomes a JSON object, and ordered_json keeps
  // the order given, so the order of these lines is the order in the file.
  return {{"nome", m.nome},
          {"densidade_kg_m3", opcional(m.densidade_kg_m3)},
          {"custo_por_m2", opcional(m.custo_por_m2)},
          {"observacoes", m.observacoes}};
}

Json chapa_em_json(const Sheet& s, const Catalogos& c) {
  // The material is a position in "materiais", where 0 is a valid one; a sheet without material
  // has null instead.
  return {{"nome", s.nome},
          {"largura_mm", s.largura_mm},
          {"altura_mm", s.altura_mm},
          {"espessura_mm", s.espessura_mm},
          {"quantidade", s.quantidade},
          {"margem_mm", s.margem_mm},
          {"recuo_borda_mm", s.recuo_borda_mm},
          {"eh_sobra", s.eh_sobra},
          {"material", s.material ? Json(c.materiais.posicao(s.material)) : Json(nullptr)}};
}

Json maquina_em_json(const Machine& m) {
  return {{"nome", m.nome},
          {"tipo_processo", std::string(valor(m.tipo_processo))},
          {"dialeto_controlador", m.dialeto_controlador},
          {"fabricante", m.fabricante},
          {"kerf_padrao_mm", m.kerf_padrao_mm},
          {"velocidade_corte_mm_min", m.velocidade_corte_mm_min},
          {"velocidade_deslocamento_mm_min", m.velocidade_deslocamento_mm_min},
          {"potencia_padrao", m.potencia_padrao},
          {"area_util_x_mm", opcional(m.area_util_x_mm)},
          {"area_util_y_mm", opcional(m.area_util_y_mm)},
          {"observacoes", m.observacoes},
          {"observacoes_mcodes_proprietarios", m.observacoes_mcodes_proprietarios},
          {"parametros", parametros_para_objeto(m.parametros)}};
}

Json peca_em_json(const Part& p, std::size_t posicao) {
  // `posicao` must be the part's index in the catalogue, since gravar names the geometry member
  // from that same index; any other number would tie the part to another's shape.
  return {{"nome", p.nome},
          {"geometria", nome_da_geometria(posicao)},
          {"quantidade", p.quantidade},
          {"rotacao_permitida", std::string(valor(p.rotacao_permitida))},
          {"prioridade", p.prioridade},
          {"incluida", static_cast<bool>(p.incluida)},
          {"tipo", std::string(valor(p.tipo))},
          {"profundidade_mm", p.profundidade_mm},
          {"origem", p.origem},
          {"observacoes", p.observacoes}};
}

Json layout_em_json(const Layout& l, const Catalogos& c) {
  // Created as an array so that a layout without placements is written as [] and not as null.
  Json posicoes = Json::array();
  for (const auto& pl : l.placements) {
    // The lookup also resolves a plan's part that was matched to an equal one of the list: its
    // placement then carries the list part's number.
    Json pos = {{"peca", c.pecas.posicao(pl.part)},
                {"x_mm", pl.x_mm},
                {"y_mm", pl.y_mm},
                {"angulo_graus", pl.angulo_graus},
                {"instancia", pl.instancia}};
    // Absent and empty are written alike, by leaving the key out.
    if (pl.abas_mm && !pl.abas_mm->empty()) pos["abas_mm"] = *pl.abas_mm;
    posicoes.push_back(std::move(pos));
  }
  // A layout needs its sheet: the catalogue skips null, so the lookup throws ProjectFileError and
  // nothing is written.
  return {{"numero", l.numero},
          {"chapa", c.chapas.posicao(l.sheet)},
          {"gerado_em", texto_iso(l.gerado_em)},
          {"posicoes", std::move(posicoes)}};
}

Json resultado_em_json(const NestingResult& r, const Catalogos& c) {
  Json layouts = Json::array();
  for (const auto& l : r.layouts) layouts.push_back(layout_em_json(l, c));
  Json fora = Json::array();
  for (const auto& n : r.nao_posicionadas)
    fora.push_back({{"peca", c.pecas.posicao(n.part)}, {"quantidade", n.quantidade}, {"motivo", n.motivo}});
  Json j = {{"estrategia", r.estrategia},  {"tempo_s", r.tempo_s},         {"iteracoes", r.iteracoes},
            {"avisos", r.avisos},          {"layouts", std::move(layouts)}, {"nao_posicionadas", std::move(fora)}};
  // The configuration the plan was nested with, which pending changes and exports are measured
  // against; a reader without it takes the project's.
  if (r.config) j["config"] = config_para_objeto(*r.config);
  // Left out when the plan is not confirmed, unlike the optional numbers above, which are written
  // as null.
  if (r.confirmado_em) j["confirmado_em"] = texto_iso(*r.confirmado_em);
  return j;
}

Json manifesto(const Project& p, const Catalogos& c) {
  Json materiais = Json::array(), chapas = Json::array(), pecas = Json::array(), do_projeto = Json::array(),
       pecas_do_projeto = Json::array();
  // These arrays must follow the catalogue's order, because the positions written elsewhere in the
  // manifest are indexes into them.
  for (const auto& m : c.materiais.lista()) materiais.push_back(material_em_json(*m));
  for (const auto& s : c.chapas.lista()) chapas.push_back(chapa_em_json(*s, c));
  // Positions, not copies: "chapas" may also hold sheets that only the plan uses, and this list
  // tells which ones are the project's.
  for (const auto& s : p.sheets) do_projeto.push_back(c.chapas.posicao(s));
  for (const auto& peca : p.parts) pecas_do_projeto.push_back(c.pecas.posicao(peca));
  for (std::size_t i = 0; i < c.pecas.lista().size(); ++i) pecas.push_back(peca_em_json(*c.pecas.lista()[i], i));
  Json projeto = {{"nome", p.nome},
                  {"observacoes", p.observacoes},
                  {"criado_em", texto_iso(p.criado_em)},
                  {"atualizado_em", texto_iso(p.atualizado_em)},
                  {"config", config_para_objeto(p.config)},
                  {"maquina", p.machine ? maquina_em_json(*p.machine) : Json(nullptr)},
                  {"materiais", std::move(materiais)},
                  {"chapas", std::move(chapas)},
                  {"chapas_do_projeto", std::move(do_projeto)},
                  {"pecas", std::move(pecas)},
                  // The list's parts among "pecas": the others are the plan's alone.
                  {"pecas_do_projeto", std::move(pecas_do_projeto)},
                  {"resultado", p.result ? resultado_em_json(*p.result, c) : Json(nullptr)}};
  return {{"formato", FORMATO},
          {"gerado_por", "Ravelin " + std::string(version)},
          {"gerado_em", texto_iso(agora_local(), false)},
          {"projeto", std::move(projeto)}};
}

// A type of its own, so that gravar can tell a failure to build the archive from the
// std::system_error of writing it.
struct FalhaDoZip : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// The archive as bytes: every member deflated, named in UTF-8, in the order given.
std::string compactar(const std::vector<std::pair<std::string, std::string>>& membros) {
  zip_error_t erro;
  zip_error_init(&erro);
  zip_source_t* fonte = zip_source_buffer_create(nullptr, 0, 0, &erro);
  if (!fonte) throw FalhaDoZip(zip_error_strerror(&erro));
  // Holds our reference to the source and releases it on every way out, exceptions included.
  std::unique_ptr<zip_source_t, decltype(&zip_source_free)> dona(fonte, zip_source_free);
  zip_source_keep(fonte);  // the archive's close must leave the bytes to us
  zip_t* za = zip_open_from_source(fonte, ZIP_TRUNCATE, &erro);
  if (!za) {
    zip_source_free(fonte);  // the reference the archive did not take
    throw FalhaDoZip(zip_error_strerror(&erro));
  }
  // Does not return. The message is copied first because it belongs to the archive, which
  // zip_discard frees along with the sources already added.
  auto falhar = [&]() {
    std::string texto = zip_strerror(za);
    zip_discard(za);
    throw FalhaDoZip(texto);
  };
  for (const auto& [nome, dados] : membros) {
    // With the last argument 0 libzip neither copies nor frees the bytes, and it reads them only
    // in zip_close, so `membros` must stay alive and unchanged until then.
    zip_source_t* s = zip_source_buffer(za, dados.data(), dados.size(), 0);
    if (!s) falhar();
    zip_int64_t i = zip_file_add(za, nome.c_str(), s, ZIP_FL_ENC_UTF_8);
    if (i < 0) {
      // The archive takes ownership of the source only when the add succeeds; after a failure it
      // is still ours to free.
      zip_source_free(s);
      falhar();
    }
    // Explicitly: by default, a member that deflate does not shrink is stored.
    if (zip_set_file_compression(za, static_cast<zip_uint64_t>(i), ZIP_CM_DEFLATE, 0) != 0) falhar();
  }
  // The compression happens here. When it fails the archive is still open, so falhar can read its
  // error and discard it; after success `za` is gone and only `fonte` may be used.
  if (zip_close(za) != 0) falhar();

  std::string bytes;
  if (zip_source_open(fonte) != 0) throw FalhaDoZip(zip_error_strerror(zip_source_error(fonte)));
  zip_source_seek(fonte, 0, SEEK_END);
  const zip_int64_t tamanho = zip_source_tell(fonte);
  zip_source_seek(fonte, 0, SEEK_SET);
  // A failed tell gives -1, which leaves the buffer empty; the test after the read then refuses
  // it, as it does a short read.
  bytes.resize(tamanho > 0 ? static_cast<std::size_t>(tamanho) : 0);
  const zip_int64_t lidos = zip_source_read(fonte, bytes.data(), bytes.size());
  zip_source_close(fonte);
  if (tamanho < 0 || lidos != tamanho) throw FalhaDoZip("leitura do arquivo montado em memória");
  return bytes;
}

}  // namespace

// Counts from 1 and pads to four digits: position 0 gives "0001", position 11 gives "0012", and
// position 9999 simply grows to "10000".
std::string nome_da_geometria(std::size_t posicao) {
  std::string numero = std::to_string(posicao + 1);
  if (numero.size() < 4) numero.insert(0, 4 - numero.size(), '0');
  return std::string(PASTA_GEOMETRIA) + "/" + numero + ".wkb";
}

fs::path com_extensao(const fs::path& caminho) {
  const std::string atual = caminho.extension().string();
  // Compared in lower case, so a name that already has the extension in capitals is kept as the
  // user typed it.
  if (minusculas(atual) == EXTENSAO) return caminho;
  fs::path alvo = caminho;
  if (sufixo_e_extensao(atual)) return alvo.replace_extension(EXTENSAO);
  // Appends to the name itself: a dot whose tail does not count as an extension stays part of the
  // name.
  return alvo += EXTENSAO;
}

namespace {

// The reader's limits, held in the reader's order against what is about to be written, so
// that a refusal says what opening the file would say.
void conferir_manifesto(const Json& j, const std::string& texto, const std::string& nome,
                        const LimitesDoArquivo& limites) {
  if (texto.size() > limites.bytes_manifesto) throw manifesto_grande_demais(nome, limites.bytes_manifesto);
  const EstruturaJson estrutura = estrutura_json(texto, PROFUNDIDADE_MAXIMA);
  if (estrutura.profundidade > PROFUNDIDADE_MAXIMA)
    throw ConteudoRecusado("Não foi possível gravar '" + nome + "': um parâmetro da máquina passa de " +
                           std::to_string(PROFUNDIDADE_MAXIMA) + " níveis de listas e objetos.");
  verificar_estrutura(estrutura, nome, limites);
  verificar_contagens(j, nome, limites);
  try {
    // Runs on the built JSON rather than on the Project, so the values checked are the ones that
    // will be in the file.
    conferir_faixas(j.at("projeto"));
  } catch (const ForaDaFaixa& e) {
    throw ConteudoRecusado(concatenar("Não foi possível gravar '", nome, "': ", e.what(), "."));
  }
}

}  // namespace

fs::path gravar(const Project& projeto, const fs::path& caminho, const LimitesDoArquivo& limites) {
  // The result may differ from `caminho`, so the messages and the returned path use this one.
  const fs::path alvo = com_extensao(caminho);
  const std::string nome = nome_do_arquivo(alvo);
  // Built once and used for both the manifest and the geometry loop, which keeps their numbering
  // the same.
  const Catalogos catalogos(projeto);
  std::vector<std::pair<std::string, std::string>> membros;
  try {
    const Json j = manifesto(projeto, catalogos);
    // The manifest is the first member. Accents are written as they are, not escaped, and dump
    // throws on text that is not valid UTF-8, which the catch below turns into a refusal.
    membros.emplace_back(NOME_MANIFESTO, j.dump(2, ' ', false));
    conferir_manifesto(j, membros.back().second, nome, limites);
  } catch (const nlohmann::json::exception&) {
    std::throw_with_nested(ConteudoRecusado("Não foi possível gravar '" + nome + "': há um texto que não é UTF-8."));
  }
  std::size_t pontos = 0;
  for (std::size_t i = 0; i < catalogos.pecas.lista().size(); ++i) {
    const Part& peca = *catalogos.pecas.lista()[i];
    auto wkb = to_wkb(peca.geometry());
    // Same index and same function as in peca_em_json, so the member's name is the one the
    // manifest gives.
    membros.emplace_back(nome_da_geometria(i), std::string(wkb.begin(), wkb.end()));
    // Like the manifest's checks, this comes before any write, so a refusal leaves an existing
    // file at the target as it was.
    verificar_pontos(pontos_do_wkb(membros.back().second), pontos, peca.nome, nome, limites);
  }
  // The archive is complete in memory before the writer is called, so a FalhaDoZip means that the
  // disk was not touched.
  try {
    // A file to share: it keeps the replaced file's mode, or takes the user's default.
    escrever_atomico(alvo, compactar(membros),
                     {.so_do_dono = false, .nome_temporario = nome + std::string(SUFIXO_PARCIAL)});
  } catch (const std::system_error& e) {
    std::throw_with_nested(FalhaDeDisco("Não foi possível gravar '" + nome + "': " + texto_do_erro(e.code())));
  } catch (const FalhaDoZip& e) {  // in memory: neither the disk nor the content
    std::throw_with_nested(ProjectFileError("Não foi possível gravar '" + nome + "': " + e.what()));
  }
  return alvo;
}

}  // namespace ravelin::arquivo_projeto
