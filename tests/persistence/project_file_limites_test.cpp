// The bounds of the project file: nesting, counts, sizes and outlines, refused alike by the
// writer and by the reader before any record is built.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>

#include "../core/recusa.h"
#include "../security/pasta_temporaria.h"
#include "arquivos_zip.h"
#include "core/concatenar.h"
#include "core/project.h"
#include "persistence/project_file.h"

namespace ravelin {
namespace {

namespace fs = std::filesystem;
using arquivo_projeto::ConteudoRecusado;
using arquivo_projeto::gravar;
using arquivo_projeto::ler;
using arquivo_projeto::LimitesDoArquivo;
using Json = nlohmann::ordered_json;

std::string wkb(const Polygon& p) {
  auto b = to_wkb(p);
  return {b.begin(), b.end()};
}

const std::string corrompido = "'x.ravelin' não é um arquivo de projeto do Ravelin ou está corrompido (";

std::string alem(const std::string& o_que, std::size_t limite) {
  return "'x.ravelin' passa de um limite do Ravelin: " + std::to_string(limite + 1) + " " + o_que +
         concatenar(" (o limite é ", std::to_string(limite), ").");
}

// A file of this manifest and one rectangle as "geometria/0001.wkb".
void escrever(const fs::path& arquivo, const std::string& manifesto) {
  teste::escrever_zip(arquivo, {{"projeto.json", manifesto}, {"geometria/0001.wkb", wkb(rectangle(10, 5))}});
}

// What opening it raises, any error of the family: "" when it opens.
std::string ao_abrir(const fs::path& arquivo, const LimitesDoArquivo& limites = {}) {
  return mensagem_de_recusa<RavelinError>([&] { ler(arquivo, limites); });
}

// The 663-byte file of the report nested its notes 100 000 deep; the parse held, the code
// after it overflowed the stack. The depth of the whole manifest counts, wherever the lists sit.
TEST(LimitesDoArquivoDeProjeto, AninhamentoAlemDoLimiteRecusadoSemEstourarAPilha) {
  teste::PastaTemporaria pasta;
  const fs::path arquivo = pasta / "x.ravelin";
  struct Lugar {
    const char* nome;
    const char* antes;  // the manifest up to the nested value
    const char* depois;
    int nivel;  // the nesting of the objects and lists around the value
  };
  const Lugar lugares[] = {
      {"notes", R"({"formato": 1, "projeto": {"observacoes": )", "}}", 2},
      {"machine parameter", R"({"formato": 1, "projeto": {"maquina": {"parametros": {"p": )", "}}}}", 4},
      {"warning", R"({"formato": 1, "projeto": {"resultado": {"avisos": [)", "]}}}", 4},
      {"configuration", R"({"formato": 1, "projeto": {"config": {"kerf_mm": )", "}}}", 3},
      {"unknown member", R"({"formato": 1, "x": )", "}", 1},
  };
  const std::string passou = corrompido + "projeto.json passa de 32 níveis de listas e objetos).";
  for (const auto& l : lugares) {
    auto com_listas = [&](int listas) {
      return std::string(l.antes) + std::string(static_cast<std::size_t>(listas), '[') +
             std::string(static_cast<std::size_t>(listas), ']') + l.depois;
    };
    const int no_limite = arquivo_projeto::PROFUNDIDADE_MAXIMA - l.nivel;
    escrever(arquivo, com_listas(no_limite));
    // At the limit the file opens, or is refused for what the value is, never for its depth.
    EXPECT_EQ(ao_abrir(arquivo).find("níveis"), std::string::npos) << l.nome;
    escrever(arquivo, com_listas(no_limite + 1));
    EXPECT_EQ(ao_abrir(arquivo), passou) << l.nome;
    escrever(arquivo, com_listas(100000));
    EXPECT_EQ(ao_abrir(arquivo), passou) << l.nome;
  }
  // Unbalanced, the parser would refuse it anyway: the depth is refused first.
  escrever(arquivo, R"({"formato": 1, "x": )" + std::string(100000, '['));
  EXPECT_EQ(ao_abrir(arquivo), passou);
}

// The writer never writes what the reader would refuse: a parameter list nested too deep.
TEST(LimitesDoArquivoDeProjeto, GravadorRecusaParametroAninhadoDemais) {
  teste::PastaTemporaria pasta;
  Project p;
  p.nome = "Fundo";
  p.parts = {Part::retangular("P", 10, 5)};
  auto com_parametro = [&](int listas) {
    const std::string lista = std::string(static_cast<std::size_t>(listas), '[') + std::string(static_cast<std::size_t>(listas), ']');
    p.machine = std::make_shared<Machine>(Machine{.nome = "Laser", .parametros = {{"lista", JsonBruto{lista}}}});
  };
  // The list itself opens at level 5 (manifest, project, machine, parameters, value).
  com_parametro(arquivo_projeto::PROFUNDIDADE_MAXIMA - 4);
  const fs::path escrito = gravar(p, pasta / "x");
  EXPECT_EQ(ler(escrito).machine->parametros, p.machine->parametros);
  fs::remove(escrito);
  com_parametro(arquivo_projeto::PROFUNDIDADE_MAXIMA - 3);
  EXPECT_EQ(mensagem_de_recusa<ConteudoRecusado>([&] { gravar(p, pasta / "x"); }),
            "Não foi possível gravar 'x.ravelin': um parâmetro da máquina passa de 32 níveis de listas e objetos.");
  EXPECT_FALSE(fs::exists(escrito));
}

Project base() {
  Project p;
  p.nome = "Limites";
  p.parts = {Part::retangular("A", 100, 50, {.quantidade = 1})};
  p.sheets = {Sheet::criar({.largura_mm = 3000, .altura_mm = 1500})};
  return p;
}

NestingResult resultado(const Project& p, std::vector<Layout> layouts = {}) {
  NestingResult r;
  r.layouts = std::move(layouts);
  r.config = p.config;
  return r;
}

std::vector<Placement> posicoes(const PartPtr& peca, std::size_t n) {
  std::vector<Placement> v;
  for (std::size_t i = 0; i < n; ++i) v.emplace_back(peca, 0.0, 0.0, 0.0, static_cast<int>(i));
  return v;
}

// A closed ring of `pontos` points (one more vertex than sides, the first repeated).
Polygon poligono(std::size_t pontos) {
  Contour c;
  for (std::size_t i = 0; i + 1 < pontos; ++i) {
    const double a = 2 * M_PI * static_cast<double>(i) / static_cast<double>(pontos - 1);
    c.push_back({50 + 50 * std::cos(a), 50 + 50 * std::sin(a)});
  }
  return make_polygon(c);
}

// Values of the manifest a project is written with, every member and item counted.
std::size_t valores_de(const Json& j) {
  std::size_t n = 1;
  if (j.is_structured())
    for (const auto& v : j) n += valores_de(v);
  return n;
}

struct Limite {
  const char* nome;
  std::size_t LimitesDoArquivo::*campo;
  std::size_t limite;
  std::function<Project(std::size_t n)> projeto;  // a project with `n` of the counted things
  std::string o_que;
};

// For each count: a project at the limit is saved and opened; one past it is refused by the
// save, which leaves the earlier file as it was, and, written under the default limits, is
// refused by the reader with the very same message.
TEST(LimitesDoArquivoDeProjeto, UmAlemDeCadaLimiteRecusadoAoGravarEAoAbrir) {
  teste::PastaTemporaria pasta;
  const fs::path arquivo = pasta / "x.ravelin";
  const auto com_avisos = [](std::size_t n) {
    Project p = base();
    p.result = resultado(p);
    for (std::size_t i = 0; i < n; ++i) p.result->avisos.push_back("aviso");
    return p;
  };
  const auto com_parametros = [](std::size_t n) {
    Project p = base();
    Machine m{.nome = "Laser"};
    for (std::size_t i = 0; i < n; ++i) m.parametros.definir(concatenar("p", std::to_string(i)), 1.0);
    p.machine = std::make_shared<Machine>(m);
    return p;
  };
  // The values of a project with no warning, each warning adding one.
  gravar(com_avisos(0), arquivo);
  const std::size_t sem_avisos = valores_de(Json::parse(teste::ler_zip(arquivo)[0].dados));

  const Limite casos[] = {
      {"parts", &LimitesDoArquivo::pecas, 3,
       [](std::size_t n) {
         Project p = base();
         for (std::size_t i = 1; i < n; ++i) p.parts.push_back(Part::retangular(concatenar("P", std::to_string(i)), 10, 5));
         return p;
       },
       "peças"},
      {"materials", &LimitesDoArquivo::materiais, 3,
       [](std::size_t n) {
         Project p = base();
         p.sheets.clear();
         for (std::size_t i = 0; i < n; ++i)
           p.sheets.push_back(Sheet::criar({.largura_mm = 100, .altura_mm = 100,
                                            .material = std::make_shared<Material>(Material{.nome = "M"})}));
         return p;
       },
       "materiais"},
      {"sheets", &LimitesDoArquivo::chapas, 3,
       [](std::size_t n) {
         Project p = base();
         while (p.sheets.size() < n) p.sheets.push_back(Sheet::criar({.largura_mm = 100, .altura_mm = 100}));
         return p;
       },
       "chapas"},
      {"one sheet listed many times", &LimitesDoArquivo::chapas, 3,
       [](std::size_t n) {
         Project p = base();
         p.sheets.assign(n, p.sheets.front());
         return p;
       },
       "chapas na lista do projeto"},
      {"machine parameters", &LimitesDoArquivo::parametros, 3, com_parametros, "parâmetros da máquina"},
      {"layouts", &LimitesDoArquivo::layouts, 3,
       [](std::size_t n) {
         Project p = base();
         p.result = resultado(p, std::vector<Layout>(n, Layout{.sheet = p.sheets.front()}));
         return p;
       },
       "layouts"},
      {"positions in a layout", &LimitesDoArquivo::posicoes_por_layout, 3,
       [](std::size_t n) {
         Project p = base();
         p.result = resultado(p, {Layout{.sheet = p.sheets.front(), .placements = posicoes(p.parts.front(), 1)},
                                  Layout{.sheet = p.sheets.front(), .placements = posicoes(p.parts.front(), n)}});
         return p;
       },
       "posições no layout 2"},
      {"positions in every layout", &LimitesDoArquivo::posicoes, 5,
       [](std::size_t n) {
         Project p = base();
         p.result = resultado(p, {Layout{.sheet = p.sheets.front(), .placements = posicoes(p.parts.front(), 3)},
                                  Layout{.sheet = p.sheets.front(), .placements = posicoes(p.parts.front(), n - 3)}});
         return p;
       },
       "posições nos layouts"},
      {"tabs of a position", &LimitesDoArquivo::abas_por_posicao, 3,
       [](std::size_t n) {
         Project p = base();
         auto v = posicoes(p.parts.front(), 2);
         v[1].abas_mm = std::vector<double>(n, 12.5);
         p.result = resultado(p, {Layout{.sheet = p.sheets.front(), .placements = v}});
         return p;
       },
       "abas na posição 2 do layout 1"},
      {"unplaced parts", &LimitesDoArquivo::nao_posicionadas, 3,
       [](std::size_t n) {
         Project p = base();
         p.result = resultado(p);
         p.result->nao_posicionadas.assign(n, UnplacedPart{.part = p.parts.front(), .quantidade = 1});
         return p;
       },
       "peças não posicionadas"},
      {"warnings", &LimitesDoArquivo::avisos, 3, com_avisos, "avisos"},
      {"points of an outline", &LimitesDoArquivo::pontos_por_contorno, 6,
       [](std::size_t n) {
         Project p = base();  // the rectangle's 5 points pass
         p.parts.push_back(Part::criar({.nome = "Disco", .geometry = poligono(n), .quantidade = 1}));
         return p;
       },
       "pontos no contorno da peça 'Disco'"},
      {"points of every outline", &LimitesDoArquivo::pontos, 15,
       [](std::size_t n) {
         Project p = base();
         p.parts.push_back(Part::criar({.nome = "Disco", .geometry = poligono(n - 5), .quantidade = 1}));
         return p;
       },
       "pontos nos contornos das peças"},
      // The configuration has 20 members; the parameters' object is the one that grows.
      {"members of an object", &LimitesDoArquivo::membros_por_objeto, 20, com_parametros,
       "membros num objeto do projeto.json"},
      {"values", &LimitesDoArquivo::valores, sem_avisos + 3,
       [&](std::size_t n) { return com_avisos(n - sem_avisos); }, "valores no projeto.json"},
      {"bytes of a text", &LimitesDoArquivo::bytes_por_texto, 100,
       [](std::size_t n) {
         Project p = base();
         p.observacoes.assign(n, 'a');
         return p;
       },
       "bytes num texto do projeto.json"},
  };
  for (const auto& c : casos) {
    LimitesDoArquivo limites;
    limites.*c.campo = c.limite;
    fs::remove(arquivo);
    const Project no_limite = c.projeto(c.limite);
    ASSERT_EQ(gravar(no_limite, arquivo, limites), arquivo) << c.nome;
    EXPECT_EQ(ao_abrir(arquivo, limites), "") << c.nome;
    const std::string antes = teste::ler_zip(arquivo)[0].dados;

    const Project alem_dele = c.projeto(c.limite + 1);
    EXPECT_EQ(mensagem_de_recusa<ConteudoRecusado>([&] { gravar(alem_dele, arquivo, limites); }),
              alem(c.o_que, c.limite))
        << c.nome;
    EXPECT_EQ(teste::ler_zip(arquivo)[0].dados, antes) << c.nome;
    gravar(alem_dele, arquivo);
    EXPECT_EQ(ao_abrir(arquivo, limites), alem(c.o_que, c.limite)) << c.nome;
  }
}

// The bytes of the manifest are counted as it is unpacked.
TEST(LimitesDoArquivoDeProjeto, ManifestoGrandeDemais) {
  teste::PastaTemporaria pasta;
  const fs::path arquivo = pasta / "x.ravelin";
  LimitesDoArquivo limites;
  limites.bytes_manifesto = 1u << 20;
  Project p = base();
  p.observacoes.assign(limites.bytes_manifesto - 2000, 'a');
  gravar(p, arquivo, limites);
  EXPECT_EQ(ao_abrir(arquivo, limites), "");
  p.observacoes.append(2000, 'a');
  const std::string mensagem = "'x.ravelin' passa de um limite do Ravelin: o projeto.json passa de 1 MiB.";
  EXPECT_EQ(mensagem_de_recusa<ConteudoRecusado>([&] { gravar(p, arquivo, limites); }), mensagem);
  gravar(p, arquivo);
  EXPECT_EQ(ao_abrir(arquivo, limites), mensagem);
}

// The limits in force by default: a small file that declares more layouts than allowed is
// refused, and so is the save of such a project.
TEST(LimitesDoArquivoDeProjeto, LimitesPadraoEmVigor) {
  teste::PastaTemporaria pasta;
  const fs::path arquivo = pasta / "x.ravelin";
  const LimitesDoArquivo padrao;
  Json layouts = Json::array();
  for (std::size_t i = 0; i <= padrao.layouts; ++i) layouts.push_back({{"chapa", 0}});
  escrever(arquivo, Json{{"formato", 1}, {"projeto", {{"resultado", {{"layouts", layouts}}}}}}.dump());
  EXPECT_EQ(ao_abrir(arquivo), alem("layouts", padrao.layouts));

  Project p = base();
  p.result = resultado(p, std::vector<Layout>(padrao.layouts + 1, Layout{.sheet = p.sheets.front()}));
  EXPECT_EQ(mensagem_de_recusa<ConteudoRecusado>([&] { gravar(p, pasta / "y"); }),
            "'y.ravelin' passa de um limite do Ravelin: 10001 layouts (o limite é 10000).");
  EXPECT_FALSE(fs::exists(pasta / "y.ravelin"));
}

// An outline's structure is checked against its bytes before the geometry library builds it:
// counts that lie, nested collections and long members are refused, either byte order read.
TEST(LimitesDoArquivoDeProjeto, ContornoConferidoAntesDeMontar) {
  teste::PastaTemporaria pasta;
  const fs::path arquivo = pasta / "x.ravelin";
  const std::string manifesto = R"({"formato": 1, "projeto": {"pecas": [{"nome": "P"}]}})";
  auto u32 = [](std::uint32_t v, bool pequeno = true) {
    std::string s(4, '\0');
    for (int i = 0; i < 4; ++i) s[pequeno ? i : 3 - i] = static_cast<char>(v >> (8 * i));
    return s;
  };
  const std::string retangulo = wkb(rectangle(10, 5));
  std::string grande = retangulo;  // the same polygon, big-endian
  grande[0] = 0;
  for (std::size_t i = 1; i + 4 <= 9; i += 4) std::reverse(grande.begin() + i, grande.begin() + i + 4);
  for (std::size_t i = 13; i + 8 <= grande.size(); i += 8) std::reverse(grande.begin() + i, grande.begin() + i + 8);
  std::reverse(grande.begin() + 9, grande.begin() + 13);
  std::string colecao;  // collections inside collections, 100 000 deep in 900 kB
  for (int i = 0; i < 100000; ++i) colecao += concatenar("\x01", u32(7), u32(1));
  const std::string invalido = corrompido + "a geometria 'geometria/0001.wkb' não é um contorno válido: ";
  struct Caso {
    const char* nome;
    std::string bytes;
    std::string mensagem;  // "" opens
  };
  const Caso casos[] = {
      {"little-endian polygon", retangulo, ""},
      {"big-endian polygon", grande, ""},
      {"multipolygon of one", "\x01" + u32(6) + u32(1) + retangulo, ""},
      {"rings that are not there", "\x01" + u32(3) + u32(0xffffffff), invalido + "WKB truncado)."},
      {"points that are not there", "\x01" + u32(3) + u32(1) + u32(0x10000000), invalido + "WKB truncado)."},
      {"ring of three points", "\x01" + u32(3) + u32(1) + u32(3) + std::string(48, '\0'),
       invalido + "anel com menos de 4 pontos)."},
      {"empty polygon in a multipolygon", "\x01" + u32(6) + u32(1) + "\x01" + u32(3) + u32(0),
       invalido + "polígono vazio)."},
      {"nested collections", colecao, invalido + "tipo de geometria 7 não é um polígono)."},
      {"bytes after the polygon", retangulo + "x", invalido + "há bytes depois da geometria)."},
      {"unknown byte order", "\x02" + retangulo.substr(1), invalido + "ordem de bytes desconhecida)."},
  };
  for (const auto& c : casos) {
    teste::escrever_zip(arquivo, {{"projeto.json", manifesto}, {"geometria/0001.wkb", c.bytes}});
    EXPECT_EQ(ao_abrir(arquivo), c.mensagem) << c.nome;
  }
  // A member longer than the most points allowed could take is refused as it is unpacked.
  LimitesDoArquivo limites;
  limites.pontos_por_contorno = 100;
  teste::escrever_zip(arquivo, {{"projeto.json", manifesto}, {"geometria/0001.wkb", retangulo + std::string(2100, '\0')}});
  EXPECT_EQ(ao_abrir(arquivo, limites),
            "'x.ravelin' passa de um limite do Ravelin: mais de 100 pontos no contorno da peça 'P' (o limite é 100).");
}

}  // namespace
}  // namespace ravelin
