/*
 * Walks an SVG document parsed by pugixml and reports its visible content to a callback, in
 * document order, with <use> references expanded in place. The walk first indexes the ids, then
 * descends from the root, handing down the transform, the viewport for percentages and the nesting
 * depth as arguments, while the fill rule and the open references are kept on stacks. A shape's
 * geometry is computed only when the callback asks for it, and its segments then come out already
 * transformed. Parse errors, a wrong root and too deep nesting end the walk with ErroDeSVG.
 */
#include "importers/svg_documento.h"

#include <pugixml.hpp>

#include <cmath>
#include <cstring>
#include <unordered_map>
#include <vector>

#include "core/texto.h"

namespace ravelin {

namespace {

constexpr std::string_view SVG_NS = "http://www.w3.org/2000/svg";
// Bounds the recursion of elemento; a deeper document is refused with an error.
constexpr int PROFUNDIDADE_MAXIMA = 256;
// Bounds the chain of <use> references open at one time; a reference beyond it is left out without
// an error.
constexpr int USOS_ANINHADOS = 32;

std::string_view aparado(std::string_view t) {
  auto branco = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f'; };
  while (!t.empty() && branco(t.front())) t.remove_prefix(1);
  while (!t.empty() && branco(t.back())) t.remove_suffix(1);
  return t;
}

// Only ASCII letters change, so the bytes of a multi-byte UTF-8 character stay intact and the
// locale plays no part.
std::string em_minusculas(std::string_view t) {
  std::string out(t);
  for (char& c : out)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return out;
}

// The byte offset is added only to syntax errors; a missing file, a failed read or exhausted
// memory has no useful position in the text.
std::string motivo(const pugi::xml_parse_result& r) {
  const std::string onde = " (byte " + std::to_string(r.offset) + ")";
  switch (r.status) {
    case pugi::status_file_not_found: return "o arquivo não foi encontrado";
    case pugi::status_io_error: return "a leitura do arquivo falhou";
    case pugi::status_out_of_memory: return "memória insuficiente para o documento";
    case pugi::status_bad_pi: return "declaração ou instrução de processamento malformada" + onde;
    case pugi::status_bad_comment: return "comentário malformado" + onde;
    case pugi::status_bad_cdata: return "seção CDATA malformada" + onde;
    case pugi::status_bad_doctype: return "declaração DOCTYPE malformada" + onde;
    case pugi::status_bad_pcdata: return "texto malformado" + onde;
    case pugi::status_bad_start_element: return "marca de abertura malformada" + onde;
    case pugi::status_bad_attribute: return "atributo malformado" + onde;
    case pugi::status_bad_end_element: return "marca de fechamento malformada" + onde;
    case pugi::status_end_element_mismatch: return "marcas de abertura e fechamento não correspondem" + onde;
    case pugi::status_no_document_element: return "o documento não tem nenhum elemento";
    default: return "XML malformado" + onde;
  }
}

// The element's name when it is an SVG element (unprefixed in the SVG or no namespace, or
// with a prefix bound to SVG); empty for foreign elements.
std::string nome_svg(const pugi::xml_node& n) {
  const std::string_view nome = n.name();
  const auto dois_pontos = nome.find(':');
  const std::string prefixo(dois_pontos == std::string_view::npos ? std::string_view() : nome.substr(0, dois_pontos));
  const std::string local(dois_pontos == std::string_view::npos ? nome : nome.substr(dois_pontos + 1));
  const std::string declaracao = prefixo.empty() ? "xmlns" : "xmlns:" + prefixo;
  // The nearest declaration decides, so an inner xmlns overrides an outer one. The climb ends at
  // the document node, which is not an element.
  for (pugi::xml_node a = n; a && a.type() == pugi::node_element; a = a.parent())
    if (pugi::xml_attribute ns = a.attribute(declaracao.c_str()))
      return std::string_view(ns.value()) == SVG_NS ? local : "";
  // Undeclared: a plain name reads as SVG, a prefix bound nowhere is foreign.
  return prefixo.empty() ? local : "";
}

std::string nome_da_forma(const pugi::xml_node& n, const std::string& nome) {
  const std::string_view id = aparado(n.attribute("id").value());
  // A blank id tells nothing, and one that is not valid UTF-8 would spoil the message, so the
  // shape is then named by its tag alone.
  if (id.empty() || !utf8_valido(id)) return "<" + nome + ">";
  return "<" + nome + " id=\"" + citar(id, 40) + "\">";
}

// A presentation property from its attribute or the style attribute (which wins), trimmed
// and lower-cased; absent when neither gives it.
std::optional<std::string> propriedade(const pugi::xml_node& n, std::string_view nome) {
  // The attribute is read first so that a style declaration can replace it; among repeated
  // declarations the last one wins. `nome` must be in lower case, because the declared names are
  // lowered before the comparison.
  std::optional<std::string> valor;
  if (pugi::xml_attribute a = n.attribute(std::string(nome).c_str())) valor = em_minusculas(aparado(a.value()));
  std::string_view estilo = n.attribute("style").value();
  while (!estilo.empty()) {
    const auto fim = estilo.find(';');
    const std::string_view declaracao = estilo.substr(0, fim);
    const auto dois = declaracao.find(':');
    if (dois != std::string_view::npos && em_minusculas(aparado(declaracao.substr(0, dois))) == nome) {
      std::string v = em_minusculas(aparado(declaracao.substr(dois + 1)));
      // Without this cut "none !important" would not compare equal to "none", and a hidden element
      // would be drawn.
      if (const auto imp = v.find("!important"); imp != std::string::npos) v = std::string(aparado(v.substr(0, imp)));
      valor = v;
    }
    if (fim == std::string_view::npos) break;
    estilo.remove_prefix(fim + 1);
  }
  return valor;
}

// Looks at this element alone. Hidden ancestors need no check, since the walk does not descend
// into them.
bool oculto(const pugi::xml_node& n) { return propriedade(n, "display") == "none"; }

// The element's fill rule: its own, else the one it inherits.
bool par_impar(const pugi::xml_node& n, bool herdado) {
  // An absent value, "inherit" or an unknown word falls through to the inherited rule.
  const std::optional<std::string> regra = propriedade(n, "fill-rule");
  if (regra == "evenodd") return true;
  if (regra == "nonzero") return false;
  return herdado;
}

// The size that percentages refer to, in the user units of the content being walked.
struct Viewport {
  double largura = 0, altura = 0;
};

enum class Eixo { X, Y, OUTRO };

// A length in user units (CSS pixels at 96 per inch); absent when it is no length.
std::optional<double> comprimento(std::string_view texto, Eixo eixo, const Viewport& vp) {
  texto = aparado(texto);
  if (texto.empty()) return std::nullopt;
  std::size_t fim = 0;
  // An e belongs to the number only before a digit or a sign. So "1e3" is taken whole, while "2em"
  // stops at the e and leaves "em" as the unit.
  while (fim < texto.size() && (std::isdigit(static_cast<unsigned char>(texto[fim])) || texto[fim] == '.' ||
                                texto[fim] == '-' || texto[fim] == '+' ||
                                ((texto[fim] == 'e' || texto[fim] == 'E') && fim + 1 < texto.size() &&
                                 (std::isdigit(static_cast<unsigned char>(texto[fim + 1])) || texto[fim + 1] == '-' ||
                                  texto[fim + 1] == '+'))))
    ++fim;
  const std::vector<double> numero = ler_numeros(texto.substr(0, fim));
  if (numero.size() != 1) return std::nullopt;
  const std::string unidade = em_minusculas(aparado(texto.substr(fim)));
  double fator = 1;
  if (unidade.empty() || unidade == "px") fator = 1;
  else if (unidade == "mm") fator = PPI_PADRAO / 25.4;
  else if (unidade == "cm") fator = PPI_PADRAO / 2.54;
  else if (unidade == "in") fator = PPI_PADRAO;
  else if (unidade == "pt") fator = PPI_PADRAO / 72;
  else if (unidade == "pc") fator = PPI_PADRAO / 6;
  else if (unidade == "em") fator = 16;
  else if (unidade == "ex") fator = 8;
  else if (unidade == "%") {
    // Lengths tied to neither axis, such as a radius, use the diagonal divided by the square root
    // of 2. In a 300 by 400 viewport that is sqrt((90000 + 160000) / 2), about 353.6, so 10% gives
    // about 35.4.
    const double base = eixo == Eixo::X   ? vp.largura
                        : eixo == Eixo::Y ? vp.altura
                                          : std::sqrt((vp.largura * vp.largura + vp.altura * vp.altura) / 2);
    fator = base / 100;
  } else
    return std::nullopt;
  const double v = numero[0] * fator;
  // A huge number times its unit factor can overflow to infinity; that counts as no length.
  return std::isfinite(v) ? std::optional<double>(v) : std::nullopt;
}

struct CaixaDeVisao {
  double x = 0, y = 0, largura = 0, altura = 0;
};

std::optional<CaixaDeVisao> caixa_de_visao(const pugi::xml_node& n) {
  const std::vector<double> v = ler_numeros(n.attribute("viewBox").value());
  // Written as !(v > 0) so that NaN fails as well as zero and negative sizes; ajuste_da_caixa
  // divides by both.
  if (v.size() != 4 || !(v[2] > 0) || !(v[3] > 0)) return std::nullopt;
  return CaixaDeVisao{v[0], v[1], v[2], v[3]};
}

// The view box mapped onto a viewport of that size, as preserveAspectRatio asks.
Matriz2D ajuste_da_caixa(const CaixaDeVisao& cv, double largura, double altura, std::string_view proporcao) {
  // Example: a box of 100 by 50 at the origin in a 200 by 200 viewport has sx = 2 and sy = 4. By
  // default the smaller scale, 2, is used and the spare 100 in height is halved, so ty = 50. With
  // "slice" the scale is 4 and tx = (200 - 400) * 0.5 = -100, the overflow being shared by both
  // sides.
  std::vector<std::string> palavras;
  std::string p = em_minusculas(proporcao);
  for (std::size_t i = 0; i < p.size();) {
    while (i < p.size() && std::isspace(static_cast<unsigned char>(p[i]))) ++i;
    std::size_t j = i;
    while (j < p.size() && !std::isspace(static_cast<unsigned char>(p[j]))) ++j;
    if (j > i) palavras.push_back(p.substr(i, j - i));
    i = j;
  }
  // With "defer" removed, the alignment is the first word and "meet" or "slice" the second in
  // either form.
  if (!palavras.empty() && palavras[0] == "defer") palavras.erase(palavras.begin());
  const std::string alinhamento = palavras.empty() ? "xmidymid" : palavras[0];
  const bool fatiar = palavras.size() > 1 && palavras[1] == "slice";
  double sx = largura / cv.largura, sy = altura / cv.altura;
  if (alinhamento == "none") return Matriz2D{sx, 0, 0, sy, -cv.x * sx, -cv.y * sy};
  const double s = fatiar ? std::max(sx, sy) : std::min(sx, sy);
  // Share of the spare room placed before the box: 0 for min, 1 for max, and 0.5 for mid or an
  // alignment not recognised.
  auto fracao = [&](std::string_view chave) {
    if (alinhamento.find(std::string(chave) + "min") != std::string::npos) return 0.0;
    if (alinhamento.find(std::string(chave) + "max") != std::string::npos) return 1.0;
    return 0.5;
  };
  const double tx = -cv.x * s + (largura - cv.largura * s) * fracao("x");
  const double ty = -cv.y * s + (altura - cv.altura * s) * fracao("y");
  return Matriz2D{s, 0, 0, s, tx, ty};
}

std::vector<Point> pontos_da_lista(std::string_view texto) {
  const std::vector<double> v = ler_numeros(texto);
  std::vector<Point> p;
  // A last number without a partner is dropped: five numbers give two points.
  for (std::size_t i = 0; i + 1 < v.size(); i += 2) p.push_back({v[i], v[i + 1]});
  return p;
}

// One walk over one document. The document and the callback are held by handle and by reference,
// so both must outlive this object.
class Percurso {
 public:
  Percurso(const pugi::xml_document& doc, const std::function<void(const ElementoSVG&)>& cada) : cada_(cada) {
    // Indexes the whole document before the walk, so a <use> may point at an element further down.
    // It goes without recursion because the depth limit is not applied here: down to the first
    // child, else to the next sibling, else up until an ancestor has one. Climbing past the
    // document gives a null node and ends the loop.
    for (pugi::xml_node n = doc.first_child(); n;) {
      if (n.type() == pugi::node_element) {
        // emplace keeps the entry already there, so with duplicate ids the first element in the
        // document is the one referenced.
        if (const char* id = n.attribute("id").value(); *id) ids_.emplace(id, n);
        if (n.first_child()) {
          n = n.first_child();
          continue;
        }
      }
      while (n && !n.next_sibling()) n = n.parent();
      if (n) n = n.next_sibling();
    }
  }

  void raiz(const pugi::xml_node& svg) {
    const std::optional<CaixaDeVisao> cv = caixa_de_visao(svg);
    Viewport vp{cv ? cv->largura : 0, cv ? cv->altura : 0};
    const auto largura = comprimento(svg.attribute("width").value(), Eixo::X, vp);
    const auto altura = comprimento(svg.attribute("height").value(), Eixo::Y, vp);
    // When either size is a percentage, both fall back to the view box size, which leaves the
    // drawing at scale 1. Otherwise the sizes set the scale: 200mm by 100mm with a box of 200 by
    // 100 gives about 755.9 by 378 user units, a scale of about 3.78.
    const bool percentual = std::strchr(svg.attribute("width").value(), '%') || std::strchr(svg.attribute("height").value(), '%');
    Matriz2D m;
    if (cv) {
      const double w = largura && !percentual ? *largura : cv->largura;
      const double h = altura && !percentual ? *altura : cv->altura;
      m = ajuste_da_caixa(*cv, w, h, svg.attribute("preserveAspectRatio").value());
      // The matrix already holds the scale, so percentages further in refer to the view box and
      // not to the outer size.
      vp = {cv->largura, cv->altura};
    } else {
      vp = {largura.value_or(0), altura.value_or(0)};
    }
    if (oculto(svg)) return;
    const Herdada regra(par_impar_, par_impar(svg, false));
    cada_(ElementoSVG{});
    filhos(svg, m, vp, 1);
  }

 private:
  // The fill rule an element hands its children, for as long as it is being walked.
  class Herdada {
   public:
    // Pushing here and popping in the destructor keeps the stack matched to the open elements on
    // early returns and exceptions too. A copy would pop twice, hence the deleted operations. The
    // object needs a name at the point of use: a temporary would pop at once.
    Herdada(std::vector<bool>& pilha, bool valor) : pilha_(pilha) { pilha_.push_back(valor); }
    ~Herdada() { pilha_.pop_back(); }
    Herdada(const Herdada&) = delete;
    Herdada& operator=(const Herdada&) = delete;

   private:
    std::vector<bool>& pilha_;
  };
  bool herdada() const { return !par_impar_.empty() && par_impar_.back(); }

  void filhos(const pugi::xml_node& n, const Matriz2D& m, const Viewport& vp, int profundidade) {
    for (pugi::xml_node f = n.first_child(); f; f = f.next_sibling())
      if (f.type() == pugi::node_element) elemento(f, m, vp, profundidade);
  }

  Matriz2D transformacao(const pugi::xml_node& n, const Matriz2D& m) {
    // Outer matrices are the receiver and inner ones the argument throughout the walk; swapping
    // them would apply the transforms in the wrong order. Text that gives no transform counts as a
    // default matrix.
    const char* t = n.attribute("transform").value();
    if (!*t) return m;
    return m.vezes(ler_transformacao(t).value_or(Matriz2D{}));
  }

  std::optional<double> atributo(const pugi::xml_node& n, const char* nome, Eixo eixo, const Viewport& vp) {
    // A missing attribute reads as empty text in pugixml and so comes out absent, leaving the
    // default to the caller.
    return comprimento(n.attribute(nome).value(), eixo, vp);
  }

  void elemento(const pugi::xml_node& n, const Matriz2D& fora, const Viewport& vp, int profundidade) {
    if (profundidade > PROFUNDIDADE_MAXIMA)
      throw ErroDeSVG("elementos aninhados em mais de " + std::to_string(PROFUNDIDADE_MAXIMA) + " níveis");
    const std::string nome = nome_svg(n);
    if (nome.empty() || oculto(n)) return;
    // Pushed before the dispatch, so herdada() below already gives this element's own rule, for
    // its children and for the shape it reports.
    const Herdada regra(par_impar_, par_impar(n, herdada()));
    // Text and images are only announced, without geometry, so their transform is not read and
    // their children are not visited.
    if (nome == "text" || nome == "image") {
      cada_({nome == "text" ? TipoDeElemento::TEXTO : TipoDeElemento::IMAGEM, {}});
      return;
    }
    const Matriz2D m = transformacao(n, fora);
    if (nome == "g" || nome == "a" || nome == "switch") {
      cada_(ElementoSVG{});
      filhos(n, m, vp, profundidade + 1);
    } else if (nome == "svg") {
      cada_(ElementoSVG{});
      svg_interno(n, n, m, vp, profundidade);
    } else if (nome == "use") {
      cada_(ElementoSVG{});
      usar(n, m, vp, profundidade);
    } else if (eh_forma(nome)) {
      // Both lambdas capture the locals of this call by reference. The callback must use them
      // before it returns; kept for later they would refer to variables that are gone.
      cada_({TipoDeElemento::FORMA, [&](const EmissorDeSegmentos& emitir) { return forma(n, nome, vp, m, emitir); },
             [&] { return nome_da_forma(n, nome); }, herdada()});
    }
    // defs, symbol, clipPath, mask, marker, pattern and the rest are read only through <use>.
  }

  // A nested viewport: an <svg> inside the document, or one a <use> points at (whose own
  // width and height then win).
  void svg_interno(const pugi::xml_node& n, const pugi::xml_node& medidas, const Matriz2D& m, const Viewport& vp,
                   int profundidade) {
    // Position and size are measured in the outer viewport. The position comes from the <svg>
    // itself even when the size comes from the <use>; a missing size means the full outer one.
    const double x = atributo(n, "x", Eixo::X, vp).value_or(0), y = atributo(n, "y", Eixo::Y, vp).value_or(0);
    const double w = atributo(medidas, "width", Eixo::X, vp).value_or(vp.largura);
    const double h = atributo(medidas, "height", Eixo::Y, vp).value_or(vp.altura);
    // The shift goes outside the view box fit, so x and y are not scaled by it.
    Matriz2D dentro = m.vezes(Matriz2D::translacao(x, y));
    Viewport novo{w, h};
    if (auto cv = caixa_de_visao(n)) {
      dentro = dentro.vezes(ajuste_da_caixa(*cv, w, h, n.attribute("preserveAspectRatio").value()));
      novo = {cv->largura, cv->altura};
    }
    filhos(n, dentro, novo, profundidade + 1);
  }

  void usar(const pugi::xml_node& u, const Matriz2D& m, const Viewport& vp, int profundidade) {
    std::string_view href = u.attribute("href").value();
    // Without a plain href, an attribute with a prefix, such as xlink:href, is taken; the length
    // test demands something before the colon.
    if (href.empty())
      for (pugi::xml_attribute a : u.attributes())
        if (std::string_view nome = a.name(); nome.size() > 5 && nome.substr(nome.size() - 5) == ":href") href = a.value();
    href = aparado(href);
    if (href.size() < 2 || href.front() != '#') return;  // another file: not read
    auto it = ids_.find(std::string(href.substr(1)));
    if (it == ids_.end()) return;
    const pugi::xml_node alvo = it->second;
    // A reference to itself or to an element around it never ends; nor does a chain too deep.
    for (pugi::xml_node a = u; a; a = a.parent())
      if (a == alvo) return;
    // Catches cycles that run through several references. If group A uses B and B uses A, walking
    // A opens B, then A, and the second request for B finds it still open and stops.
    for (const auto& aberto : usos_)
      if (aberto == alvo) return;
    if (usos_.size() >= USOS_ANINHADOS) return;
    // From here to the pop_back there is no return. An exception in between may leave the entry
    // behind, because it ends the whole walk.
    usos_.push_back(alvo);
    const double x = atributo(u, "x", Eixo::X, vp).value_or(0), y = atributo(u, "y", Eixo::Y, vp).value_or(0);
    const Matriz2D aqui = m.vezes(Matriz2D::translacao(x, y));
    const std::string nome = nome_svg(alvo);
    if (nome == "symbol") {
      if (!oculto(alvo)) {
        // herdada() is here the rule of the <use>, which elemento pushed: the target inherits from
        // where it is used, not from where it is defined.
        const Herdada regra(par_impar_, par_impar(alvo, herdada()));
        cada_(ElementoSVG{});
        const double w = atributo(u, "width", Eixo::X, vp).value_or(vp.largura);
        const double h = atributo(u, "height", Eixo::Y, vp).value_or(vp.altura);
        Matriz2D dentro = transformacao(alvo, aqui);
        Viewport novo{w, h};
        if (auto cv = caixa_de_visao(alvo)) {
          dentro = dentro.vezes(ajuste_da_caixa(*cv, w, h, alvo.attribute("preserveAspectRatio").value()));
          novo = {cv->largura, cv->altura};
        }
        filhos(alvo, dentro, novo, profundidade + 1);
      }
    } else if (nome == "svg") {
      if (!oculto(alvo)) {
        const Herdada regra(par_impar_, par_impar(alvo, herdada()));
        cada_(ElementoSVG{});
        // If the <use> gives either size, both are read from it, and the one it lacks becomes that
        // of the outer viewport, not the target's own.
        svg_interno(alvo, u.attribute("width") || u.attribute("height") ? u : alvo, transformacao(alvo, aqui), vp,
                    profundidade + 1);
      }
    } else {
      // Goes through the usual path, which checks visibility, transform, fill rule and depth of
      // the target; it may be another <use>.
      elemento(alvo, aqui, vp, profundidade + 1);
    }
    usos_.pop_back();
  }

  static bool eh_forma(const std::string& nome) {
    return nome == "path" || nome == "rect" || nome == "circle" || nome == "ellipse" || nome == "line" ||
           nome == "polyline" || nome == "polygon";
  }

  // The shape's segments through `m`.
  CaminhoDaForma forma(const pugi::xml_node& n, const std::string& nome, const Viewport& vp, const Matriz2D& m,
                       const EmissorDeSegmentos& emitir) {
    // Tested before anything is emitted, so a transform that overflowed yields no segments at all.
    if (!finita(m)) return CaminhoDaForma::FORA_DO_ALCANCE;
    auto transformado = [&](SegmentoSVG s) {
      s.transformar(m);
      emitir(s);
    };
    if (nome == "path") {
      // Segments are emitted while the data is read, before the result is known. Empty data and
      // "none" validly draw nothing; other data that gives no segment is reported as SEM_CAMINHO.
      const std::string_view d = aparado(n.attribute("d").value());
      return ler_dados_de_caminho(d, transformado) > 0 || d.empty() || d == "none" ? CaminhoDaForma::LIDO
                                                                                    : CaminhoDaForma::SEM_CAMINHO;
    }
    auto v = [&](const char* a, Eixo e) { return atributo(n, a, e, vp); };
    CaminhoSVG c;
    if (nome == "rect") {
      // The radii are passed on as optionals, so a missing one can be told from a given 0.
      c = caminho_do_retangulo(v("x", Eixo::X).value_or(0), v("y", Eixo::Y).value_or(0), v("width", Eixo::X).value_or(0),
                               v("height", Eixo::Y).value_or(0), v("rx", Eixo::X), v("ry", Eixo::Y));
    } else if (nome == "circle") {
      const double r = v("r", Eixo::OUTRO).value_or(0);
      c = caminho_da_elipse(v("cx", Eixo::X).value_or(0), v("cy", Eixo::Y).value_or(0), r, r);
    } else if (nome == "ellipse") {
      c = caminho_da_elipse(v("cx", Eixo::X).value_or(0), v("cy", Eixo::Y).value_or(0), v("rx", Eixo::X).value_or(0),
                            v("ry", Eixo::Y).value_or(0));
    } else if (nome == "line") {
      c = caminho_de_pontos({{v("x1", Eixo::X).value_or(0), v("y1", Eixo::Y).value_or(0)},
                             {v("x2", Eixo::X).value_or(0), v("y2", Eixo::Y).value_or(0)}},
                            false);
    } else {
      c = caminho_de_pontos(pontos_da_lista(n.attribute("points").value()), nome == "polygon");
    }
    for (const SegmentoSVG& s : c) transformado(s);
    return CaminhoDaForma::LIDO;
  }

  static bool finita(const Matriz2D& m) {
    for (double x : {m.a, m.b, m.c, m.d, m.e, m.f})
      if (!std::isfinite(x)) return false;
    return true;
  }

  const std::function<void(const ElementoSVG&)>& cada_;
  std::unordered_map<std::string, pugi::xml_node> ids_;
  // Targets of the references now being expanded, innermost last.
  std::vector<pugi::xml_node> usos_;
  // One entry per open element that has pushed its rule; the last is the one in force.
  std::vector<bool> par_impar_;
};

// Keeps no state between calls: each one parses its file anew.
class AnalisadorPugixml : public AnalisadorSVG {
 public:
  void percorrer(const std::filesystem::path& caminho, const std::function<void(const ElementoSVG&)>& cada) override {
    pugi::xml_document doc;
    const pugi::xml_parse_result r = doc.load_file(caminho.c_str(), pugi::parse_default);
    if (!r) throw ErroDeSVG(motivo(r));
    const pugi::xml_node raiz = doc.document_element();
    const std::string nome = nome_svg(raiz);
    if (nome != "svg") throw ErroDeSVG("o elemento raiz é <" + citar(raiz.name()) + ">, não <svg>");
    // The nodes held by the walk point into `doc`, which lives until the walk is over.
    Percurso(doc, cada).raiz(raiz);
  }
};

}  // namespace

std::unique_ptr<AnalisadorSVG> carregar_analisador_svg() { return std::make_unique<AnalisadorPugixml>(); }

}  // namespace ravelin
