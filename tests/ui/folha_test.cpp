/*
 * Tests the generated Qt style sheet as text, cutting it into rules and looking for exact colours,
 * sizes and image addresses. folha_de_estilo builds the sheet from the current theme and font
 * scale, with an argument that says whether the art images may be used. Tests set that shared
 * state first and keep the returned string. The last test checks how arte_disponivel decides
 * whether a folder holds usable images.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <QApplication>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "core/assets.h"
#include "ui/theme.h"

namespace ravelin::tema {
namespace {

// One rule: the trimmed text before its brace and the raw text between the braces.
struct Regra {
  std::string seletor;
  std::string declaracoes;
};

// Cuts the sheet at each pair of braces, so "QMenu { color: red; }" gives the selector "QMenu" and
// the declarations " color: red; ". It expects each block to be closed and not nested. Anything
// between two rules becomes part of the next selector.
std::vector<Regra> regras(const std::string& folha) {
  std::vector<Regra> out;
  std::size_t inicio = 0;
  while (true) {
    auto abre = folha.find('{', inicio);
    if (abre == std::string::npos) break;
    auto fecha = folha.find('}', abre);
    std::string seletor = folha.substr(inicio, abre - inicio);
    // Line breaks are removed at the front only, since a selector follows the line end of the rule
    // before it.
    seletor.erase(0, seletor.find_first_not_of(" \n"));
    seletor.erase(seletor.find_last_not_of(' ') + 1);
    out.push_back({seletor, folha.substr(abre + 1, fecha - abre - 1)});
    inicio = fecha + 1;
  }
  return out;
}

// The selector must match in full, so a grouped rule is found by its whole list with the same
// order and spacing. The first match wins, and a missing rule records a failure and gives an empty
// text.
std::string declaracoes_de(const std::string& folha, const std::string& seletor) {
  for (const auto& r : regras(folha))
    if (r.seletor == seletor) return r.declaracoes;
  ADD_FAILURE() << "sem regra para " << seletor;
  return {};
}

// Splits grouped selectors at comma and space: "A, B" gives "A" and then "B". When no separator is
// left, the end of the text takes its place and the next start falls beyond it, which ends the
// loop.
std::vector<std::string> seletores(const std::string& folha) {
  std::vector<std::string> out;
  for (const auto& r : regras(folha)) {
    std::size_t i = 0;
    while (i <= r.seletor.size()) {
      auto virgula = r.seletor.find(", ", i);
      if (virgula == std::string::npos) virgula = r.seletor.size();
      out.push_back(r.seletor.substr(i, virgula - i));
      i = virgula + 2;
    }
  }
  return out;
}

// A plain substring test, so "color: #fff" is also found inside "border-color: #fff".
bool contem(const std::string& texto, const std::string& trecho) { return texto.find(trecho) != std::string::npos; }

TEST(FolhaDeEstilo, CoresMisturadasNasRegras) {
  struct Caso {
    const char* seletor;
    const char* escuro;
    const char* claro;
  };
  // Each row holds a selector with its expected declaration in the dark and in the light theme.
  // The hover and pressed fills of botaoPerigo are the same in both.
  const Caso casos[] = {
      {"QMenu::item:disabled", "color: #838fa7", "color: #56627c"},
      {"QPushButton:hover", "border-color: #7b8599", "border-color: #677289"},
      {"QPushButton#botaoAzul:pressed", "background: #234086", "background: #5d79be"},
      {"QLineEdit:hover, QSpinBox:hover, QDoubleSpinBox:hover, QComboBox:hover", "border-color: #687fb5",
       "border-color: #566da1"},
      {"QCheckBox::indicator:indeterminate", "background: #1e3671", "background: #7b92ca"},
      {"QHeaderView::section", "color: #808ca6", "color: #58647e"},
      {"QScrollBar::handle:hover", "background: #6076a8", "background: #6074a2"},
      {"QLabel#etiquetaDesenho", "background: rgba(20, 29, 49, 0.940)", "background: rgba(255, 255, 255, 0.940)"},
      {"QPushButton#botaoSobreDesenho", "background: rgba(20, 29, 49, 0.940)",
       "background: rgba(255, 255, 255, 0.940)"},
      {"QScrollArea#mesaDesenho, QScrollArea#mesaDesenho > QWidget > QWidget", "background: #06080f",
       "background: #eceff3"},
      {"QPushButton#botaoPerigo:hover", "background: #c14b44", "background: #c14b44"},
      {"QPushButton#botaoPerigo:pressed", "background: #932922", "background: #932922"},
      {"QPushButton#botaoPrimario:disabled", "background: #363125", "background: #f7f4ed"},
  };
  // The theme is read when the sheet is built, so each sheet has to be built before the next theme
  // is set.
  definir_tema(ESCURO);
  std::string escura = folha_de_estilo(true);
  definir_tema(CLARO);
  std::string clara = folha_de_estilo(true);
  for (const auto& c : casos) {
    EXPECT_TRUE(contem(declaracoes_de(escura, c.seletor), c.escuro)) << c.seletor;
    EXPECT_TRUE(contem(declaracoes_de(clara, c.seletor), c.claro)) << c.seletor;
  }
}

TEST(FolhaDeEstilo, CamposComESemArte) {
  std::string com = folha_de_estilo(true);
  std::string campos = declaracoes_de(com, "QLineEdit, QSpinBox, QDoubleSpinBox, QComboBox");
  EXPECT_TRUE(contem(campos, "border: 1px solid #626d84"));
  EXPECT_TRUE(contem(com, "QComboBox::down-arrow { image: url(ravelin:seta-baixo.svg); width: 12px; height: 12px; }"));
  EXPECT_TRUE(contem(declaracoes_de(com, "QCheckBox::indicator:checked"), "image: url(ravelin:visto.svg)"));
  EXPECT_TRUE(contem(declaracoes_de(com, "QCheckBox::indicator:indeterminate"), "image: url(ravelin:traco.svg)"));
  EXPECT_TRUE(contem(declaracoes_de(com, "QRadioButton::indicator:checked"), "image: url(ravelin:ponto.svg)"));

  // Once a sheet styles the box of a combo or spin box, Qt no longer draws its native arrows.
  // Without images the sheet therefore leaves those fields alone and styles just the line edit.
  std::string sem = folha_de_estilo(false);
  EXPECT_TRUE(contem(declaracoes_de(sem, "QLineEdit"), "border: 1px solid #626d84"));
  // The brace in the search text makes sure that the selector ends there and that no other field
  // is grouped after it.
  EXPECT_TRUE(contem(sem, "QLineEdit:hover {"));
  EXPECT_FALSE(contem(sem, "QSpinBox"));
  EXPECT_FALSE(contem(sem, "QDoubleSpinBox"));
  EXPECT_FALSE(contem(sem, "url(ravelin:"));
  EXPECT_FALSE(contem(sem, "image:"));
  for (const auto& s : seletores(sem))
    if (contem(s, "QComboBox")) {
      // The popup list of the combo may still be styled, because that does not touch the combo's
      // own frame or arrow.
      EXPECT_EQ(s, "QComboBox QAbstractItemView");
    }
  // A checked box still differs from an unchecked one by its fill.
  EXPECT_TRUE(contem(declaracoes_de(sem, "QCheckBox::indicator:checked"), "background: #2b50aa"));
}

TEST(FolhaDeEstilo, SemRegraParaQWidgetNemParaBotoesDaDoca) {
  for (bool arte : {true, false}) {
    std::string folha = folha_de_estilo(arte);
    for (const auto& s : seletores(folha)) {
      // A bare QWidget selector would match all widgets in the program. The comparison is with the
      // whole selector, so longer ones such as "QScrollArea#mesaDesenho > QWidget > QWidget" are
      // allowed.
      EXPECT_NE(s, "QWidget");
      EXPECT_FALSE(contem(s, "close-button")) << s;
      EXPECT_FALSE(contem(s, "float-button")) << s;
    }
  }
}

TEST(FolhaDeEstilo, NumeroForteETomEmOrdem) {
  std::string folha = folha_de_estilo(true);
  // The space and brace keep this search from stopping at the [tom=...] rules, which begin with
  // the same name.
  auto base = folha.find("QLabel#numeroForte {");
  auto ok = folha.find("QLabel#numeroForte[tom=\"ok\"] { color: #3ecf8e; }");
  auto neutro = folha.find("QLabel#numeroForte[tom=\"neutro\"] { color: #eef2fb; }");
  ASSERT_NE(base, std::string::npos);
  ASSERT_NE(ok, std::string::npos);
  ASSERT_NE(neutro, std::string::npos);
  EXPECT_LT(base, ok);  // the tone rules come later and win
  EXPECT_TRUE(contem(declaracoes_de(folha, "QLabel#numeroForte"), "color: #f3b61f; font-size: 19px; font-weight: 700"));
  // The plain disabled rule comes before the coloured buttons' own.
  EXPECT_LT(folha.find("QPushButton:disabled {"), folha.find("QPushButton#botaoPrimario {"));
}

TEST(FolhaDeEstilo, MarcaDeAjudaSegueOTamanhoDoTexto) {
  struct Caso {
    const char* escala;
    const char* raio;
    const char* glifo;
  };
  // Radius and glyph size take the same number at each scale: 12, 14 and 17 px.
  for (const auto& c : {Caso{"normal", "border-radius: 12px", "font-size: 12px"},
                        Caso{"grande", "border-radius: 14px", "font-size: 14px"},
                        Caso{"maior", "border-radius: 17px", "font-size: 17px"}}) {
    // The scale is shared state that the next call of folha_de_estilo reads, so it is set before
    // the sheet is built.
    aplicar_escala_de_fonte(c.escala);
    std::string ajuda = declaracoes_de(folha_de_estilo(true), "QLabel#iconeAjuda");
    EXPECT_TRUE(contem(ajuda, c.raio)) << c.escala;
    EXPECT_TRUE(contem(ajuda, c.glifo)) << c.escala;
  }
}

class ArteDisponivel : public testing::Test {
 protected:
  void SetUp() override {
    // The process id in the name keeps test processes running at the same time out of each other's
    // folder.
    pasta_ = std::filesystem::temp_directory_path() / ("ravelin-arte-" + std::to_string(::getpid()));
    std::filesystem::create_directories(pasta_);
  }
  void TearDown() override { std::filesystem::remove_all(pasta_); }
  std::filesystem::path pasta_;
};

TEST_F(ArteDisponivel, PeloPixmapDepoisDaAplicacao) {
  // Qt needs an application object before a QPixmap can be made, and the art check loads one.
  ASSERT_NE(qApp, nullptr);
  EXPECT_TRUE(arte_disponivel());
  EXPECT_TRUE(arte_disponivel(assets::PASTA_UI()));
  EXPECT_FALSE(arte_disponivel(pasta_));
  // Present but not an image: the file alone no longer decides.
  std::ofstream(pasta_ / "visto.svg") << "isto não é svg";
  EXPECT_FALSE(arte_disponivel(pasta_));
  // Called without an argument, the sheet includes the images, in line with the art being
  // available above.
  EXPECT_TRUE(contem(folha_de_estilo(), "url(ravelin:visto.svg)"));
}

}  // namespace
}  // namespace ravelin::tema
