/*
 * Collects layers, blocks and entities in memory and writes them out as the text of one DXF file.
 * EspacoDXF only records what is drawn; DesenhoDXF::texto then writes tables, blocks, model-space
 * entities and objects through a single Escrita, which also numbers the handles. The tables go
 * first because the handles of their block records own the entities that follow. The header is
 * composed last, when the extents and the next free handle are known, and is put in front of the
 * rest.
 */
#include "exporters/dxf_escritor.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <limits>

#include "core/exceptions.h"
#include "core/numeros.h"
#include "exporters/texto_seguro.h"

namespace ravelin {

std::string texto_literal_dxf(std::string_view texto) {
  const std::string t = texto_de_desenho(texto);
  std::string out;
  for (std::size_t i = 0; i < t.size(); ++i) {
    const char c = t[i];
    // "%%" opens a control code ("%%d" is a degree sign); "%%%" is one literal percent.
    if (c == '%' && ((i + 1 < t.size() && t[i + 1] == '%') || (i > 0 && t[i - 1] == '%'))) {
      // Neighbours are looked up in the input, so every percent of a run is tripled: "%%d" becomes
      // "%%%%%%d" and reads as typed, while the lone one in "50%" stays as it is.
      out += "%%%";
      continue;
    }
    // "\U+XXXX" and "\M+..." are read as escapes; a backslash that starts one is written as one.
    if (c == '\\' && i + 2 < t.size() && (t[i + 1] == 'U' || t[i + 1] == 'u' || t[i + 1] == 'M' || t[i + 1] == 'm') &&
        t[i + 2] == '+') {
      // This is the backslash's own escape, so a typed "\U+0041" is written "\U+005CU+0041" and
      // shows as typed instead of turning into "A".
      out += "\\U+005C";
      continue;
    }
    out += c;
  }
  return out;
}

void EspacoDXF::polilinha_fechada(const Contour& pontos, const std::string& camada, const std::string& tipo_de_linha) {
  entidades_.push_back({Tipo::POLILINHA, camada, tipo_de_linha, "", pontos, 0, 0});
}

void EspacoDXF::texto(Point ponto, double altura, std::string_view texto, const std::string& camada) {
  // The text is escaped here, once, and written later as stored; escaping it again would multiply
  // its percent signs.
  entidades_.push_back({Tipo::TEXTO, camada, "", texto_literal_dxf(texto), {ponto}, altura, 0});
}

void EspacoDXF::linha(Point de, Point ate, const std::string& camada) {
  entidades_.push_back({Tipo::LINHA, camada, "", "", {de, ate}, 0, 0});
}

void EspacoDXF::insert(const std::string& bloco, Point ponto, double rotacao_graus, const std::string& camada) {
  // The block's name travels in the text field, which the writer puts out as the INSERT's block
  // name. It is not cleaned here, so it must equal the name the block was stored under.
  entidades_.push_back({Tipo::INSERT, camada, "", bloco, {ponto}, 0, rotacao_graus});
}

void DesenhoDXF::camadas(std::span<const CamadaDXF> lista) {
  for (const auto& c : lista) camada(c.nome, c.cor, c.descricao);
}

std::string DesenhoDXF::texto_ou_falha(std::string_view formato) const {
  try {
    return texto();
  } catch (const std::exception& e) {
    // Whatever standard exception the writing raises reaches the caller as an ExportError that
    // names the format.
    throw ExportError("Falha ao gerar o " + std::string(formato) + ": " + e.what());
  }
}

void DesenhoDXF::camada(const std::string& nome, int cor, const std::string& descricao) {
  // Cleaned on entry because the tables write both texts as stored. Entities carry their layer
  // name uncleaned, so a layer needs a name that cleaning leaves unchanged.
  camadas_.push_back({texto_de_desenho(nome), texto_de_desenho(descricao), cor});
}

EspacoDXF& DesenhoDXF::bloco(const std::string& nome) {
  blocos_.push_back({texto_de_desenho(nome), {}});
  // The caller draws into the stored block itself through this reference; nothing has to be handed
  // back afterwards.
  return blocos_.back().espaco;
}

namespace {

struct TipoDeLinha {
  const char* nome;
  const char* descricao;
  std::vector<double> traco;  // dash, gap (negative), ...: millimetres
};

const std::array<TipoDeLinha, 5>& tipos_de_linha() {
  static const std::array<TipoDeLinha, 5> t{{
      {"Continuous", "Solid line", {}},
      {"CENTER", "Center ____ _ ____ _ ____ _ ____", {31.75, -6.35, 6.35, -6.35}},
      {"DASHED", "Dashed __ __ __ __ __ __ __ __", {12.7, -6.35}},
      {"DOT", "Dot . . . . . . . . . . . . . .", {0.0, -6.35}},
      {"HIDDEN", "Hidden __ __ __ __ __ __ __ __", {6.35, -3.175}},
  }};
  return t;
}

// Handles are upper-case hexadecimal.
std::string hexa(unsigned v) {
  char b[16];
  // Sixteen characters are ample for the eight digits of a 32-bit value. to_chars gives lower-case
  // letters, which the loop below raises.
  auto r = std::to_chars(b, b + sizeof b, v, 16);
  std::string t(b, r.ptr);
  for (char& c : t)
    if (c >= 'a' && c <= 'f') c = static_cast<char>(c - 'a' + 'A');
  return t;
}

// The group-code text and the handle counter of one file.
class Escrita {
 public:
  std::string handle() { return hexa(proximo_++); }
  // The number the next handle would get, read without using it up.
  std::string semente() const { return hexa(proximo_); }

  // Writes one pair of lines, the code padded to three characters (0 becomes two spaces and "0")
  // and then the value. A value must hold no line break: a reader takes lines in pairs, and one
  // extra line would shift everything after it.
  void g(int codigo, std::string_view valor) {
    std::string c = std::to_string(codigo);
    if (c.size() < 3) out_.append(3 - c.size(), ' ');
    out_ += c;
    out_ += '\n';
    out_ += valor;
    out_ += '\n';
  }
  void n(int codigo, double v) { g(codigo, texto_plano(v)); }
  void i(int codigo, long v) { g(codigo, std::to_string(v)); }
  // A point takes three codes ten apart: 10 for X, 20 for Y and 30 for Z, which is 0 in this flat
  // drawing.
  void ponto(int codigo, Point p) {
    n(codigo, p.x);
    n(codigo + 10, p.y);
    n(codigo + 20, 0.0);
  }
  const std::string& texto() const { return out_; }

 private:
  std::string out_;
  // Counting starts at 1 because "0" is written as the owner of tables and of the root dictionary,
  // where it means none.
  unsigned proximo_ = 1;
};

}  // namespace

std::string DesenhoDXF::texto() const {
  Escrita e;
  // Tables first: the block records' handles are the owners of everything drawn.
  auto tabela = [&](const char* nome, long quantidade) {
    // The handle is returned because each record of the table names it as its owner. `quantidade`
    // is written ahead of the records, so callers must count them beforehand.
    const std::string h = e.handle();
    e.g(0, "TABLE");
    e.g(2, nome);
    e.g(5, h);
    e.g(330, "0");
    e.g(100, "AcDbSymbolTable");
    e.i(70, quantidade);
    return h;
  };
  auto registro = [&](const char* tipo, const std::string& dono, const char* subclasse, const std::string& nome,
                      int codigo_do_handle = 5, bool com_flags = true) {
    // The handle code is a parameter because DIMSTYLE records carry theirs under 105 instead of 5.
    // Block records turn the flags off and write their own 70 in another place.
    const std::string h = e.handle();
    e.g(0, tipo);
    e.g(codigo_do_handle, h);
    e.g(330, dono);
    e.g(100, "AcDbSymbolTableRecord");
    e.g(100, subclasse);
    e.g(2, nome);
    if (com_flags) e.i(70, 0);
    return h;
  };
  auto fim_de_tabela = [&] { e.g(0, "ENDTAB"); };

  e.g(0, "SECTION");
  e.g(2, "CLASSES");
  e.g(0, "ENDSEC");
  e.g(0, "SECTION");
  e.g(2, "TABLES");

  std::string t = tabela("VPORT", 1);
  registro("VPORT", t, "AcDbViewportTableRecord", "*Active");
  e.ponto(10, {0, 0});
  e.g(11, "1.0");
  e.g(21, "1.0");
  e.ponto(12, {0, 0});
  e.n(40, 1000.0);
  e.n(41, 1.5);
  fim_de_tabela();

  // The two added are ByBlock and ByLayer, written before the five patterns: seven records.
  t = tabela("LTYPE", static_cast<long>(tipos_de_linha().size()) + 2);
  for (const char* especial : {"ByBlock", "ByLayer"}) {
    registro("LTYPE", t, "AcDbLinetypeTableRecord", especial);
    e.g(3, "");
    e.i(72, 65);
    e.i(73, 0);
    e.n(40, 0.0);
  }
  for (const auto& l : tipos_de_linha()) {
    registro("LTYPE", t, "AcDbLinetypeTableRecord", l.nome);
    e.g(3, l.descricao);
    e.i(72, 65);
    e.i(73, static_cast<long>(l.traco.size()));
    double total = 0;
    // The pattern length counts gaps as positive: CENTER gives 31.75 + 6.35 + 6.35 + 6.35 = 50.8.
    for (double d : l.traco) total += std::abs(d);
    e.n(40, total);
    for (double d : l.traco) {
      e.n(49, d);
      e.i(74, 0);
    }
  }
  fim_de_tabela();

  // One more than the caller's layers, for layer 0, which is not in camadas_ but holds the BLOCK
  // and ENDBLK entities.
  t = tabela("LAYER", static_cast<long>(camadas_.size()) + 1);
  auto camada = [&](const std::string& nome, int cor, const std::string* descricao) {
    registro("LAYER", t, "AcDbLayerTableRecord", nome);
    e.i(62, cor);
    e.g(6, "Continuous");
    e.i(370, -3);
    if (descricao) {
      // Where CAD programs keep a layer's description.
      e.g(1001, "AcAecLayerStandard");
      e.g(1000, "");
      e.g(1000, *descricao);
    }
  };
  camada("0", 7, nullptr);
  for (const auto& c : camadas_) camada(c.nome, c.cor, &c.descricao);
  fim_de_tabela();

  t = tabela("STYLE", 1);
  // The style's handle is kept for the DIMSTYLE record below, which refers to it.
  const std::string estilo = registro("STYLE", t, "AcDbTextStyleTableRecord", "Standard");
  e.n(40, 0.0);
  e.n(41, 1.0);
  e.n(50, 0.0);
  e.i(71, 0);
  e.n(42, 2.5);
  e.g(3, "txt");
  e.g(4, "");
  fim_de_tabela();

  tabela("VIEW", 0);
  fim_de_tabela();
  tabela("UCS", 0);
  fim_de_tabela();

  t = tabela("APPID", 2);
  registro("APPID", t, "AcDbRegAppTableRecord", "ACAD");
  // Extended data is only valid under a registered application, so this name must match the one
  // the layer descriptions are written with.
  registro("APPID", t, "AcDbRegAppTableRecord", "AcAecLayerStandard");
  fim_de_tabela();

  t = tabela("DIMSTYLE", 1);
  e.g(100, "AcDbDimStyleTable");
  e.i(71, 0);
  registro("DIMSTYLE", t, "AcDbDimStyleTableRecord", "Standard", 105);
  e.g(340, estilo);
  fim_de_tabela();

  // The two added are the model space and the paper space.
  t = tabela("BLOCK_RECORD", static_cast<long>(blocos_.size()) + 2);
  auto registro_de_bloco = [&](const std::string& nome) {
    const std::string h = registro("BLOCK_RECORD", t, "AcDbBlockTableRecord", nome, 5, false);
    e.g(340, "0");
    e.i(70, 0);
    e.i(280, 1);
    e.i(281, 0);
    return h;
  };
  const std::string modelo = registro_de_bloco("*Model_Space");
  const std::string papel = registro_de_bloco("*Paper_Space");
  std::vector<std::string> registros;
  // Runs parallel to blocos_: entry i is the handle that owns everything in block i when the
  // BLOCKS section is written.
  for (const auto& b : blocos_) registros.push_back(registro_de_bloco(b.nome));
  fim_de_tabela();
  e.g(0, "ENDSEC");

  // Starts inside out, so the first point measured sets all four sides; a minimum still above the
  // maximum means that nothing was measured.
  Bounds extensao{std::numeric_limits<double>::infinity(), std::numeric_limits<double>::infinity(),
                  -std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity()};
  auto entidades = [&](const EspacoDXF& espaco, const std::string& dono, bool medir) {
    for (const auto& ent : espaco.entidades_) {
      // Only the model space is measured: points in a block are in the block's own coordinates and
      // say nothing about where it is placed.
      if (medir)
        for (const Point& p : ent.pontos) {
          extensao.minx = std::min(extensao.minx, p.x);
          extensao.miny = std::min(extensao.miny, p.y);
          extensao.maxx = std::max(extensao.maxx, p.x);
          extensao.maxy = std::max(extensao.maxy, p.y);
        }
      // Indexed by Tipo, so the names must keep the order of its enumerators.
      static constexpr const char* NOMES[] = {"LWPOLYLINE", "TEXT", "LINE", "INSERT"};
      e.g(0, NOMES[static_cast<int>(ent.tipo)]);
      e.g(5, e.handle());
      e.g(330, dono);
      e.g(100, "AcDbEntity");
      e.g(8, ent.camada);
      if (!ent.tipo_de_linha.empty()) e.g(6, ent.tipo_de_linha);
      switch (ent.tipo) {
        case EspacoDXF::Tipo::POLILINHA:
          e.g(100, "AcDbPolyline");
          e.i(90, static_cast<long>(ent.pontos.size()));
          // The flag closes the polyline, so the ring needs no repeated first point.
          e.i(70, 1);
          e.n(43, 0.0);
          for (const Point& p : ent.pontos) {
            e.n(10, p.x);
            e.n(20, p.y);
          }
          break;
        case EspacoDXF::Tipo::TEXTO:
          e.g(100, "AcDbText");
          e.ponto(10, ent.pontos[0]);
          e.n(40, ent.altura);
          e.g(1, ent.texto);
          e.g(7, "Standard");
          // TEXT takes its subclass marker twice, the second time ahead of its vertical alignment,
          // which is left at the default.
          e.g(100, "AcDbText");
          break;
        case EspacoDXF::Tipo::LINHA:
          e.g(100, "AcDbLine");
          e.ponto(10, ent.pontos[0]);
          e.ponto(11, ent.pontos[1]);
          break;
        case EspacoDXF::Tipo::INSERT:
          e.g(100, "AcDbBlockReference");
          e.g(2, ent.texto);
          e.ponto(10, ent.pontos[0]);
          e.n(50, ent.rotacao);
          break;
      }
    }
  };
  auto bloco = [&](const std::string& nome, const std::string& dono, const EspacoDXF* espaco, bool de_papel) {
    // BLOCK and ENDBLK open alike: handle, owner, the paper-space mark, layer 0.
    auto cabeca = [&](const char* tipo, const char* subclasse) {
      e.g(0, tipo);
      e.g(5, e.handle());
      e.g(330, dono);
      e.g(100, "AcDbEntity");
      if (de_papel) e.i(67, 1);
      e.g(8, "0");
      e.g(100, subclasse);
    };
    cabeca("BLOCK", "AcDbBlockBegin");
    e.g(2, nome);
    e.i(70, 0);
    e.ponto(10, {0, 0});
    e.g(3, nome);
    e.g(1, "");
    // Entities stand between BLOCK and ENDBLK and have the block record as owner, as the two
    // markers do.
    if (espaco) entidades(*espaco, dono, false);
    cabeca("ENDBLK", "AcDbBlockEnd");
  };
  e.g(0, "SECTION");
  e.g(2, "BLOCKS");
  // Both spaces must exist as blocks but stay empty here: what the model space holds goes into the
  // ENTITIES section under the same owner handle.
  bloco("*Model_Space", modelo, nullptr, false);
  bloco("*Paper_Space", papel, nullptr, true);
  for (std::size_t i = 0; i < blocos_.size(); ++i) bloco(blocos_[i].nome, registros[i], &blocos_[i].espaco, false);
  e.g(0, "ENDSEC");

  e.g(0, "SECTION");
  e.g(2, "ENTITIES");
  entidades(modelo_, modelo, true);
  e.g(0, "ENDSEC");

  e.g(0, "SECTION");
  e.g(2, "OBJECTS");
  // Both handles are taken before anything is written, because the root dictionary names the group
  // dictionary ahead of its own entry.
  const std::string raiz = e.handle(), grupos = e.handle();
  e.g(0, "DICTIONARY");
  e.g(5, raiz);
  e.g(330, "0");
  e.g(100, "AcDbDictionary");
  e.i(281, 1);
  e.g(3, "ACAD_GROUP");
  e.g(350, grupos);
  e.g(0, "DICTIONARY");
  e.g(5, grupos);
  e.g(330, raiz);
  e.g(100, "AcDbDictionary");
  e.i(281, 1);
  e.g(0, "ENDSEC");
  e.g(0, "EOF");

  Escrita cabeca;
  cabeca.g(0, "SECTION");
  cabeca.g(2, "HEADER");
  cabeca.g(9, "$ACADVER");
  cabeca.g(1, "AC1024");
  cabeca.g(9, "$DWGCODEPAGE");
  cabeca.g(3, "ANSI_1252");
  cabeca.g(9, "$INSBASE");
  cabeca.ponto(10, {0, 0});
  // An empty model space leaves the extents out, since they would be written from infinities.
  if (extensao.minx <= extensao.maxx) {
    cabeca.g(9, "$EXTMIN");
    cabeca.ponto(10, {extensao.minx, extensao.miny});
    cabeca.g(9, "$EXTMAX");
    cabeca.ponto(10, {extensao.maxx, extensao.maxy});
  }
  cabeca.g(9, "$INSUNITS");
  cabeca.i(70, 4);
  cabeca.g(9, "$MEASUREMENT");
  cabeca.i(70, 1);
  cabeca.g(9, "$HANDSEED");
  // Read after the whole body is written, so it lies above every handle in the file and a program
  // that adds entities starts from a free one.
  cabeca.g(5, e.semente());
  cabeca.g(0, "ENDSEC");
  return cabeca.texto() + e.texto();
}

}  // namespace ravelin
