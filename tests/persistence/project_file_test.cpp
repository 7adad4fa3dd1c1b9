/*
 * Saves projects with gravar, opens them with ler and compares three results: the Project read
 * back, the list of warnings, and the text of the exception raised. Good files come from the
 * fixture Job or from a minimal manifest. Damaged ones are made by unpacking a good archive,
 * editing its manifest as JSON and packing it again, or by writing members by hand, so ler meets a
 * real file on disk. Messages and warnings are mostly compared whole, so a change of wording in
 * the persistence code has to be made here too. Two tests change settings of the whole process,
 * the file size limit with its signal and the umask, and put them back before checking anything.
 */
#include "persistence/project_file.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <functional>
#include <fstream>
#include <limits>
#include <nlohmann/json.hpp>
#include <regex>

#include "../core/estrela.h"
#include "../core/pente.h"
#include "../core/recusa.h"
#include "../security/gravacao_substituida.h"
#include "../security/pasta_temporaria.h"
#include "arquivos_zip.h"
#include "figuras_com_faixa.h"
#include "core/passos_do_contorno.h"
#include "core/project.h"
#include "persistence/formas_json.h"
#include "persistence/padroes.h"

namespace ravelin {
namespace {

namespace fs = std::filesystem;
using arquivo_projeto::gravar;
using arquivo_projeto::ler;
using Json = nlohmann::ordered_json;
using teste::Membros;

// Reads the file byte for byte, with no newline translation. A file that cannot be opened gives an
// empty string rather than an error, so the callers compare against content they wrote beforehand
// and know not to be empty.
std::string bytes_de(const fs::path& p) {
  std::ifstream f(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(f), {}};
}

// The ZIP helpers and the comparisons take std::string, so the bytes are copied by range. The
// length comes from the iterators, which keeps the zero bytes that WKB is full of.
std::string wkb(const Polygon& p) {
  auto b = to_wkb(p);
  return {b.begin(), b.end()};
}

// A job that uses every kind of sharing the file knows: one sheet on two layouts, two equal
// sheets that are two records, a sheet only in the plan, and a part only among the unplaced.
struct Job {
  // One material record shared by the three sheets, which is why the manifest must list a single
  // entry in "materiais". The id is set so that the tests can show it is neither written nor read
  // back.
  MaterialPtr aco = std::make_shared<Material>(
      Material{.nome = "Aço 1020", .densidade_kg_m3 = 7850, .observacoes = "laminado à quente", .id = 7});
  // Listed in the project and used by the first two layouts. The file must hold it once, at index
  // 0, and after reading, both layouts must point to the very record of the sheet list.
  SheetPtr s1 = Sheet::criar({.largura_mm = 2000, .altura_mm = 1000, .espessura_mm = 3, .material = aco,
                              .quantidade = 5, .margem_mm = 10, .id = 11});
  // Same values as s1 but a separate record. If the writer merged sheets by value instead of by
  // identity, the manifest would have two sheets instead of three and the project would lose one
  // of its entries.
  SheetPtr s2 = Sheet::criar(s1->campos());
  // Absent from projeto.sheets, so the writer can reach it through the third layout alone. It
  // becomes sheet 2 in the file while "chapas_do_projeto" stays at [0, 1].
  SheetPtr sobra = Sheet::criar({.largura_mm = 600, .altura_mm = 400, .espessura_mm = 3, .material = aco,
                                 .eh_sobra = true, .recuo_borda_mm = 4});
  PartPtr ret = Part::retangular("Tampa", 100, 50, {.quantidade = 3, .id = 21});
  // Carries a hole and sets many optional fields, among them incluida = false and free rotation,
  // so that a field dropped by the writer or ignored by the reader shows up as a difference in the
  // round trip.
  PartPtr furada = Part::criar({.nome = "Flange",
                                .geometry = make_polygon({{0, 0}, {80, 0}, {80, 80}, {40, 110}, {0, 80}},
                                                         {{{20, 20}, {20, 60}, {60, 60}, {60, 20}}}),
                                .quantidade = 2,
                                .rotacao_permitida = RotationPolicy::FREE,
                                .prioridade = 2,
                                .observacoes = "ação",
                                .origem = "flange.dxf",
                                .incluida = false,
                                .id = 22});
  PartPtr gravacao = Part::retangular("Logo", 20, 10, {.tipo = PartType::GRAVACAO, .profundidade_mm = 0.5});
  // In neither the part list nor a placement: the writer has to collect it from nao_posicionadas.
  // It comes after the three listed parts, hence index 3 and the outline "geometria/0004.wkb".
  PartPtr so_fora = Part::retangular("Sobrou", 900, 900);
  Project projeto;

  // The members above are initialised in the order they are declared, before this body runs.
  // Moving aco below s1, or s1 below s2, would make a sheet copy a pointer that is not yet built.
  Job() {
    // The tests save this job under other file names, such as "plano", so reading this name back
    // proves that it comes from the manifest and not from the path.
    projeto.nome = "Mesa 1.5mm";
    projeto.observacoes = "cliente: João";
    projeto.parts = {ret, furada, gravacao};
    projeto.sheets = {s1, s2};
    // The parameters cover a whole number, a text, a truth value and raw JSON. The number is an
    // explicit int64 because it must be written as 18000, not 18000.0, and come back equal.
    projeto.machine = std::make_shared<Machine>(Machine{
        .nome = "Laser 1",
        .tipo_processo = ProcessType::PLASMA,
        .dialeto_controlador = "Fanuc",
        .kerf_padrao_mm = 1.5,
        .area_util_x_mm = 3000,
        .observacoes_mcodes_proprietarios = "M07",
        .parametros = {{"rpm", std::int64_t{18000}}, {"extensao_saida", std::string(".tap")}, {"tocha", true},
                       {"lista", JsonBruto{"[1, 2]"}}},
        .id = 3});
    // The seed is left empty on purpose: it must be written as an explicit null, not left out of
    // the configuration.
    projeto.config = NestingConfig(
        {.kerf_mm = 0.3, .qualidade = NestingQuality::ALTA, .semente = std::nullopt, .estrategia = "retangular"});
    // Has a fraction of a second, which must survive to the last digit. The first layout's date
    // below has none and uses a space as separator; it must be written with a T and no fraction.
    projeto.criado_em = esquema::data_hora_de_texto("2026-08-07T14:30:05.250000");
    projeto.id = 99;
    // The one placement with tabs. The others leave abas_mm unset, which lets the manifest test
    // check that the member is left out for them rather than written as null or as an empty list.
    Placement com_abas(ret, 10, 10);
    com_abas.abas_mm = std::vector<double>{12.5, 200};
    com_abas.id = 5;
    NestingResult r;
    // Three layouts with 3, 1 and 1 placements, 5 in all. The warnings expected further down count
    // these layouts and positions, so adding or removing one here changes their texts.
    r.layouts = {Layout{.sheet = s1,
                        .placements = {com_abas, Placement(ret, 120, 10, 90, 1), Placement(gravacao, 12, 12)},
                        .numero = 1,
                        .gerado_em = esquema::data_hora_de_texto("2026-08-07 10:00:00"),
                        .id = 8},
                 Layout{.sheet = s1, .placements = {Placement(furada, 10, 10, 33.5)}, .numero = 2},
                 Layout{.sheet = sobra, .placements = {Placement(ret, 4, 4, 0, 2)}, .numero = 3}};
    // The quantity of 2 is what the warning about a dropped unplaced part quotes as "(2
    // unidades)".
    r.nao_posicionadas = {{.part = so_fora, .quantidade = 2, .motivo = "não coube"}};
    r.estrategia = "retangular";
    r.tempo_s = 1.5;
    r.iteracoes = 7;
    r.avisos = {"um", "dois"};
    r.config = projeto.config;
    projeto.result = r;
  }
};

// A plain replacement of whatever follows the last dot would turn "Mesa 1.5mm" into "Mesa
// 1.ravelin". The cases hold the rule apart from that: .txt and .zip give way to the project
// extension, .RAVELIN is kept in its own case, and after ".5mm" or ".gcode2" the extension is
// appended.
TEST(ArquivoDeProjeto, Extensao) {
  const std::pair<const char*, const char*> casos[] = {
      {"plano", "plano.ravelin"},           {"plano.txt", "plano.ravelin"},
      {"plano.zip", "plano.ravelin"},       {"plano.RAVELIN", "plano.RAVELIN"},
      {"Mesa 1.5mm", "Mesa 1.5mm.ravelin"}, {"dir.v2/plano.gcode2", "dir.v2/plano.gcode2.ravelin"},
  };
  for (const auto& [dado, esperado] : casos) EXPECT_EQ(arquivo_projeto::com_extensao(dado), esperado) << dado;
}

// Holds the form of the file itself: member order, compression, key order and how values are
// spelled. The order of keys can be checked because Json is ordered_json; the plain nlohmann::json
// sorts its keys, and the lists below would then say nothing about what was written.
TEST(ArquivoDeProjeto, MembrosEManifesto) {
  teste::PastaTemporaria pasta;
  Job job;
  const fs::path escrito = gravar(job.projeto, pasta / "plano");
  EXPECT_EQ(escrito, pasta / "plano.ravelin");
  // A successful save must leave no file with the ".parcial" suffix beside the finished one.
  EXPECT_FALSE(fs::exists(pasta / "plano.ravelin.parcial"));

  auto membros = teste::ler_zip(escrito);
  std::vector<std::string> nomes;
  for (const auto& m : membros) {
    nomes.push_back(m.nome);
    EXPECT_EQ(m.metodo, ZIP_CM_DEFLATE) << m.nome;
  }
  // The manifest comes first, then one outline for each part record: three of the list and the
  // unplaced one. Outline names count from 0001 while the indices in the manifest count from 0, so
  // part 1 is in "geometria/0002.wkb".
  EXPECT_EQ(nomes, (std::vector<std::string>{"projeto.json", "geometria/0001.wkb", "geometria/0002.wkb",
                                             "geometria/0003.wkb", "geometria/0004.wkb"}));
  // Member 0 is the manifest, so member 2 is the outline of the second part, the one with the
  // hole.
  EXPECT_EQ(membros[2].dados, wkb(job.furada->geometry()));

  const std::string& texto = membros[0].dados;
  // These 20 characters are the brace, a line break, two spaces, the format member with its comma,
  // another break and two spaces. They hold both the two-space indent and the place of "formato"
  // as the first key.
  EXPECT_EQ(texto.substr(0, 20), "{\n  \"formato\": 1,\n  ");
  EXPECT_NE(texto.find("\"observacoes\": \"cliente: João\""), std::string::npos);  // not \u escapes
  Json j = Json::parse(texto);
  std::vector<std::string> topo, projeto;
  for (const auto& [k, _] : j.items()) topo.push_back(k);
  for (const auto& [k, _] : j["projeto"].items()) projeto.push_back(k);
  EXPECT_EQ(topo, (std::vector<std::string>{"formato", "gerado_por", "gerado_em", "projeto"}));
  EXPECT_EQ(projeto, (std::vector<std::string>{"nome", "observacoes", "criado_em", "atualizado_em", "config",
                                               "maquina", "materiais", "chapas", "chapas_do_projeto", "pecas",
                                               "pecas_do_projeto", "resultado"}));
  EXPECT_EQ(j["gerado_por"], "Ravelin 0.3.0");
  // The moment of the save differs at each run, so its shape alone is checked: whole seconds, no
  // fraction and no time zone. regex_match needs the entire text to fit, so a trailing fraction
  // would fail.
  EXPECT_TRUE(std::regex_match(j["gerado_em"].get<std::string>(),
                               std::regex(R"(\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d)")));
  const Json& p = j["projeto"];
  EXPECT_EQ(p["criado_em"], "2026-08-07T14:30:05.250000");
  EXPECT_EQ(p["resultado"]["layouts"][0]["gerado_em"], "2026-08-07T10:00:00");
  // Compared as text because nlohmann holds 30 and 30.0 to be equal; the dump is what shows that
  // the figure was written as a decimal.
  EXPECT_EQ(p["config"]["tempo_limite_s"].dump(), "30.0");
  EXPECT_EQ(p["config"]["semente"], nullptr);
  EXPECT_EQ(p["materiais"].size(), 1u);
  EXPECT_EQ(p["chapas"].size(), 3u);  // s1 once for two layouts, s2 apart, the remnant
  EXPECT_EQ(p["chapas_do_projeto"], Json::parse("[0, 1]"));
  EXPECT_EQ(p["chapas"][2]["material"], 0);
  // The fourth record, "Sobrou", is stored in "pecas" but stays out of this list. That is how the
  // reader can tell the project's parts from those the plan alone needs.
  EXPECT_EQ(p["pecas_do_projeto"], Json::parse("[0, 1, 2]"));
  EXPECT_EQ(p["pecas"][3]["nome"], "Sobrou");
  EXPECT_EQ(p["pecas"][3]["geometria"], "geometria/0004.wkb");
  EXPECT_EQ(p["resultado"]["layouts"][0]["posicoes"][0]["abas_mm"], Json::parse("[12.5, 200.0]"));
  EXPECT_FALSE(p["resultado"]["layouts"][0]["posicoes"][1].contains("abas_mm"));
  EXPECT_EQ(p["resultado"]["nao_posicionadas"][0]["peca"], 3);
  // The dump checks three things at once: the parameters keep their insertion order, 18000 has no
  // decimal part, and the raw JSON list is written as a list and not as a quoted text.
  EXPECT_EQ(p["maquina"]["parametros"].dump(), R"({"rpm":18000,"extensao_saida":".tap","tocha":true,"lista":[1,2]})");
  // Searched in the whole text because the job gives ids to the project, a material, a sheet,
  // parts, the machine, a layout and a placement. One of them leaking from any of these records is
  // enough to fail.
  EXPECT_EQ(texto.find("\"id\""), std::string::npos);
}

// A part changed in the list after the run: the file keeps the plan's record beside the list,
// and the list holds each part once, as last set; the first confirmation's date goes along.
TEST(ArquivoDeProjeto, PlanoGuardaAsPecasComoEramEADataDaConfirmacao) {
  teste::PastaTemporaria pasta;
  Job job;
  // copy makes a new record, so the list now has the 150 x 80 part while the placements still
  // point to the 100 x 50 one. The file must then hold five part records: three of the list, the
  // earlier "Tampa" and "Sobrou".
  job.projeto.parts[0] = job.ret->copy([](PartCampos& c) { c.geometry = rectangle(150, 80); });
  job.projeto.result->confirmado_em = esquema::data_hora_de_texto("2026-03-05 14:07:00");
  ASSERT_TRUE(job.projeto.plano_anterior_a_lista());
  const Project lido = ler(gravar(job.projeto, pasta / "plano"));

  ASSERT_EQ(lido.parts.size(), 3u);
  EXPECT_EQ(lido.parts[0]->largura_mm(), 150);
  const auto& posicoes = lido.result->layouts[0].placements;
  EXPECT_EQ(posicoes[0].part->largura_mm(), 100);
  // Both placements shared one record before the save and must share one after it; reading a
  // separate copy for each would pass a comparison of sizes but fail this one of pointers.
  EXPECT_EQ(posicoes[1].part, posicoes[0].part);
  EXPECT_EQ(posicoes[2].part, lido.parts[2]);  // unchanged: the list's very record
  EXPECT_TRUE(lido.plano_anterior_a_lista());
  EXPECT_EQ(lido.result->confirmado_em, job.projeto.result->confirmado_em);
}

// The job's file with its manifest changed by `mudar`.
fs::path com_manifesto(const fs::path& arquivo, const std::function<void(Json&)>& mudar) {
  // Rewrites the archive in place, so callers that try several edits copy the good file first.
  // Members other than the manifest go back as they were.
  Membros membros;
  for (auto& m : teste::ler_zip(arquivo)) membros.push_back({m.nome, m.dados});
  // Relies on the writer putting the manifest first, which MembrosEManifesto checks. at() throws
  // on an archive with no members instead of reading past the end.
  Json j = Json::parse(membros.at(0).second);
  // The callback gets the "projeto" object by reference and not the whole manifest, so the format
  // number beside it stays as written.
  mudar(j["projeto"]);
  membros[0].second = j.dump(2);
  teste::escrever_zip(arquivo, membros);
  return arquivo;
}

std::vector<std::string> nomes(const std::vector<PartPtr>& pecas) {
  std::vector<std::string> r;
  for (const auto& p : pecas) r.push_back(p->nome);
  return r;
}

// A list member that names no part: its bad entries are skipped with a warning, and when none
// is left the list is rebuilt from the file's records, without the plan's earlier record of the
// edited part (whose name the warning gives); a save then keeps the list.
TEST(ArquivoDeProjeto, ListaDePecasQueNaoIndicaPecaAbreComAsPecas) {
  teste::PastaTemporaria pasta;
  Job job;
  // Editing one part gives the file two records named "Tampa", one for the list and one for the
  // plan. The rebuilt list must tell them apart, and the warning must name the part so the user
  // can check it.
  job.projeto.parts[0] = job.ret->copy([](PartCampos& c) { c.geometry = rectangle(150, 80); });
  const fs::path arquivo = gravar(job.projeto, pasta / "plano");
  // The tail shared by the rebuilt-list warnings; it starts with the parenthesis that closes the
  // quoted entry. Of the five records in the file, one is the earlier "Tampa" that the plan alone
  // uses, which leaves four.
  const std::string refeita =
      "): ela foi refeita com 4 das 5 peças gravadas no arquivo, sem 1 registro anterior de peça editada que só o "
      "plano usa. Confira 'Tampa': há mais de um registro com esse nome no arquivo.";
  struct Caso {
    Json membro;
    std::vector<std::string> pecas;
    std::string aviso;
  };
  // The names after a rebuild. "Sobrou" is among them although it was not in the list: with the
  // list unusable, it is taken in with the other recorded parts.
  const std::vector<std::string> todas{"Tampa", "Flange", "Logo", "Sobrou"};
  // In the first five cases nothing usable is left: a text, an index past the end, a negative one,
  // a fraction, and an object in place of the list. In the last, 2 and 0 are valid and keep their
  // order, giving "Logo" then "Tampa", while "x" and 7 are counted as the two ignored entries.
  const Caso casos[] = {
      {Json::parse(R"(["a"])"), todas, "A lista de peças do arquivo não indica peça alguma dele (\"a\"" + refeita},
      {Json::parse("[999]"), todas, "A lista de peças do arquivo não indica peça alguma dele (999" + refeita},
      {Json::parse("[-1]"), todas, "A lista de peças do arquivo não indica peça alguma dele (-1" + refeita},
      {Json::parse("[0.5]"), todas, "A lista de peças do arquivo não indica peça alguma dele (0.5" + refeita},
      {Json::parse(R"({"0": 1})"), todas,
       "A lista de peças do arquivo não indica peça alguma dele ({\"0\":1}" + refeita},
      {Json::parse(R"([2, "x", 0, 7])"), {"Logo", "Tampa"},
       "A lista de peças do arquivo tem 2 entradas que não indicam peça alguma dele (\"x\", 7): foram ignoradas."},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.membro.dump());
    // Starts again from the good file so that edits do not pile up. Without overwrite_existing the
    // copy would throw from the second case on, as the target is already there.
    fs::copy_file(arquivo, pasta / "ruim.ravelin", fs::copy_options::overwrite_existing);
    com_manifesto(pasta / "ruim.ravelin", [&](Json& p) { p["pecas_do_projeto"] = c.membro; });
    std::vector<std::string> avisos;
    const Project lido = ler(pasta / "ruim.ravelin", {}, &avisos);
    EXPECT_EQ(nomes(lido.parts), c.pecas);
    EXPECT_EQ(avisos, std::vector<std::string>{c.aviso});
    ASSERT_EQ(lido.result->layouts[0].placements.size(), 3u);
    if (c.pecas == todas) {
      EXPECT_EQ(lido.parts[0]->largura_mm(), 150);  // the list's record, not the plan's earlier one
      EXPECT_EQ(lido.result->layouts[0].placements[0].part->largura_mm(), 100);
    }

    // Saving what was opened must write a sound list: the second reading gives the same names and
    // no warning.
    std::vector<std::string> de_novo;
    const Project salvo = ler(gravar(lido, pasta / "salvo"), {}, &de_novo);
    EXPECT_EQ(nomes(salvo.parts), c.pecas);
    // front() on an empty vector would be undefined, but gtest evaluates the streamed message only
    // when the check fails, and then there is a warning to show.
    EXPECT_TRUE(de_novo.empty()) << de_novo.front();
  }
}

// A member of another kind than the writer gives it opens as it always did, now with a warning
// that names the member, what was put in its place or dropped, and how many; only a value no
// version could write (a whole number beyond what a part holds) refuses the file, naming it.
TEST(ArquivoDeProjeto, MembroDeOutroTipoAbreComAvisoOuEhRecusado) {
  teste::PastaTemporaria pasta;
  Job job;
  const fs::path arquivo = gravar(job.projeto, pasta / "plano");
  // Ends with an open parenthesis; the texts in recusa bring the closing one and the full stop.
  const std::string corrompido = "'ruim.ravelin' não é um arquivo de projeto do Ravelin ou está corrompido (";
  const std::string fora_de_int = ", fora da faixa de -2147483648 a 2147483647).";
  using Mudar = std::function<void(Json&)>;
  using Conferir = std::function<void(const Project&)>;
  // Captures by value because the lambda runs after this helper has returned. It changes the first
  // record, "Tampa", the name that the expected messages quote.
  const auto na_peca = [](const char* campo, Json valor) -> Mudar {
    return [=](Json& p) { p["pecas"][0][campo] = valor; };
  };
  // The indices here count from 0 and the messages from 1: na_posicao(0, 1, ...) is reported as
  // "posição 2 do layout 1".
  const auto na_posicao = [](std::size_t l, std::size_t k, const char* campo, Json valor) -> Mudar {
    return [=](Json& p) { p["resultado"]["layouts"][l]["posicoes"][k][campo] = valor; };
  };
  // at() makes a layout that was dropped by mistake end the test with an exception rather than an
  // invalid read.
  const auto posicoes = [](const Project& p, std::size_t l) { return p.result->layouts.at(l).placements.size(); };
  // A case with recusa set expects the file to be refused, and its other expectations are not
  // looked at. Otherwise avisos is the complete list expected, and conferir, which may be left
  // out, looks at the project that was read.
  struct Caso {
    const char* nome;
    Mudar mudar;
    std::vector<std::string> avisos;
    Conferir conferir = {};
    std::string recusa = {};
  };
  // The first cases draw the line between tolerated and refused. "dez" is no number and becomes 0,
  // and 2.5 is cut to 2, both with a warning. The text "-3000000000" does hold a number, but one
  // beyond int, as is 2^40 = 1099511627776; clamping these would change a quantity out of all
  // proportion, so the file is refused and the field named.
  const Caso casos[] = {
      {"quantity in words", na_peca("quantidade", "dez"),
       {"1 valor de 'quantidade' não é um número inteiro (\"dez\" na peça 'Tampa'): lido como 0."},
       [](const Project& p) { EXPECT_EQ(p.parts[0]->quantidade, 0); }},
      {"quantity null", na_peca("quantidade", nullptr),
       {"1 valor de 'quantidade' não é um número inteiro (null na peça 'Tampa'): lido como 0."}},
      {"quantity with a fraction", na_peca("quantidade", 2.5),
       {"1 valor de 'quantidade' não é um número inteiro (2.5 na peça 'Tampa'): lido pela parte inteira."},
       [](const Project& p) { EXPECT_EQ(p.parts[0]->quantidade, 2); }},
      {"quantity 2^40", na_peca("quantidade", std::int64_t{1} << 40), {}, {},
       "quantidade da peça 'Tampa' vale 1099511627776" + fora_de_int},
      {"quantity 1e308", na_peca("quantidade", 1e308), {}, {}, "quantidade da peça 'Tampa' vale 1e+308" + fora_de_int},
      {"priority as a text beyond int", na_peca("prioridade", "-3000000000"), {}, {},
       "prioridade da peça 'Tampa' vale -3000000000" + fora_de_int},
      {"instance beyond int", na_posicao(0, 1, "instancia", 1e10), {}, {},
       "instancia da posição 2 do layout 1 vale 10000000000" + fora_de_int},
      {"part entry not an object",
       [](Json& p) { p["pecas"][2] = 5; },
       {"1 item de 'pecas' não é um objeto (5 na posição 3 da lista): lido com os valores padrão."},
       [](const Project& p) { EXPECT_EQ(p.parts[2]->nome, "Peça 3"); }},
      {"placement naming an unknown part", na_posicao(0, 1, "peca", 20),
       {"1 posição do plano não indica peça alguma do arquivo ('peca' 20 na posição 2 do layout 1): foi descartada."},
       [&](const Project& p) { EXPECT_EQ(posicoes(p, 0), 2u); }},
      {"layout naming an unknown sheet", [](Json& p) { p["resultado"]["layouts"][0]["chapa"] = 7; },
       {"1 layout do plano não indica chapa alguma do arquivo ('chapa' 7 no layout 1): foi descartado com suas 3 "
        "posições."},
       [](const Project& p) { EXPECT_EQ(p.result->layouts.size(), 2u); }},
      {"layouts without a sheet",
       [](Json& p) {
         // Without a sheet no layout can be kept, and its positions go with it: 3 + 1 + 1 make the
         // 5 in the expected warning.
         for (auto& l : p["resultado"]["layouts"]) l.erase("chapa");
       },
       {"3 layouts do plano não indicam chapa alguma do arquivo (sem 'chapa' no layout 1, sem 'chapa' no layout 2, "
        "sem 'chapa' no layout 3): foram descartados com 5 posições ao todo."},
       [](const Project& p) { EXPECT_TRUE(p.result->layouts.empty()); }},
      {"x in words", na_posicao(0, 0, "x_mm", "dez"),
       {"1 valor de 'x_mm' não é um número (\"dez\" na posição 1 do layout 1): lido como 0.0."},
       [](const Project& p) { EXPECT_EQ(p.result->layouts[0].placements[0].x_mm, 0.0); }},
      {"seven y in words",
       [](Json& p) {
         Json& l = p["resultado"]["layouts"][0]["posicoes"];
         // Four copies added to the three positions of the first layout make seven. The warning
         // counts all seven but cites five places and then an ellipsis, so this case needs more
         // than five.
         for (int i = 0; i < 4; ++i) l.push_back(l[0]);
         for (auto& pos : l) pos["y_mm"] = "dez";
       },
       {"7 valores de 'y_mm' não são números (\"dez\" na posição 1 do layout 1, \"dez\" na posição 2 do layout 1, "
        "\"dez\" na posição 3 do layout 1, \"dez\" na posição 4 do layout 1, \"dez\" na posição 5 do layout 1, …): "
        "lidos como 0.0."},
       [&](const Project& p) { EXPECT_EQ(posicoes(p, 0), 7u); }},
      {"tab in words", na_posicao(0, 0, "abas_mm", Json::array({"x", 200})),
       {"1 aba de 'abas_mm' não é um número (\"x\" na posição 1 do layout 1): foi descartada."},
       [](const Project& p) { EXPECT_EQ(p.result->layouts[0].placements[0].abas_mm, std::vector<double>{200}); }},
      {"confirmation that is no date", [](Json& p) { p["resultado"]["confirmado_em"] = "ontem"; },
       {"1 valor de 'confirmado_em' não é uma data (\"ontem\" no plano): o plano segue confirmado, com a data de "
        "agora."},
       [](const Project& p) { EXPECT_TRUE(p.result->confirmado_em.has_value()); }},
      {"layout date that is no date", [](Json& p) { p["resultado"]["layouts"][1]["gerado_em"] = 5; },
       {"1 valor de 'gerado_em' não é uma data (5 no layout 2): lido como a data de agora."}},
      {"no part list",
       [](Json& p) { p["pecas"] = Json::array(); },
       {"A lista de peças do arquivo tem 3 entradas que não indicam peça alguma dele (0, 1, 2): foram ignoradas.",
        "5 posições do plano não indicam peça alguma do arquivo ('peca' 0 na posição 1 do layout 1, 'peca' 0 na "
        "posição 2 do layout 1, 'peca' 2 na posição 3 do layout 1, 'peca' 1 na posição 1 do layout 2, 'peca' 0 na "
        "posição 1 do layout 3): foram descartadas.",
        "1 peça não posicionada do plano não indica peça alguma do arquivo ('peca' 3 na peça não posicionada 1): foi "
        "descartada (2 unidades)."},
       [&](const Project& p) {
         // The layouts themselves stay, emptied: posicoes would throw if one of them had been
         // dropped along with its parts.
         EXPECT_TRUE(p.parts.empty());
         EXPECT_EQ(posicoes(p, 0) + posicoes(p, 1) + posicoes(p, 2), 0u);
       }},
      {"sheet material out of the list", [](Json& p) { p["chapas"][1]["material"] = 4; },
       {"1 valor de 'material' não é uma posição da lista de materiais (4 na chapa 2): lido como nenhum material."},
       [](const Project& p) { EXPECT_EQ(p.sheets[1]->material, nullptr); }},
      {"remnant flag as a word", [](Json& p) { p["chapas"][0]["eh_sobra"] = "não"; },
       {"1 valor de 'eh_sobra' não é true nem false (\"não\" na chapa 1): lido como true."}},
      {"sheet list naming no sheet", [](Json& p) { p["chapas_do_projeto"] = Json::array({7}); },
       {"A lista de chapas do arquivo não indica chapa alguma dele (7): ela foi refeita com as 3 chapas gravadas no "
        "arquivo."},
       [](const Project& p) { EXPECT_EQ(p.sheets.size(), 3u); }},
      {"unplaced quantity in words", [](Json& p) { p["resultado"]["nao_posicionadas"][0]["quantidade"] = "duas"; },
       {"1 valor de 'quantidade' não é um número inteiro (\"duas\" na peça não posicionada 1): lido como 0."}},
      {"plan that is no object", [](Json& p) { p["resultado"] = Json::array(); },
       {"1 valor de 'resultado' não é um objeto ([] no projeto): lido como nenhum plano."},
       [](const Project& p) { EXPECT_FALSE(p.result); }},
      {"machine that is a name", [](Json& p) { p["maquina"] = "Laser 1"; },
       {"1 valor de 'maquina' não é um objeto (\"Laser 1\" no projeto): lido como nenhuma máquina."}},
      {"material name null", [](Json& p) { p["materiais"][0]["nome"] = nullptr; },
       {"1 valor de 'nome' não é um texto (null no material 1): lido como 'Material'."}},
      {"part names false",
       [](Json& p) {
         // All four records are changed, so the warning counts 4, while the project's list shows
         // three names: the fourth belongs to the unplaced part.
         for (auto& peca : p["pecas"]) peca["nome"] = false;
       },
       {"4 valores de 'nome' não são textos (false na peça 1, false na peça 2, false na peça 3, false na peça 4): "
        "lidos como 'Peça' e o número da peça na lista."},
       [](const Project& p) { EXPECT_EQ(nomes(p.parts), (std::vector<std::string>{"Peça 1", "Peça 2", "Peça 3"})); }},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    fs::copy_file(arquivo, pasta / "ruim.ravelin", fs::copy_options::overwrite_existing);
    com_manifesto(pasta / "ruim.ravelin", c.mudar);
    if (!c.recusa.empty()) {
      // The exception type is checked along with the text: a refusal that is not a
      // ProjectFileError is not accepted here.
      EXPECT_EQ(mensagem_de_recusa<ProjectFileError>([&] { ler(pasta / "ruim.ravelin"); }), corrompido + c.recusa);
      continue;
    }
    std::vector<std::string> avisos;
    const Project lido = ler(pasta / "ruim.ravelin", {}, &avisos);
    // Whole lists are compared, so an extra warning fails as surely as one that does not appear.
    // Cases that damage several things also hold the order of the warnings.
    EXPECT_EQ(avisos, c.avisos);
    // Calling an empty std::function throws bad_function_call, and several cases leave conferir
    // out.
    if (c.conferir) c.conferir(lido);
  }
}

// A kerf of another kind than a number, in the plan's configuration or the project's, refuses the
// file with a message that names the file and which configuration.
TEST(ArquivoDeProjeto, KerfQueNaoEhNumeroRecusaOArquivoNomeandoOPlano) {
  teste::PastaTemporaria pasta;
  Job job;
  const fs::path arquivo = gravar(job.projeto, pasta / "origem");
  const std::string corrompido = "'x.ravelin' não é um arquivo de projeto do Ravelin ou está corrompido (";
  struct Caso {
    bool do_plano;
    Json kerf;
    std::string causa;
  };
  // Texts that look like numbers are refused too. Other figures are read leniently, "12,5" as 12.5
  // for a sheet's width, but a kerf changes the cut, so neither "0,2" nor "0.2" is converted or
  // replaced by a default.
  const Caso casos[] = {
      {true, nullptr, "kerf_mm da configuração do plano deve ser um número)."},
      {true, "0,2", "kerf_mm da configuração do plano deve ser um número)."},
      {false, nullptr, "kerf_mm da configuração deve ser um número)."},
      {false, "0.2", "kerf_mm da configuração deve ser um número)."},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.kerf.dump());
    fs::copy_file(arquivo, pasta / "x.ravelin", fs::copy_options::overwrite_existing);
    // Both branches of the conditional are references into the manifest, so the assignment changes
    // the chosen configuration in place and leaves the other one good.
    com_manifesto(pasta / "x.ravelin", [&](Json& p) {
      (c.do_plano ? p["resultado"]["config"] : p["config"])["kerf_mm"] = c.kerf;
    });
    EXPECT_EQ(mensagem_de_recusa<ProjectFileError>([&] { ler(pasta / "x.ravelin"); }), corrompido + c.causa);
  }
}

// Compares the job in memory with what comes back from disk. Ids are not stored, so the expected
// machine and parts are copies with the id cleared; sharing is checked through pointers, and
// contents through the dereferenced records.
TEST(ArquivoDeProjeto, IdaEVolta) {
  teste::PastaTemporaria pasta;
  Job job;
  const fs::path arquivo = gravar(job.projeto, pasta / "plano.ravelin");
  const Project lido = ler(arquivo);

  EXPECT_FALSE(lido.id);
  // Not part of the manifest: the reader fills it with the path it was given.
  EXPECT_EQ(lido.caminho_arquivo, arquivo.string());
  EXPECT_EQ(lido.nome, "Mesa 1.5mm");
  EXPECT_EQ(lido.observacoes, "cliente: João");
  EXPECT_EQ(lido.criado_em, job.projeto.criado_em);
  EXPECT_EQ(lido.config.campos(), job.projeto.config.campos());
  Machine maquina = *job.projeto.machine;
  maquina.id.reset();
  EXPECT_EQ(*lido.machine, maquina);

  // The project's parts are the list's; the part only the plan names stays out of it.
  ASSERT_EQ(lido.parts.size(), 3u);
  const PartPtr originais[] = {job.ret, job.furada, job.gravacao};
  for (std::size_t i = 0; i < 3; ++i) {
    PartPtr esperado = originais[i]->copy([](PartCampos& c) { c.id.reset(); });
    EXPECT_EQ(*lido.parts[i], *esperado) << i;
    EXPECT_EQ(lido.parts[i]->geometry(), originais[i]->geometry()) << i;
  }

  ASSERT_EQ(lido.sheets.size(), 2u);
  // The pointers must differ and the contents be equal: two sheets that happen to be alike are
  // still two entries, each with its own stock.
  EXPECT_NE(lido.sheets[0], lido.sheets[1]);
  EXPECT_EQ(*lido.sheets[1], *lido.sheets[0]);
  EXPECT_FALSE(lido.sheets[0]->id);
  EXPECT_EQ(lido.sheets[0]->material, lido.sheets[1]->material);  // one material record
  EXPECT_FALSE(lido.sheets[0]->material->id);
  EXPECT_EQ(lido.sheets[0]->material->observacoes, "laminado à quente");

  ASSERT_TRUE(lido.result);
  const auto& r = *lido.result;
  ASSERT_EQ(r.layouts.size(), 3u);
  // Pointer comparison: the layout must use the list's own record, not an equal copy. The next
  // layout is on the same sheet and must lead to the same pointer.
  EXPECT_EQ(r.layouts[0].sheet, lido.sheets[0]);
  EXPECT_EQ(r.layouts[1].sheet, lido.sheets[0]);
  EXPECT_EQ(r.layouts[2].sheet->recuo_borda_mm, 4);
  EXPECT_TRUE(r.layouts[2].sheet->eh_sobra);
  // The remnant is read through the plan alone, yet its material must be the record that the
  // listed sheets use.
  EXPECT_EQ(r.layouts[2].sheet->material, lido.sheets[0]->material);
  for (std::size_t i = 0; i < 3; ++i) {
    const auto& antes = job.projeto.result->layouts[i];
    const auto& depois = r.layouts[i];
    EXPECT_EQ(depois.numero, antes.numero);
    EXPECT_FALSE(depois.id);
    // Fatal on a mismatch, because the loop below indexes both lists with the same k.
    ASSERT_EQ(depois.placements.size(), antes.placements.size());
    for (std::size_t k = 0; k < antes.placements.size(); ++k) {
      const auto& a = antes.placements[k];
      const auto& d = depois.placements[k];
      EXPECT_EQ(d.part, lido.parts[static_cast<std::size_t>(std::find(originais, originais + 4, a.part) - originais)]);
      // Compared with no tolerance: positions, angles such as 33.5 and tab distances must come out
      // of the JSON text as the same doubles that went in.
      EXPECT_EQ((std::tuple(d.x_mm, d.y_mm, d.angulo_graus, d.instancia, d.abas_mm)),
                (std::tuple(a.x_mm, a.y_mm, a.angulo_graus, a.instancia, a.abas_mm)));
      EXPECT_FALSE(d.id);
    }
  }
  ASSERT_EQ(r.nao_posicionadas.size(), 1u);
  EXPECT_EQ(r.nao_posicionadas[0].part->nome, "Sobrou");
  // The outline of the part that is only among the unplaced comes from its own member, so this
  // also checks that it was written and matched to the right record.
  EXPECT_EQ(r.nao_posicionadas[0].part->geometry(), job.so_fora->geometry());
  EXPECT_EQ(r.nao_posicionadas[0].quantidade, 2);
  EXPECT_EQ(r.nao_posicionadas[0].motivo, "não coube");
  EXPECT_EQ((std::tuple(r.estrategia, r.tempo_s, r.iteracoes, r.avisos)),
            (std::tuple(std::string("retangular"), 1.5, 7, std::vector<std::string>{"um", "dois"})));
  ASSERT_TRUE(r.config);
  EXPECT_EQ(r.config->campos(), lido.config.campos());
}

// The plan keeps the configuration it was nested with beside the project's, in the same form;
// a file written before it did gives the plan the project's.
TEST(ArquivoDeProjeto, ConfiguracaoDoPlanoAoLadoDaDoProjeto) {
  teste::PastaTemporaria pasta;
  Job job;
  // The two kerfs are far apart, 0.2 for the plan and 12 for the project, so that reading one
  // configuration in place of the other cannot go unnoticed.
  job.projeto.result->config = NestingConfig({.kerf_mm = 0.2, .tempo_limite_s = 5});
  job.projeto.config = NestingConfig({.kerf_mm = 12});
  const fs::path arquivo = gravar(job.projeto, pasta / "plano");
  auto membros = teste::ler_zip(arquivo);
  Json j = Json::parse(membros[0].dados);
  // Comparing dumps checks key order and the spelling of numbers as well, which a comparison of
  // JSON values would let pass.
  EXPECT_EQ(j["projeto"]["resultado"]["config"].dump(), config_para_objeto(*job.projeto.result->config).dump());

  // A fatal assertion cannot be used in a lambda that returns a value. When the plan or its
  // configuration is absent, the check above records the failure and the project's fields stand
  // in, which avoids reading an empty optional.
  const auto lidas = [](const Project& p) {
    EXPECT_TRUE(p.result && p.result->config);
    return std::pair(p.config.campos(), p.result && p.result->config ? p.result->config->campos() : p.config.campos());
  };
  EXPECT_EQ(lidas(ler(arquivo)), std::pair(job.projeto.config.campos(), job.projeto.result->config->campos()));

  // Held to the form's ranges as the project's is, and named as the plan's.
  j["projeto"]["resultado"]["config"]["tempo_limite_s"] = 900;
  // The archive is rebuilt from the edited manifest followed by the outlines. The loop starts at 1
  // to leave out the earlier manifest, since two members of one name would be refused.
  teste::Membros fora_da_faixa{{"projeto.json", j.dump(2)}};
  for (std::size_t i = 1; i < membros.size(); ++i) fora_da_faixa.emplace_back(membros[i].nome, membros[i].dados);
  teste::escrever_zip(arquivo, fora_da_faixa);
  std::vector<std::string> avisos;
  const Project lido = ler(arquivo, {}, &avisos);
  ASSERT_TRUE(lido.result && lido.result->config);
  // 900 s is brought to the upper limit of 600 s, and the kerf of the same configuration is left
  // at 0.2: one figure out of range does not reset the rest.
  EXPECT_EQ(lido.result->config->tempo_limite_s, 600);
  EXPECT_EQ(lido.result->config->kerf_mm, 0.2);
  EXPECT_EQ(avisos, std::vector<std::string>{"tempo_limite_s da configuração do plano vale 900.0, fora da faixa de "
                                             "1.0 a 600.0 s; foi usado 600.0 s em seu lugar."});

  // Removing the member also discards the 900 set above, so the plan takes the project's
  // configuration, with its kerf of 12, and both halves of the expected pair are the project's
  // fields.
  j["projeto"]["resultado"].erase("config");
  teste::Membros sem_a_do_plano{{"projeto.json", j.dump(2)}};
  for (std::size_t i = 1; i < membros.size(); ++i) sem_a_do_plano.emplace_back(membros[i].nome, membros[i].dados);
  teste::escrever_zip(arquivo, sem_a_do_plano);
  EXPECT_EQ(lidas(ler(arquivo)), std::pair(job.projeto.config.campos(), job.projeto.config.campos()));
}

// A failed save leaves the old file byte for byte and nothing beside it.
TEST(ArquivoDeProjeto, GravacaoQueFalhaNaoTocaNoAntigo) {
  teste::PastaTemporaria pasta;
  Job job;
  const fs::path alvo = pasta / "plano.ravelin";
  // Need not be a valid project, as only its bytes are compared later. The unnamed stream is
  // destroyed at the end of this statement, which flushes and closes the file before it is read
  // back.
  std::ofstream(alvo, std::ios::binary) << "versão anterior";
  const std::string antigo = bytes_de(alvo);

  // Room for the manifest member, not for the whole archive.
  gravar(job.projeto, pasta / "medida.ravelin");
  // The size is measured from a real save of the same job, so the limit below follows the format
  // if the file grows or shrinks.
  const auto tamanho = fs::file_size(pasta / "medida.ravelin");
  rlimit antes{};
  getrlimit(RLIMIT_FSIZE, &antes);
  // A write past RLIMIT_FSIZE raises SIGXFSZ, whose default action ends the process. With the
  // signal ignored, the write fails with EFBIG instead, which is the error the save has to report.
  auto sinal = signal(SIGXFSZ, SIG_IGN);
  rlimit limite = antes;
  // Forty bytes short of the full size, so the save gets nearly to the end before it fails. Only
  // the soft limit is lowered: the hard one stays, or an ordinary user could not raise the limit
  // again.
  limite.rlim_cur = tamanho - 40;
  setrlimit(RLIMIT_FSIZE, &limite);
  std::string mensagem =
      mensagem_de_recusa<arquivo_projeto::FalhaDeDisco>([&] { gravar(job.projeto, pasta / "plano"); });
  // Put back before the checks, since the limit and the signal belong to the whole process and
  // would reach the tests that follow.
  setrlimit(RLIMIT_FSIZE, &antes);
  signal(SIGXFSZ, sinal);

  // The reason is built from the standard error code and not written out, so the expectation
  // follows the wording of the system's library.
  EXPECT_EQ(mensagem, "Não foi possível gravar 'plano.ravelin': " +
                          std::make_error_code(std::errc::file_too_large).message());
  EXPECT_EQ(bytes_de(alvo), antigo);
  EXPECT_FALSE(fs::exists(pasta / "plano.ravelin.parcial"));
}

// A disk that is full, mounted read-only or not the user's to write is named in the system's
// words, whichever write refuses; the old file stays whole and nothing is left beside it.
TEST(ArquivoDeProjeto, RecusaDoDiscoDitaEmPortugues) {
  teste::PastaTemporaria pasta;
  Job job;
  const fs::path alvo = pasta / "plano.ravelin";
  gravar(job.projeto, alvo);
  const std::string antigo = bytes_de(alvo);
  struct Caso {
    int erro;
    std::size_t gravados_antes;  // bytes the disk takes before it refuses
    std::string texto;
  };
  // The first case lets 100 bytes through, which leaves a partly written file to clean up; the
  // others refuse from the first write. A full disk and an exhausted quota are told to the user in
  // the same words.
  const Caso casos[] = {{ENOSPC, 100, "o disco está cheio"},
                        {EDQUOT, 0, "o disco está cheio"},
                        {EROFS, 0, "o disco está montado somente para leitura"},
                        {EACCES, 0, "o seu usuário não tem permissão para gravar ali"}};
  for (const Caso& c : casos) {
    // Declared before the substitute that holds a reference to it, so it outlives that object at
    // the end of each turn.
    std::size_t resta = c.gravados_antes;
    const teste::GravacaoSubstituida disco([&](int fd, const char* bytes, std::size_t n) -> long {
      if (resta == 0) {
        errno = c.erro;
        return -1;
      }
      // Takes what still fits and returns the shorter count, as a disk that is filling up does.
      // Offered 500 bytes with 100 left, it writes 100; the writer has to come back with the rest,
      // and that call finds resta at 0 and gets the error.
      const long gravados = ::write(fd, bytes, std::min(n, resta));
      resta -= static_cast<std::size_t>(gravados);
      return gravados;
    });
    EXPECT_EQ(mensagem_de_recusa<arquivo_projeto::FalhaDeDisco>([&] { gravar(job.projeto, alvo); }),
              "Não foi possível gravar 'plano.ravelin': " + c.texto);
    EXPECT_EQ(bytes_de(alvo), antigo);
    EXPECT_FALSE(fs::exists(pasta / "plano.ravelin.parcial"));
  }
}

// A project file is a document to share: written over another, it keeps that one's mode; a new
// one gets the user's default.
TEST(ArquivoDeProjeto, ModoDoArquivoSubstituidoOuODoUsuario) {
  teste::PastaTemporaria pasta;
  Job job;
  struct Caso {
    const char* nome;
    std::optional<unsigned> anterior;
    mode_t umask;
    unsigned esperado;
  };
  // The umask of each replaced file is chosen to give another mode if it were applied: under 077 a
  // new file would be 0600, not 0664, and under 022 it would be 0644, not 0600. For new files the
  // expected mode is 0666 without the umask's bits: 0644 for 022 and 0640 for 027.
  const Caso casos[] = {
      {"sobre um de 0664", 0664, 077, 0664},
      {"sobre um de 0600", 0600, 022, 0600},
      {"novo com umask 022", std::nullopt, 022, 0644},
      {"novo com umask 027", std::nullopt, 027, 0640},
  };
  for (const auto& c : casos) {
    const fs::path alvo = pasta / (std::string(c.nome) + ".ravelin");
    if (c.anterior) {
      std::ofstream(alvo) << "anterior";
      // Set explicitly because the mode given to a file at creation is itself cut by the umask in
      // force.
      fs::permissions(alvo, fs::perms(*c.anterior));
    }
    // umask is a setting of the whole process and the call returns the former value, which is put
    // back right after the save so that nothing else is created under it.
    const mode_t antes = ::umask(c.umask);
    gravar(job.projeto, alvo);
    ::umask(antes);
    EXPECT_EQ(teste::modo(alvo), c.esperado) << c.nome;
  }
}

// A minimal manifest: `projeto` merged over one part named "P" whose outline is present.
std::string manifesto_minimo(const Json& projeto, const Json& formato = 1) {
  // The part has its outline name and quantity spelled out, so a case that damages one member has
  // no other fault that could be reported first.
  Json p = {{"nome", "Mínimo"},
            {"pecas", Json::array({{{"nome", "P"}, {"geometria", "geometria/0001.wkb"}, {"quantidade", 1}}})}};
  // A caller passing {} gives a null Json, on which update would throw. The merge is by top-level
  // key: a "pecas" given by the caller replaces the whole list, part "P" included, and is not
  // joined to it.
  if (projeto.is_object()) p.update(projeto);
  return Json{{"formato", formato}, {"projeto", p}}.dump();
}

TEST(ArquivoDeProjeto, Recusas) {
  teste::PastaTemporaria pasta;
  const std::string contorno = wkb(rectangle(10, 5));
  // An empty mensagem means that the middle of the text comes from a library, so only its start
  // and end are checked. The word "validation" marks the case that raises ValidationError, where
  // any text will do. The rest are compared whole.
  struct Caso {
    const char* nome;
    Membros membros;  // empty: raw bytes below
    std::string bruto;
    std::string mensagem;
  };
  const std::string corrompido = "'x.ravelin' não é um arquivo de projeto do Ravelin ou está corrompido (";
  // The format cases carry an otherwise good project, so the format alone decides. A part with no
  // "geometria" takes the outline numbered by its place in the list: in "[{}, {}]" the first finds
  // 0001 and the second, with no name either, is reported as part '2'.
  const Caso casos[] = {
      {"newer format", {{"projeto.json", manifesto_minimo({}, 2)}, {"geometria/0001.wkb", contorno}}, "",
       "'x.ravelin' foi gerado por uma versão mais nova do Ravelin (formato 2; esta versão lê até 1). Atualize o "
       "programa para abrir este arquivo."},
      {"format as text", {{"projeto.json", manifesto_minimo({}, "1")}, {"geometria/0001.wkb", contorno}}, "",
       "'x.ravelin' não é um arquivo de projeto do Ravelin."},
      {"no format", {{"projeto.json", R"({"projeto": {}})"}}, "", "'x.ravelin' não é um arquivo de projeto do Ravelin."},
      {"no manifest", {{"outro.json", "{}"}}, "", corrompido + "não há projeto.json)."},
      {"not JSON", {{"projeto.json", "{formato: 1"}}, "", ""},
      {"not UTF-8", {{"projeto.json", "{\"formato\": 1, \"x\": \"\xff\"}"}}, "", corrompido + "projeto.json não está em UTF-8)."},
      {"outline missing",
       {{"projeto.json", manifesto_minimo({{"pecas", Json::parse(R"([{}, {"nome": "Braço", "geometria": "geometria/0003.wkb"}])")}})},
        {"geometria/0001.wkb", contorno}},
       "",
       "A geometria da peça 'Braço' não está no arquivo — ele foi truncado ou remontado."},
      {"outline missing, part without name",
       {{"projeto.json", manifesto_minimo({{"pecas", Json::parse("[{}, {}]")}})}, {"geometria/0001.wkb", contorno}},
       "", "A geometria da peça '2' não está no arquivo — ele foi truncado ou remontado."},
      {"outline not WKB", {{"projeto.json", manifesto_minimo({})}, {"geometria/0001.wkb", "abc"}}, "", ""},
      {"unknown rotation",
       {{"projeto.json", manifesto_minimo({{"pecas", Json::parse(R"([{"rotacao_permitida": "45_graus"}])")}})},
        {"geometria/0001.wkb", contorno}},
       "", corrompido + "valor desconhecido '45_graus' em 'rotacao_permitida')."},
      {"parts not a list", {{"projeto.json", manifesto_minimo({{"pecas", 3}})}}, "", corrompido + "'pecas' não é uma lista)."},
      {"not a ZIP", {}, "PK\x03\x04 isto não é um zip", ""},
      // nlohmann raises out_of_range, not parse_error, for a number past the double's range.
      {"number beyond double", {{"projeto.json", R"({"formato": 1e400})"}}, "", ""},
      // The configuration's enumerations raise std::invalid_argument, in English.
      {"unknown configuration value",
       {{"projeto.json", manifesto_minimo({{"config", {{"qualidade", "extrema"}}}})}, {"geometria/0001.wkb", contorno}},
       "", corrompido + "a configuração tem um valor desconhecido)."},
      {"sheet without width",
       {{"projeto.json", manifesto_minimo({{"chapas", Json::parse(R"([{"altura_mm": 100}])")}})},
        {"geometria/0001.wkb", contorno}},
       "", "validation"},
  };
  for (const auto& c : casos) {
    const fs::path arquivo = pasta / "x.ravelin";
    // A case with no members writes its raw bytes, which is how a file that is no archive at all
    // is made.
    if (c.membros.empty())
      std::ofstream(arquivo, std::ios::binary) << c.bruto;
    else
      teste::escrever_zip(arquivo, c.membros);
    if (c.mensagem == "validation") {
      EXPECT_NE(mensagem_de_recusa<ValidationError>([&] { ler(arquivo); }), "") << c.nome;
      continue;
    }
    std::string m = mensagem_de_recusa<ProjectFileError>([&] { ler(arquivo); });
    if (c.mensagem.empty())
      EXPECT_TRUE(m.starts_with(corrompido) && m.ends_with(").")) << c.nome << ": " << m;
    else
      EXPECT_EQ(m, c.mensagem) << c.nome;
  }
  // Two members of one name: libzip's English "File already exists" stays out.
  teste::escrever_zip_cru(pasta / "x.ravelin", {{"projeto.json", manifesto_minimo({})},
                                                {"geometria/0001.wkb", contorno},
                                                {"projeto.json", manifesto_minimo({{"nome", "Outro"}})}});
  // Which of the two manifests would be read is ambiguous, so the archive is refused as a whole,
  // and the reason is given in the program's own words.
  EXPECT_EQ(mensagem_de_recusa<ProjectFileError>([&] { ler(pasta / "x.ravelin"); }),
            corrompido + "há dois membros com o mesmo nome).");

  EXPECT_EQ(mensagem_de_recusa<ProjectFileError>([&] { ler(pasta / "nada.ravelin"); }),
            "Não foi possível ler 'nada.ravelin': " +
                std::make_error_code(std::errc::no_such_file_or_directory).message());
  // A folder can be opened as a path but not read as a file; it has to give the system's reason
  // and not be reported as a damaged project.
  EXPECT_EQ(mensagem_de_recusa<ProjectFileError>([&] { ler(pasta.caminho()); }),
            "Não foi possível ler '" + pasta.caminho().filename().string() +
                "': " + std::make_error_code(std::errc::is_a_directory).message());
}

// Numbers that no file this program writes can hold are refused as a damaged file naming the
// field: sizes and coordinates beyond the kernel's range, figures only a form sets beyond the
// form's range, values that are no finite number.
TEST(ArquivoDeProjeto, NumerosForaDoAlcanceRecusadosComoArquivoDanificado) {
  teste::PastaTemporaria pasta;
  const fs::path arquivo = pasta / "x.ravelin";
  const std::string corrompido = "'x.ravelin' não é um arquivo de projeto do Ravelin ou está corrompido (";
  // The tail shared by sizes and coordinates. Figures with a narrower range, such as the sheet
  // margin, quote their own bounds and are spelled out in their cases.
  const std::string alcance = ", fora do intervalo suportado, de -230584300921369.4 a 230584300921369.4 mm).";
  const Json chapa = Json::parse(R"([{"largura_mm": 3000, "altura_mm": 1500}])");
  // Puts the given members in the second of two positions, with a good one before it, so the
  // message must say "posição 2 do layout 1" and the reader cannot get by with naming the first.
  auto com_posicao = [&](const Json& posicao) {
    Json segunda = Json::object({{"peca", 0}});
    segunda.update(posicao);
    Json layout = Json::object({{"chapa", 0}});
    layout["posicoes"] = Json::array({Json::object({{"peca", 0}}), segunda});
    Json projeto = Json::object({{"chapas", chapa}});
    projeto["resultado"]["layouts"] = Json::array({layout});
    return projeto;
  };
  // An outline whose second point has y = NaN.
  std::string nan_em_y = wkb(rectangle(10, 5));
  const double nan = std::numeric_limits<double>::quiet_NaN();
  // The offset of the second point's y: 1 byte for the byte order, 4 for the type and 4 for the
  // ring count make 9; then 4 for the point count, 16 for the first point and 8 for the second's
  // x, which gives 37.
  std::memcpy(nan_em_y.data() + 9 + 4 + 16 + 8, &nan, sizeof nan);
  struct Caso {
    Json projeto;
    std::string causa;
    // A good outline by default, so a case need only give the damaged manifest. The last case does
    // the opposite and pairs a good manifest with the outline holding a NaN.
    std::string contorno = wkb(rectangle(10, 5));
  };
  // Numbers given as text are held to the same ranges as plain ones. The last cause has a full
  // stop inside the parenthesis because the outline's own message is a full sentence, quoted as it
  // is.
  const Caso casos[] = {
      {{{"chapas", Json::parse(R"([{"largura_mm": 1e308, "altura_mm": 1500}])")}}, "largura_mm da chapa 1 vale 1e+308" + alcance},
      {{{"chapas", Json::parse(R"([{"largura_mm": 100, "altura_mm": 50}, {"largura_mm": 100, "altura_mm": "-1e300"}])")}},
       "altura_mm da chapa 2 vale -1e+300" + alcance},
      {{{"chapas", Json::parse(R"([{"largura_mm": 100, "altura_mm": 50, "margem_mm": 1000.5}])")}},
       "margem_mm da chapa 1 vale 1000.5, fora da faixa de 0.0 a 1000.0 mm)."},
      {com_posicao({{"x_mm", 1e308}}), "x_mm da posição 2 do layout 1 vale 1e+308" + alcance},
      {com_posicao({{"y_mm", "-3e14"}}), "y_mm da posição 2 do layout 1 vale -300000000000000.0" + alcance},
      {com_posicao({{"abas_mm", {5, 1e200}}}), "abas_mm da posição 2 do layout 1 vale 1e+200" + alcance},
      {{{"config", {{"simplificacao_mm", 1e308}}}}, "simplificacao_mm da configuração vale 1e+308" + alcance},
      {{{"maquina", {{"kerf_padrao_mm", 51}}}}, "kerf_padrao_mm da máquina vale 51.0, fora da faixa de 0.0 a 50.0 mm)."},
      {{{"pecas", Json::parse(R"([{"nome": "Logo", "tipo": "gravacao", "profundidade_mm": 1e308}])")}},
       "profundidade_mm da peça 'Logo' vale 1e+308" + alcance},
      {{}, "a geometria 'geometria/0001.wkb' não é um contorno válido: Coordenada não finita no contorno.).", nan_em_y},
  };
  for (const Caso& c : casos) {
    teste::escrever_zip(arquivo, {{"projeto.json", manifesto_minimo(c.projeto)}, {"geometria/0001.wkb", c.contorno}});
    EXPECT_EQ(mensagem_de_recusa<ProjectFileError>([&] { ler(arquivo); }), corrompido + c.causa);
  }
}

// What this program writes at the ends of those ranges reads back: a sheet of 10 km, parts
// placed far out on it, every form's figure at its largest.
TEST(ArquivoDeProjeto, NosLimitesDasFaixasAbre) {
  teste::PastaTemporaria pasta;
  Project p;
  p.parts = {Part::retangular("Grande", 1e6, 5e5, {.tipo = PartType::GRAVACAO, .profundidade_mm = 1e4})};
  p.sheets = {Sheet::criar({.largura_mm = 1e7, .altura_mm = 1e7, .margem_mm = 1000, .recuo_borda_mm = 500})};
  p.machine = std::make_shared<Machine>(Machine{.nome = "Laser", .kerf_padrao_mm = 50, .area_util_x_mm = 1e7});
  // Several of these are the very limits quoted by the warnings and refusals of the other tests:
  // kerf 50, margin 1000, time 600, side 10000, 20 remnants. Both writer and reader must count the
  // limit itself as inside the range.
  p.config = NestingConfig({.kerf_mm = 50, .separacao_mm = 200, .distancia_borda_mm = 500, .margem_chapa_mm = 1000,
                            .tempo_limite_s = 600, .area_minima_sobra_mm2 = 1e8, .lado_minimo_sobra_mm = 1e4,
                            .maximo_sobras_por_chapa = 20, .razao_maxima_sobra = 100});
  // Placed at 9,000 of the sheet's 10,000 m, with an angle of many full turns. The second tab, at
  // 2.9e6, is just short of the outline's length of 2 x (1e6 + 5e5) = 3e6 mm.
  Placement longe(p.parts[0], 9e6, 9e6, 1e9);
  longe.abas_mm = std::vector<double>{0, 2.9e6};
  p.result = NestingResult{.layouts = {Layout{.sheet = p.sheets[0], .placements = {longe}, .numero = 1}}, .config = p.config};
  const Project lido = ler(gravar(p, pasta / "limites"));
  EXPECT_EQ(lido.sheets[0]->largura_mm, 1e7);
  EXPECT_EQ(lido.config.campos(), p.config.campos());
  EXPECT_EQ(lido.result->layouts[0].placements[0].x_mm, 9e6);
  EXPECT_EQ(lido.result->layouts[0].placements[0].abas_mm, longe.abas_mm);
}

// A figure outside a form's range (settings edited by hand, a caller of the services) is
// refused before anything is written: the file could not be opened again.
TEST(ArquivoDeProjeto, GravacaoRecusaOQueAAberturaRecusaria) {
  teste::PastaTemporaria pasta;
  const fs::path arquivo = pasta / "x.ravelin";
  struct Caso {
    std::function<void(Project&)> mudar;
    std::string causa;
  };
  // The writer is stricter than the reader for the configuration: a time below 1 s is brought to
  // the limit with a warning when a file is opened, but refused here, where the user can still
  // correct it. The field names and ranges are worded as in the reader's messages.
  const Caso casos[] = {
      {[](Project& p) { p.config = NestingConfig({.tempo_limite_s = 0.3}); },
       "tempo_limite_s da configuração vale 0.3, fora da faixa de 1.0 a 600.0 s"},
      {[](Project& p) { p.config = NestingConfig({.kerf_mm = 60}); },
       "kerf_mm da configuração vale 60.0, fora da faixa de 0.0 a 50.0 mm"},
      {[](Project& p) { p.sheets = {Sheet::criar({.largura_mm = 3000, .altura_mm = 1500, .margem_mm = 1200})}; },
       "margem_mm da chapa 1 vale 1200.0, fora da faixa de 0.0 a 1000.0 mm"},
      {[](Project& p) { p.machine = std::make_shared<Machine>(Machine{.nome = "Laser", .kerf_padrao_mm = 80}); },
       "kerf_padrao_mm da máquina vale 80.0, fora da faixa de 0.0 a 50.0 mm"},
  };
  for (const Caso& c : casos) {
    Project p;
    p.parts = {Part::retangular("Tampo", 600, 400)};
    c.mudar(p);
    EXPECT_EQ(mensagem_de_recusa<arquivo_projeto::ConteudoRecusado>([&] { gravar(p, arquivo); }),
              "Não foi possível gravar 'x.ravelin': " + c.causa + ".");
    EXPECT_FALSE(fs::exists(arquivo)) << c.causa;
  }
}

// Every figure the reader holds to a range: just past it the save is refused naming the
// field, and the file already there stays as it was; at it the file is written and reads back
// equal.
TEST(ArquivoDeProjeto, CadaFiguraComFaixaRecusadaAlemDoLimiteELidaIgualNele) {
  teste::PastaTemporaria pasta;
  const fs::path arquivo = pasta / "x.ravelin";
  for (const teste::FiguraComFaixa& f : teste::figuras_com_faixa()) {
    // A figure with no name in the file has no message to compare, so it is left out of this test.
    if (f.no_arquivo.empty()) continue;
    Project p = teste::job_com_faixas();
    // A good save comes first, so that the refusal has an existing file to leave untouched.
    gravar(p, arquivo);
    const std::string antes = bytes_de(arquivo);
    f.definir(p, f.alem);
    const std::string recusa = mensagem_de_recusa<arquivo_projeto::ConteudoRecusado>([&] { gravar(p, arquivo); });
    // The space after the field name ends it, so a longer name starting with the same letters does
    // not pass for it.
    EXPECT_TRUE(recusa.starts_with("Não foi possível gravar 'x.ravelin': " + f.no_arquivo + " ")) << recusa;
    EXPECT_EQ(bytes_de(arquivo), antes) << f.no_arquivo;
    // Setting the limit on the same project replaces the excessive value, which shows that this
    // figure alone caused the refusal.
    f.definir(p, f.limite);
    Project lido = ler(gravar(p, arquivo));
    EXPECT_EQ(f.lida(lido), f.limite) << f.no_arquivo;
  }
}

// A figure only the settings form sets, beyond the form's range (an older version wrote it, or
// a hand): the file opens with the nearest limit and a warning that names the field, its value
// and the value used. A length no form sets stays refused (above).
TEST(ArquivoDeProjeto, ConfiguracaoForaDaFaixaAbreNoLimiteComAviso) {
  teste::PastaTemporaria pasta;
  const fs::path arquivo = pasta / "x.ravelin";
  struct Caso {
    Json config;
    // Fields not named keep their defaults and the whole set is compared, so bringing one figure
    // into range must not disturb another.
    NestingConfigCampos esperado;
    std::vector<std::string> avisos;
  };
  // A case with several figures out of range expects one warning for each. Counts are quoted
  // without decimals or a unit, "21" and "20", while lengths and times have both.
  const Caso casos[] = {
      {{{"tempo_limite_s", 900}},
       {.tempo_limite_s = 600},
       {"tempo_limite_s da configuração vale 900.0, fora da faixa de 1.0 a 600.0 s; foi usado 600.0 s em seu "
        "lugar."}},
      {{{"tempo_limite_s", 0.5}},
       {.tempo_limite_s = 1},
       {"tempo_limite_s da configuração vale 0.5, fora da faixa de 1.0 a 600.0 s; foi usado 1.0 s em seu lugar."}},
      {{{"kerf_mm", 1e308}, {"lado_minimo_sobra_mm", 20000}, {"maximo_sobras_por_chapa", 21}},
       {.kerf_mm = 50, .lado_minimo_sobra_mm = 10000, .maximo_sobras_por_chapa = 20},
       {"kerf_mm da configuração vale 1e+308, fora da faixa de 0.0 a 50.0 mm; foi usado 50.0 mm em seu lugar.",
        "lado_minimo_sobra_mm da configuração vale 20000.0, fora da faixa de 0.0 a 10000.0 mm; foi usado 10000.0 mm "
        "em seu lugar.",
        "maximo_sobras_por_chapa da configuração vale 21, fora da faixa de 0 a 20; foi usado 20 em seu lugar."}},
      // Brought into the range before the record checks it: a negative kerf is no longer refused.
      {{{"kerf_mm", -1}},
       {.kerf_mm = 0},
       {"kerf_mm da configuração vale -1.0, fora da faixa de 0.0 a 50.0 mm; foi usado 0.0 mm em seu lugar."}},
  };
  for (const Caso& c : casos) {
    teste::escrever_zip(arquivo, {{"projeto.json", manifesto_minimo({{"config", c.config}})},
                                  {"geometria/0001.wkb", wkb(rectangle(10, 5))}});
    std::vector<std::string> avisos;
    const Project lido = ler(arquivo, {}, &avisos);
    EXPECT_EQ(lido.config.campos(), c.esperado) << c.config.dump();
    EXPECT_EQ(avisos, c.avisos);
    // The list of warnings is optional: without it the values must be brought into range in the
    // same way and reading must not fail.
    EXPECT_EQ(ler(arquivo).config.campos(), c.esperado) << "sem quem receba os avisos";
  }
}

// A part whose outline crosses itself more than the kernel repairs is refused with its name
// before the repair starts; a bow-tie is repaired as ever.
// An outline past the kernel's bounds (an earlier version wrote and opened such files) opens
// as stored, unrepaired, with a warning naming the part; it is refused only where it would be
// nested or cut. Saved again, it reopens the same.
TEST(ArquivoDeProjeto, ContornoAlemDosLimitesAbreComoGravado) {
  teste::PastaTemporaria pasta;
  const fs::path arquivo = pasta / "estrela.ravelin";
  std::vector<std::string> avisos;
  // raw_polygon sends the ring to the file as drawn, crossings included, so the checks and the
  // repair are left to the reader. The warnings are cleared at each call because the vector is
  // shared by all the openings of this test.
  auto abrir = [&](const Contour& anel) {
    teste::escrever_zip(arquivo, {{"projeto.json", manifesto_minimo({{"pecas", Json::parse(R"([{"nome": "Estrela"}])")}})},
                                  {"geometria/0001.wkb", wkb(raw_polygon(anel))}});
    avisos.clear();
    return ler(arquivo, {}, &avisos);
  };
  const std::string recusa =
      "O contorno da peça 'Estrela' se cruza mais de 20000 vezes, além do que o Ravelin consegue corrigir sem "
      "travar. Redesenhe a peça sem laços que se cruzam.";
  // Built from LIMITE_PASSOS so that the text follows the constant if it is tuned.
  const std::string custa =
      "O contorno da peça 'Estrela' pede mais de " + std::to_string(LIMITE_PASSOS) +
      " passos de cálculo para ser conferido e preparado, além do que o Ravelin consegue fazer sem travar. "
      "Simplifique o desenho da peça: menos pontos, sem arestas longas que se estendam umas sobre as outras.";
  // Points alternate between x = 0 and x = 100 on the line y = 0, so each edge lies on top of the
  // others and the ring has no area: the worst case for counting crossings with few points.
  auto zigue = [](std::size_t n) {  // back and forth along one line
    Contour z;
    for (std::size_t i = 0; i < n; ++i) z.push_back({i % 2 ? 100.0 : 0.0, 0.0});
    return z;
  };
  struct Caso {
    Contour anel;
    std::string motivo;
  };
  // No crossing in the comb, but GEOS would compare every pair of its edges to check it.
  for (const Caso& c : {Caso{estrela(2001), recusa}, Caso{zigue(2001), recusa}, Caso{zigue(4001), recusa},
                        Caso{pente_inclinado(20000), custa}}) {
    const Project p = abrir(c.anel);
    ASSERT_EQ(p.parts.size(), 1u) << c.anel.size();
    EXPECT_EQ(p.parts[0]->recusa(), c.motivo) << c.anel.size();
    // The same number of points as in the ring that was drawn shows that no repair touched the
    // outline.
    EXPECT_EQ(p.parts[0]->geometry().exterior().size(), raw_polygon(c.anel).exterior().size());
    EXPECT_EQ(avisos, std::vector<std::string>{"A peça 'Estrela' foi aberta como estava gravada, mas fica fora do "
                                               "plano e do corte: " + c.motivo});
  }
  Project p = abrir(estrela(2001));
  // Saving must accept a part that the plan refuses; otherwise a project holding such a part could
  // be opened but not kept.
  const fs::path de_novo = gravar(p, pasta / "de_novo.ravelin");
  avisos.clear();
  EXPECT_EQ(ler(de_novo, {}, &avisos).parts[0]->recusa(), recusa);
  EXPECT_EQ(avisos.size(), 1u);

  // The bow tie's repair keeps its larger lobe, and the warning says what the other took.
  const Project gravata = abrir({{0, 0}, {10, 10}, {10, 0}, {0, 6}});
  // The sides y = x and y = 6 - 0.6x cross at (3.75, 3.75). The right lobe has base 10 and height
  // 6.25, so 31.25 mm²; the left has base 6 and height 3.75, so 11.25 mm², the amount the warning
  // reports as lost.
  EXPECT_NEAR(gravata.parts[0]->area_mm2(), 31.25, 1e-9);
  EXPECT_FALSE(gravata.parts[0]->recusa());
  EXPECT_EQ(avisos, std::vector<std::string>{"O contorno da peça 'Estrela' se cruza: o Ravelin manteve só o seu maior "
                                             "pedaço (31.25 mm²) e perdeu 11.25 mm² do desenho. Corrija o contorno "
                                             "para que não se cruze."});
}

// A damaged file quotes what it could not read in a line, not whole.
TEST(ArquivoDeProjeto, MensagemCitaUmTrechoCurto) {
  teste::PastaTemporaria pasta;
  const fs::path arquivo = pasta / "x.ravelin";
  const std::string corrompido = "'x.ravelin' não é um arquivo de projeto do Ravelin ou está corrompido (";
  // A number this long is past the range of a double, so the parser's own message quotes it; that
  // quotation is what has to be shortened.
  const std::string digitos(1000000, '7');  // the fault was found with 20 million; a million shows it
  teste::escrever_zip(arquivo, {{"projeto.json", R"({"formato": 1, "projeto": {"observacoes": )" + digitos + "}}"}});
  const std::string numero = mensagem_de_recusa<ProjectFileError>([&] { ler(arquivo); });
  EXPECT_TRUE(numero.starts_with(corrompido + "projeto.json não é JSON válido: ")) << numero.substr(0, 300);
  EXPECT_NE(numero.find("'" + std::string(80, '7') + "…'"), std::string::npos) << numero.substr(0, 300);
  // Puts a bound on the whole message, so the digits cannot reappear in full after the shortened
  // quotation. The failure texts above are cut to 300 characters for the same reason.
  EXPECT_LT(numero.size(), 400u);
  const std::string texto(100000, 'x');
  teste::escrever_zip(arquivo, {{"projeto.json", manifesto_minimo({{"pecas", Json::parse(R"([{"tipo": ")" + texto + R"("}])")}})},
                                {"geometria/0001.wkb", wkb(rectangle(10, 5))}});
  EXPECT_EQ(mensagem_de_recusa<ProjectFileError>([&] { ler(arquivo); }),
            corrompido + "valor desconhecido '" + std::string(80, 'x') + "…' em 'tipo').");
  // The third way a long text reaches a message: the name of a part whose outline "g" is not in
  // the archive. It must be cut at 80 characters like an unknown value.
  teste::escrever_zip(arquivo, {{"projeto.json", manifesto_minimo({{"pecas", Json::parse(R"([{"nome": ")" + texto + R"(", "geometria": "g"}])")}})}});
  EXPECT_EQ(mensagem_de_recusa<ProjectFileError>([&] { ler(arquivo); }),
            "A geometria da peça '" + std::string(80, 'x') + "…' não está no arquivo — ele foi truncado ou remontado.");
}

// Counted as decompressed, not as the headers say (under a limit of 2 MiB, for speed).
TEST(ArquivoDeProjeto, RecusaOQueDescompactaDemais) {
  teste::PastaTemporaria pasta;
  const fs::path arquivo = pasta / "bomba.ravelin";
  const std::string corrompido = "'bomba.ravelin' não é um arquivo de projeto do Ravelin ou está corrompido (";
  const std::uint64_t limite = 2u << 20;
  // megas is the size the member really unpacks to and declarado the size its header claims.
  // Keeping them apart lets a case lie about the size.
  auto ler_bomba = [&](unsigned megas, std::uint32_t declarado) {
    teste::escrever_zip_com_bomba(arquivo, {{"projeto.json", manifesto_minimo({})}}, "geometria/0001.wkb", megas,
                                  declarado);
    return mensagem_de_recusa<ProjectFileError>([&] { ler(arquivo, {.descompactado = limite}); });
  };
  EXPECT_EQ(ler_bomba(3, 3u << 20), corrompido + "o conteúdo descompactado passa de 2 MiB).");
  // The header claims 100 bytes and the content is 3 MiB. A reader that trusted the header would
  // let it through, so the refusal must come from counting the bytes as they are unpacked.
  EXPECT_EQ(ler_bomba(3, 100), corrompido + "o conteúdo descompactado passa de 2 MiB).");
  // Under the limit the member is read, and found to be no outline.
  const std::string abaixo = ler_bomba(1, 1u << 20);
  EXPECT_TRUE(abaixo.starts_with(corrompido + "a geometria 'geometria/0001.wkb'")) << abaixo;
}

// A sheet with no stock is saved and reopened with none: the run must not plan on it.
TEST(ArquivoDeProjeto, ChapaSemEstoqueReabreSemEstoque) {
  teste::PastaTemporaria pasta;
  Project p;
  p.nome = "Sem estoque";
  p.parts = {Part::retangular("Tampa", 100, 50)};
  // Zero is a stored value here and must not be taken for an absent quantity, which is read as 1.
  // The second sheet, with 3, shows that quantities stay with their own sheets.
  p.sheets = {Sheet::criar({.largura_mm = 2000, .altura_mm = 1000, .quantidade = 0}),
              Sheet::criar({.largura_mm = 1000, .altura_mm = 500, .quantidade = 3})};
  const Project lido = ler(gravar(p, pasta / "sem_estoque.ravelin"));
  ASSERT_EQ(lido.sheets.size(), 2u);
  EXPECT_EQ(lido.sheets[0]->quantidade, 0);
  EXPECT_EQ(lido.sheets[1]->quantidade, 3);
}

TEST(ArquivoDeProjeto, LeituraTolerante) {
  teste::PastaTemporaria pasta;
  const std::string contorno = wkb(rectangle(10, 5));
  const fs::path arquivo = pasta / "tolerante.ravelin";
  // Rewrites the same file at each call and asks for no warnings: what matters in this test is the
  // value that takes the place of a bad or absent one.
  auto abrir = [&](const Json& projeto) {
    teste::escrever_zip(arquivo, {{"projeto.json", manifesto_minimo(projeto)}, {"geometria/0001.wkb", contorno}});
    return ler(arquivo);
  };
  const Json duas_chapas = Json::parse(R"([{"largura_mm": 100, "altura_mm": 50}, {"largura_mm": "12,5", "altura_mm": 50, "quantidade": 0}])");

  // No sheet list, or one with nothing usable: every sheet, in order.
  for (const Json& lista : {Json(), Json::parse("[5]"), Json("0")}) {
    // A null entry stands for leaving the member out altogether. The other two are an index past
    // the end and a text in place of the list, and all three must lead to the same two sheets.
    Json projeto = {{"chapas", duas_chapas}};
    if (!lista.is_null()) projeto["chapas_do_projeto"] = lista;
    Project p = abrir(projeto);
    ASSERT_EQ(p.sheets.size(), 2u) << lista;
    EXPECT_EQ(p.sheets[1]->largura_mm, 12.5);  // decimal comma
    EXPECT_EQ(p.sheets[1]->quantidade, 0);     // a stored 0: none in stock
    EXPECT_EQ(p.sheets[0]->quantidade, 1);     // no quantity: one
    EXPECT_EQ(p.sheets[0]->espessura_mm, 1.0);
  }
  // 1 and 1.0 name the same sheet, which enters the list once, and 7 names none: one sheet is
  // left. Since one entry is usable, the list is not rebuilt from all the sheets.
  EXPECT_EQ(abrir({{"chapas", duas_chapas}, {"chapas_do_projeto", Json::parse("[1, 1.0, 7]")}}).sheets.size(), 1u);

  // Layouts and positions that name nothing are dropped; numbers fall back.
  Project p = abrir({{"chapas", duas_chapas},
                     {"resultado", Json::parse(R"({"layouts": [
                        {"chapa": 9, "posicoes": [{"peca": 0}]},
                        {"chapa": 1, "posicoes": [{"peca": 4}, {"peca": 0, "x_mm": "7,5", "abas_mm": []}]},
                        {"chapa": 0, "numero": 0, "gerado_em": "ontem",
                         "posicoes": [{"peca": 0, "abas_mm": [1, "2,5", "x", null]}]}],
                        "nao_posicionadas": [{"peca": 3}, {"peca": 0}], "avisos": ["a", 2]})")}});
  ASSERT_TRUE(p.result);
  const auto& r = *p.result;
  // The first of the three layouts names sheet 9, which does not exist, and is dropped with its
  // position.
  ASSERT_EQ(r.layouts.size(), 2u);
  EXPECT_EQ(r.layouts[0].sheet, p.sheets[1]);
  // These two were second and third in the file; one has no number and the other a 0. Both are
  // numbered by their place among the layouts that were kept, giving 1 and 2 with no gap left by
  // the dropped one.
  EXPECT_EQ(r.layouts[0].numero, 1);
  EXPECT_EQ(r.layouts[1].numero, 2);
  // Part 4 does not exist, so the first position is dropped and the second, with "7,5" read as
  // 7.5, becomes position 0.
  ASSERT_EQ(r.layouts[0].placements.size(), 1u);
  EXPECT_EQ(r.layouts[0].placements[0].x_mm, 7.5);
  // An empty list of tabs reads as no tabs given, the same as an absent member.
  EXPECT_EQ(r.layouts[0].placements[0].abas_mm, std::nullopt);
  // From [1, "2,5", "x", null] the number and the text with a decimal comma are kept, and the
  // other two are dropped without taking the whole list with them.
  EXPECT_EQ(r.layouts[1].placements[0].abas_mm, (std::vector<double>{1, 2.5}));
  ASSERT_EQ(r.nao_posicionadas.size(), 1u);
  // With no quantity stored the unplaced count is 0, unlike a sheet's, which falls back to 1.
  EXPECT_EQ(r.nao_posicionadas[0].quantidade, 0);
  EXPECT_EQ(r.avisos, (std::vector<std::string>{"a", "2"}));
  EXPECT_EQ(r.estrategia, "");

  // Defaults of every record.
  p = abrir({{"nome", ""},
             {"pecas", Json::parse(R"([{"incluida": null, "quantidade": "2,7"}])")},
             {"materiais", Json::parse(R"([{"densidade_kg_m3": 0, "custo_por_m2": true}, {"custo_por_m2": "abc"}])")},
             {"chapas", Json::parse(R"([{"largura_mm": 100, "altura_mm": 50, "material": 1, "eh_sobra": 1}])")},
             {"maquina", Json::object()},
             {"config", Json::parse(R"({"kerf_mm": 0.4, "nao_existe": 1})")}});
  // An empty name gives way to the file's name without its extension.
  EXPECT_EQ(p.nome, "tolerante");
  EXPECT_EQ(p.parts[0]->nome, "Peça 1");
  EXPECT_FALSE(p.parts[0]->incluida);  // present, so read as a truth value
  // The comma is read as a decimal point and the fraction is then cut, not rounded: "2,7" gives 2.
  EXPECT_EQ(p.parts[0]->quantidade, 2);
  EXPECT_EQ(p.parts[0]->rotacao_permitida, RotationPolicy::QUARTER);
  // Material 1 is the second record, which has no name and a cost that is no number: the name
  // falls back to "Material" and the cost to none.
  EXPECT_EQ(p.sheets[0]->material->nome, "Material");
  EXPECT_EQ(p.sheets[0]->material->custo_por_m2, std::nullopt);
  EXPECT_TRUE(p.sheets[0]->eh_sobra);
  // The member "nao_existe" beside the kerf is ignored, so an unknown name in the configuration
  // does not prevent the file from opening.
  EXPECT_EQ(p.config.kerf_mm, 0.4);
  EXPECT_EQ(p.config.tempo_limite_s, 30.0);
  ASSERT_TRUE(p.machine);
  // An empty object is still a machine, not the absence of one. Its figures are set to 0 here
  // because that is what the reader gives to those not stored.
  Machine padrao{.nome = "Máquina", .kerf_padrao_mm = 0, .velocidade_corte_mm_min = 0,
                 .velocidade_deslocamento_mm_min = 0, .potencia_padrao = 0};
  EXPECT_EQ(*p.machine, padrao);
  EXPECT_FALSE(p.result);
  // Left out, the flag means included; the null read above as false is a member that is present.
  // The two must not be treated alike.
  EXPECT_TRUE(abrir({}).parts[0]->incluida);

  Project m = abrir({{"materiais", Json::parse(R"([{"densidade_kg_m3": 0}])")},
                     {"chapas", Json::parse(R"([{"largura_mm": 1, "altura_mm": 1, "material": 0}])")}});
  // A stored density of 0 comes back as 0 and is not replaced by a default.
  EXPECT_EQ(m.sheets[0]->material->densidade_kg_m3, 0.0);
}

}  // namespace
}  // namespace ravelin
