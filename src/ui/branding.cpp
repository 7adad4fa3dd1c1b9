/*
 * Renders the brand's two SVG files into icons, pixmaps and an ICO byte stream. Each drawing goes
 * through carregar(), which reads and optionally recolours the document, and then desenhar(),
 * which rasterises it. The window icon is cached in g_icone until the files are swapped or the
 * application ends; logos are drawn anew on each call. gerar_ico() builds the whole file in memory
 * from the same drawings, and its directory entries rely on bytes_da_imagem() predicting exactly
 * what bitmap() appends.
 */
#include "ui/branding.h"

#include <QApplication>
#include <QFile>
#include <QIcon>
#include <QImage>
#include <QPainter>
#include <QPixmap>
#include <QSvgRenderer>
#include <algorithm>
#include <cstdint>
#include <memory>
#include <system_error>
#include <vector>

#include "core/assets.h"
#include "core/erro_do_sistema.h"
#include "core/exceptions.h"
#include "core/log.h"
#include "core/numeros.h"
#include "security/escrita_atomica.h"
#include "ui/qtexto.h"
#include "ui/theme.h"

namespace ravelin::branding {

namespace fs = std::filesystem;

namespace {

const Logger& log_marca() { return obter_logger("ravelin.ui.branding"); }

// Empty until trocar_arquivos_da_marca() is called; while empty, the asset paths apply.
std::optional<ArquivosDaMarca> g_arquivos;
// A pixmap destroyed after the GUI application can crash at exit: the cache goes with it.
QIcon* g_icone = nullptr;
bool g_rotina_registrada = false;

// Runs as a Qt post routine while the application object is being destroyed. Clearing the flag
// lets a later application object in the same process register the routine again.
void liberar_icone() {
  delete g_icone;
  g_icone = nullptr;
  g_rotina_registrada = false;
}

// The error_code overload reports a failed lookup as false instead of throwing; a directory is
// also false.
bool existe(const fs::path& caminho) {
  std::error_code ec;
  return fs::is_regular_file(caminho, ec);
}

// Null after logging when the document is not valid SVG.
std::unique_ptr<QSvgRenderer> carregar(const fs::path& arquivo, const std::optional<std::string>& cor) {
  QFile f(qcaminho(arquivo));
  QByteArray bytes;
  if (f.open(QIODevice::ReadOnly)) bytes = f.readAll();
  if (cor) {
    std::string com_cor = com_cor_herdada(bytes.toStdString(), *cor);
    bytes = QByteArray(com_cor.data(), static_cast<qsizetype>(com_cor.size()));
  }
  // A file that could not be opened gets here with no bytes and ends in the same warning as
  // invalid SVG.
  auto renderer = std::make_unique<QSvgRenderer>(bytes);
  if (!renderer->isValid()) {
    log_marca().warning("SVG inválido: " + arquivo.string());
    return nullptr;
  }
  return renderer;
}

// With por_altura the width follows the view box: a 300 x 100 box at tamanho 64 gives 192 x 64.
// Otherwise, or when the box is empty, the image is a square.
QImage desenhar(QSvgRenderer& renderer, int tamanho, bool por_altura) {
  QRectF caixa = renderer.viewBoxF();
  int largura = tamanho;
  if (!caixa.isEmpty() && por_altura)
    largura = std::max(1, static_cast<int>(arredondar(tamanho * caixa.width() / caixa.height())));
  QImage imagem(largura, tamanho, QImage::Format_ARGB32_Premultiplied);
  // A size of zero or a failed allocation gives a null image, which cannot be painted on;
  // gerar_ico() tests for it.
  if (imagem.isNull()) return imagem;
  // A new QImage holds uninitialised pixels, so it is cleared before painting.
  imagem.fill(Qt::transparent);
  QPainter pintor(&imagem);
  pintor.setRenderHint(QPainter::Antialiasing);
  renderer.render(&pintor, QRectF(0, 0, largura, tamanho));
  return imagem;
}

// Low byte first, as the icon format requires: 0x0102 is appended as 02 01.
void u16(std::vector<std::uint8_t>& b, unsigned v) {
  b.push_back(static_cast<std::uint8_t>(v & 0xff));
  b.push_back(static_cast<std::uint8_t>((v >> 8) & 0xff));
}

void u32(std::vector<std::uint8_t>& b, std::uint32_t v) {
  u16(b, v & 0xffff);
  u16(b, v >> 16);
}

// Size rows of whole 32-bit words, one bit per pixel.
std::size_t bytes_da_mascara(int tamanho) {
  // Size 24 fits one word per row, 24 * 4 = 96 bytes; size 48 needs two, 48 * 8 = 384.
  auto s = static_cast<std::size_t>(tamanho);
  return s * ((s + 31) / 32) * 4;
}

// Must match what bitmap() appends, or the later offsets go wrong. Size 16 gives 40 + 1024 + 64 =
// 1128.
std::size_t bytes_da_imagem(int tamanho) {
  auto s = static_cast<std::size_t>(tamanho);
  return 40 + s * s * 4 + bytes_da_mascara(tamanho);
}

// One image in device-independent bitmap form: header, colour rows bottom first, then an
// all-zero mask (the alpha channel carries the transparency).
void bitmap(std::vector<std::uint8_t>& b, const QImage& imagem, int tamanho) {
  QImage pixels = imagem.convertToFormat(QImage::Format_ARGB32);
  u32(b, 40);
  u32(b, static_cast<std::uint32_t>(tamanho));
  // The format counts the colour rows and the mask rows together, hence twice the height.
  u32(b, static_cast<std::uint32_t>(2 * tamanho));
  u16(b, 1);
  u16(b, 32);
  for (int i = 0; i < 6; ++i) u32(b, 0);
  for (int y = tamanho - 1; y >= 0; --y) {
    const auto* linha = reinterpret_cast<const QRgb*>(pixels.constScanLine(y));
    for (int x = 0; x < tamanho; ++x) {
      b.push_back(static_cast<std::uint8_t>(qBlue(linha[x])));
      b.push_back(static_cast<std::uint8_t>(qGreen(linha[x])));
      b.push_back(static_cast<std::uint8_t>(qRed(linha[x])));
      b.push_back(static_cast<std::uint8_t>(qAlpha(linha[x])));
    }
  }
  b.insert(b.end(), bytes_da_mascara(tamanho), 0);
}

}  // namespace

ArquivosDaMarca arquivos_da_marca() {
  return g_arquivos.value_or(ArquivosDaMarca{assets::CAMINHO_ICONE(), assets::CAMINHO_LOGO()});
}

void trocar_arquivos_da_marca(const ArquivosDaMarca& arquivos) {
  g_arquivos = arquivos;
  // Copies of the icon already handed out stay usable, because QIcon shares its data by reference
  // count.
  delete g_icone;
  g_icone = nullptr;
}

std::string com_cor_herdada(std::string bytes, std::string_view cor) {
  static constexpr std::string_view ABERTURA = "<svg ";
  auto pos = bytes.find(ABERTURA);
  if (pos == std::string::npos) return bytes;
  // Given "#fff", <svg width="10"> becomes <svg fill="#fff" width="10">.
  bytes.insert(pos + ABERTURA.size(), "fill=\"" + std::string(cor) + "\" ");
  return bytes;
}

QImage desenhar_svg(const fs::path& arquivo, int tamanho, bool por_altura, const std::optional<std::string>& cor) {
  auto renderer = carregar(arquivo, cor);
  return renderer ? desenhar(*renderer, tamanho, por_altura) : QImage();
}

QIcon icone_app() {
  if (g_icone) return *g_icone;
  fs::path caminho = arquivos_da_marca().icone;
  QIcon icone;
  if (!existe(caminho)) {
    log_marca().warning("Ícone não encontrado em " + caminho.string() + "; a janela ficará sem ícone.");
  } else if (auto renderer = carregar(caminho, std::nullopt)) {
    for (int tamanho : TAMANHOS_ICO) icone.addPixmap(QPixmap::fromImage(desenhar(*renderer, tamanho, false)));
  }
  // An empty icon is cached too, so a missing file is not looked up and logged at every call.
  g_icone = new QIcon(icone);
  if (!g_rotina_registrada && QCoreApplication::instance()) {
    qAddPostRoutine(liberar_icone);
    g_rotina_registrada = true;
  }
  return *g_icone;
}

QPixmap logo_pixmap(int altura_px, const std::optional<std::string>& cor_do_nome) {
  fs::path caminho = arquivos_da_marca().logo;
  if (!existe(caminho)) return QPixmap();
  return QPixmap::fromImage(desenhar_svg(caminho, altura_px, true, cor_do_nome));
}

QPixmap logo_pixmap_do_tema(int altura_px) {
  return logo_pixmap(altura_px, std::string(tema::tema_atual().TEXTO));
}

void aplicar_identidade(QApplication& aplicacao) { aplicacao.setWindowIcon(icone_app()); }

fs::path gerar_ico(const fs::path& destino, std::span<const int> tamanhos) {
  fs::path fonte = arquivos_da_marca().icone;
  auto renderer = existe(fonte) ? carregar(fonte, std::nullopt) : nullptr;
  if (!renderer) throw ExportError("Não foi possível desenhar o ícone a partir de " + literal(fonte.string()) + ".");

  std::vector<std::uint8_t> b;
  u16(b, 0);
  u16(b, 1);
  u16(b, static_cast<unsigned>(tamanhos.size()));
  // Image data starts after the 6-byte header and one 16-byte entry per size: seven sizes give
  // 118. With 16 px first, the second image starts at 118 + 1128 = 1246.
  auto deslocamento = static_cast<std::uint32_t>(6 + 16 * tamanhos.size());
  for (int tamanho : tamanhos) {
    // One byte cannot hold 256, so the format writes it as 0.
    auto lado = static_cast<std::uint8_t>(tamanho >= 256 ? 0 : tamanho);
    b.push_back(lado);
    b.push_back(lado);
    b.push_back(0);
    b.push_back(0);
    u16(b, 1);
    u16(b, 32);
    auto n = static_cast<std::uint32_t>(bytes_da_imagem(tamanho));
    u32(b, n);
    u32(b, deslocamento);
    deslocamento += n;
  }
  // The images must follow in the order of the directory entries, whose offsets are already
  // written.
  for (int tamanho : tamanhos) {
    QImage imagem = desenhar(*renderer, tamanho, false);
    if (imagem.isNull())
      throw ExportError("Não foi possível desenhar o ícone de " + std::to_string(tamanho) + " px.");
    bitmap(b, imagem, tamanho);
  }

  try {
    if (destino.has_parent_path()) fs::create_directories(destino.parent_path());
    // Nothing touches the destination until every size has been drawn.
    return escrever_atomico(destino, std::span<const std::uint8_t>(b));
  } catch (const fs::filesystem_error& e) {
    throw ExportError("Não foi possível gravar o ícone em " + literal(destino.string()) + ": " + texto_do_erro(e.code()));
  }
}

}  // namespace ravelin::branding
