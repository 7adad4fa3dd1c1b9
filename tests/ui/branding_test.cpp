/*
 * Checks how the application's icon, logo and .ico file are drawn from SVG files, down to the
 * bytes written. The icon and logo paths are process-wide state, so a test first chooses its files
 * through the fixture, then calls the drawing functions, and the fixture puts the package's paths
 * back. Log messages are read through a capture object that must exist before the call that logs.
 * The .ico test reads the file back by hand and then lets icotool judge it as an independent
 * reader.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <QApplication>
#include <QIcon>
#include <QImage>
#include <QPixmap>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "core/assets.h"
#include "core/exceptions.h"
#include "core/log.h"
#include "ui/branding.h"
#include "ui/theme.h"

namespace ravelin::branding {
namespace {

namespace fs = std::filesystem;

const fs::path DADOS = RAVELIN_TEST_DATA;

// Points the icon and logo at other files for one test, and back to the package's after.
class Marca : public testing::Test {
 protected:
  void SetUp() override {
    // The process id keeps test processes running at the same time out of each other's folder.
    pasta_ = fs::temp_directory_path() / ("ravelin-marca-" + std::to_string(::getpid()));
    fs::create_directories(pasta_);
  }
  void TearDown() override {
    // Without this, the next test would still draw from files in a folder deleted one line below.
    trocar_arquivos_da_marca({assets::CAMINHO_ICONE(), assets::CAMINHO_LOGO()});
    fs::remove_all(pasta_);
  }
  static void usar(const fs::path& icone, const fs::path& logo = assets::CAMINHO_LOGO()) {
    trocar_arquivos_da_marca({icone, logo});
  }
  fs::path pasta_;
};

// A file that cannot be opened gives an empty vector, so callers check the size before indexing.
std::vector<std::uint8_t> ler(const fs::path& p) {
  std::ifstream f(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(f), {}};
}

// Little-endian reads with no bounds check: the caller must know that i + 1, or i + 3 for le32, is
// inside the buffer.
unsigned le16(const std::vector<std::uint8_t>& b, std::size_t i) { return b[i] | (b[i + 1] << 8); }
std::uint32_t le32(const std::vector<std::uint8_t>& b, std::size_t i) { return le16(b, i) | (le16(b, i + 2) << 16); }

TEST_F(Marca, IconeDesenhadoUmaVezEmSeteTamanhos) {
  usar(assets::CAMINHO_ICONE());
  QIcon primeiro = icone_app();
  QIcon segundo = icone_app();
  EXPECT_FALSE(primeiro.isNull());
  // Equal cache keys mean both calls gave the same icon, not two equal drawings.
  EXPECT_EQ(primeiro.cacheKey(), segundo.cacheKey());
  QList<QSize> esperados;
  for (int t : TAMANHOS_ICO) esperados << QSize(t, t);
  EXPECT_EQ(primeiro.availableSizes(), esperados);
}

TEST_F(Marca, IconeAusenteAvisaUmaVez) {
  fs::path ausente = pasta_ / "nao_existe.svg";
  usar(ausente);
  CapturaDeLog log;
  EXPECT_TRUE(icone_app().isNull());
  EXPECT_TRUE(icone_app().isNull());
  auto linhas = log.registros();
  // Two calls leave one record, so a failed load must be remembered as well as a good one.
  ASSERT_EQ(linhas.size(), 1u);
  EXPECT_EQ(linhas[0].logger, "ravelin.ui.branding");
  EXPECT_EQ(linhas[0].nivel, NivelLog::WARNING);
  EXPECT_EQ(linhas[0].mensagem, "Ícone não encontrado em " + ausente.string() + "; a janela ficará sem ícone.");
}

TEST_F(Marca, SvgInvalidoAvisaEDaImagemVazia) {
  CapturaDeLog log;
  EXPECT_TRUE(desenhar_svg(DADOS / "invalido.svg", 32, false).isNull());
  EXPECT_TRUE(log.contem("SVG inválido: " + (DADOS / "invalido.svg").string()));
  usar(DADOS / "invalido.svg", DADOS / "invalido.svg");
  EXPECT_TRUE(icone_app().isNull());
  EXPECT_TRUE(logo_pixmap(96).isNull());
}

TEST_F(Marca, LogoSegueAsProporcoes) {
  usar(assets::CAMINHO_ICONE(), DADOS / "logo_4x1.svg");
  QPixmap logo = logo_pixmap(96);
  // The drawing is four times as wide as high, so height 96 gives width 384; the default height is
  // 64, hence 256 × 64. The plain SVG drawing below stays a 96 px square.
  EXPECT_EQ(logo.size(), QSize(384, 96));
  EXPECT_EQ(logo_pixmap().size(), QSize(256, 64));
  EXPECT_EQ(desenhar_svg(DADOS / "logo_4x1.svg", 96, false).size(), QSize(96, 96));
  usar(assets::CAMINHO_ICONE(), pasta_ / "sem_logo.svg");
  CapturaDeLog log;
  EXPECT_TRUE(logo_pixmap(96).isNull());
  // Unlike a missing icon, a missing logo is silent.
  EXPECT_TRUE(log.registros().empty());
}

TEST_F(Marca, CorDoNomeSoNoNome) {
  usar(assets::CAMINHO_ICONE(), DADOS / "logo_4x1.svg");
  QImage sem_cor = logo_pixmap(96).toImage();
  QImage verde = logo_pixmap(96, "#00ff00").toImage();
  // On the 384 × 96 image, x = 40 falls in the mark, x = 300 in the name and x = 150 in the
  // transparent gap between them. With no colour given, the name takes SVG's default black.
  EXPECT_EQ(sem_cor.pixelColor(40, 48).name(), "#0000ff");
  EXPECT_EQ(verde.pixelColor(40, 48).name(), "#0000ff");  // the mark keeps its own fill
  EXPECT_EQ(sem_cor.pixelColor(300, 48).name(), "#000000");
  EXPECT_EQ(verde.pixelColor(300, 48).name(), "#00ff00");
  EXPECT_EQ(verde.pixelColor(150, 48).alpha(), 0);
}

// The package's logo: the inherited colour reaches the written name and nothing else.
TEST_F(Marca, LogoDoPacoteTemSoONomeSemPreenchimento) {
  QImage preto = logo_pixmap(96).toImage();
  QImage verde = logo_pixmap(96, "#00ff00").toImage();
  ASSERT_FALSE(preto.isNull());
  ASSERT_EQ(preto.size(), verde.size());
  int mudados = 0, mudados_na_marca = 0;
  const int fim_da_marca = preto.height();  // the mark is the square at the left
  for (int y = 0; y < preto.height(); ++y)
    for (int x = 0; x < preto.width(); ++x)
      if (preto.pixel(x, y) != verde.pixel(x, y)) {
        ++mudados;
        if (x < fim_da_marca) ++mudados_na_marca;
      }
  // A minimum count proves the colour reached the name; zero changes in the mark alone would also
  // pass if the colour were ignored.
  EXPECT_GT(mudados, 200);
  EXPECT_EQ(mudados_na_marca, 0);
  tema::definir_tema(tema::CLARO);
  EXPECT_EQ(logo_pixmap_do_tema(96).toImage(), logo_pixmap(96, std::string(tema::CLARO.TEXTO)).toImage());
}

TEST(CorHerdada, InseridaNaRaizOuNada) {
  EXPECT_EQ(com_cor_herdada("<?xml?><svg viewBox=\"0 0 1 1\"><svg x=\"1\"/></svg>", "#eef2fb"),
            "<?xml?><svg fill=\"#eef2fb\" viewBox=\"0 0 1 1\"><svg x=\"1\"/></svg>");
  // The root must be a lowercase "<svg" followed by a space: a bare tag, capitals or a longer tag
  // name come back unchanged.
  for (const char* sem_raiz : {"<svg>", "<SVG viewBox=\"0 0 1 1\">", "", "<svgx a=\"1\">"})
    EXPECT_EQ(com_cor_herdada(sem_raiz, "#eef2fb"), sem_raiz);
}

TEST_F(Marca, ArquivoIcoEmBitmaps) {
  usar(DADOS / "icone_meio_vermelho.svg");
  // Neither subfolder exists yet, so gerar_ico has to create both.
  fs::path destino = pasta_ / "instalador" / "recursos" / "ravelin.ico";
  EXPECT_EQ(gerar_ico(destino), destino);
  auto b = ler(destino);
  // 118 is the 6-byte header plus seven 16-byte directory entries; the fixed offsets read before
  // the loop ends lie within it.
  ASSERT_GE(b.size(), 118u);
  EXPECT_EQ(le16(b, 0), 0u);
  EXPECT_EQ(le16(b, 2), 1u);
  EXPECT_EQ(le16(b, 4), 7u);
  std::size_t total = 118;
  // Images must follow one another without gaps. Each entry's offset equals the running total,
  // which then grows by that entry's size: the first starts at 118 and takes 1128 bytes, so the
  // second starts at 1246.
  for (std::size_t i = 0; i < TAMANHOS_ICO.size(); ++i) {
    std::size_t e = 6 + 16 * i;
    auto lado = static_cast<std::uint32_t>(TAMANHOS_ICO[i]);
    // One byte cannot hold 256, so the format writes that side as 0.
    EXPECT_EQ(b[e], lado == 256 ? 0 : lado);
    EXPECT_EQ(b[e + 1], lado == 256 ? 0 : lado);
    EXPECT_EQ(le16(b, e + 4), 1u);
    EXPECT_EQ(le16(b, e + 6), 32u);
    EXPECT_EQ(le32(b, e + 12), total);
    total += le32(b, e + 8);
  }
  EXPECT_EQ(b.size(), total);
  EXPECT_EQ(le32(b, 6 + 8), 1128u);  // 40 + 16 × 16 × 4 + 16 × 4
  // The 16 px image: its header, then a half-transparent red pixel, not premultiplied.
  EXPECT_EQ(le32(b, 118), 40u);
  EXPECT_EQ(le32(b, 122), 16u);
  // The header's height counts the colour rows and the mask rows together: 16 + 16.
  EXPECT_EQ(le32(b, 126), 32u);
  EXPECT_EQ(le16(b, 132), 32u);
  // Bytes run blue, green, red, alpha. Premultiplied red would be near 128 here, not 255.
  std::size_t pixel = 118 + 40;
  EXPECT_EQ(b[pixel], 0);
  EXPECT_EQ(b[pixel + 1], 0);
  EXPECT_EQ(b[pixel + 2], 255);
  EXPECT_NEAR(b[pixel + 3], 128, 1);
  // The mask is 16 rows of 4 bytes, all zero, which leaves transparency to the alpha channel.
  for (std::size_t i = pixel + 16 * 16 * 4; i < 118 + 1128; ++i) ASSERT_EQ(b[i], 0) << "mask byte " << i;

  // icotool reads it as seven 32-bit images.
  std::string lista = (pasta_ / "lista.txt").string();
  // Needs icotool on the PATH; a missing tool gives a non-zero status and stops the test here.
  ASSERT_EQ(std::system(("icotool -l '" + destino.string() + "' > '" + lista + "'").c_str()), 0);
  std::ifstream saida(lista);
  std::string linha;
  int imagens = 0;
  while (std::getline(saida, linha)) {
    EXPECT_NE(linha.find("--bit-depth=32"), std::string::npos) << linha;
    EXPECT_NE(linha.find("--icon"), std::string::npos) << linha;
    ++imagens;
  }
  EXPECT_EQ(imagens, 7);
}

TEST_F(Marca, FalhasDoIcoChegamAoChamador) {
  usar(pasta_ / "nao_existe.svg");
  EXPECT_THROW(gerar_ico(pasta_ / "a.ico"), ExportError);
  usar(DADOS / "invalido.svg");
  EXPECT_THROW(gerar_ico(pasta_ / "a.ico"), ExportError);
  usar(DADOS / "icone_meio_vermelho.svg");
  // A plain file stands where the destination's parent folder should be, so the folder cannot be
  // created. The temporary stream closes at the end of the statement, before gerar_ico runs.
  std::ofstream(pasta_ / "arquivo") << "x";
  EXPECT_THROW(gerar_ico(pasta_ / "arquivo" / "a.ico"), ExportError);
  // The first two failures aimed at this path and must leave no file there.
  EXPECT_FALSE(fs::exists(pasta_ / "a.ico"));
}

TEST_F(Marca, IdentidadeDaAplicacao) {
  usar(assets::CAMINHO_ICONE());
  aplicar_identidade(*qApp);
  EXPECT_EQ(QApplication::windowIcon().availableSizes().size(), TAMANHOS_ICO.size());
}

}  // namespace
}  // namespace ravelin::branding
