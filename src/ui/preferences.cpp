/*
 * Loads the workshop preferences from the settings store, saves them back, and builds the job
 * configurations from them. Reading and writing walk one list of keys, visitar, with Leitor or
 * Escritor as the visitor, so both sides agree on key and type. Loading starts from the defaults
 * and replaces a field when its stored value can be used; saving writes the fields as they stand.
 * Both run inside a Grupo, which must be destroyed before its store. The config_ methods copy
 * fields into the configurations and add the caller's per-job values.
 */
#include "ui/preferences.h"

#include <QSettings>
#include <QVariant>
#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "core/faixas.h"
#include "core/log.h"
#include "core/numeros.h"
#include "core/texto.h"
#include "ui/qtexto.h"
#include "ui/theme.h"

namespace ravelin {

namespace {

using NomeValido = bool (*)(std::string_view);

bool eh_tema(std::string_view nome) { return tema::tema_por_nome(nome) != nullptr; }

bool eh_escala(std::string_view nome) {
  for (const auto& e : tema::ESCALAS_DE_FONTE)
    if (e.chave == nome) return true;
  return false;
}

// Every field with its key, in the order of the record; f chooses how by the field's type. The
// figures a job's configuration carries come with the settings form's range, which the
// project file and the store hold them to: a stored value outside it is loaded as the nearest
// limit, so that no save of a job is refused for a figure the form never shows.
template <class P, class F>
void visitar(P& p, F&& f) {
  // A field without a line here is neither loaded nor saved. The third argument picks the
  // overload: a name check for text, a Faixa for a figure held to a range on loading, nothing for
  // a field taken as stored.
  f("tema", p.tema, NomeValido{eh_tema});
  f("escala_de_fonte", p.escala_de_fonte, NomeValido{eh_escala});
  f("qualidade", p.qualidade);
  f("tempo_limite_s", p.tempo_limite_s, FAIXA_TEMPO_LIMITE_S);
  f("separacao_mm", p.separacao_mm, FAIXA_SEPARACAO_MM);
  f("distancia_borda_mm", p.distancia_borda_mm, FAIXA_DISTANCIA_BORDA_MM);
  f("rotacao_forcada", p.rotacao_forcada);
  f("corte_guilhotinado", p.corte_guilhotinado);
  f("preferir_sobras", p.preferir_sobras);
  f("area_minima_sobra_mm2", p.area_minima_sobra_mm2, FAIXA_AREA_MINIMA_SOBRA_MM2);
  f("lado_minimo_sobra_mm", p.lado_minimo_sobra_mm, FAIXA_LADO_MINIMO_SOBRA_MM);
  f("maximo_sobras_por_chapa", p.maximo_sobras_por_chapa, FAIXA_SOBRAS_POR_CHAPA);
  f("razao_maxima_sobra", p.razao_maxima_sobra, FAIXA_RAZAO_MAXIMA_SOBRA);
  f("sobras_irregulares", p.sobras_irregulares);
  f("linear_qualidade", p.linear_qualidade);
  // From here on no range is applied, so an odd figure reaches the job configuration as it was
  // stored.
  f("linear_tempo_limite_s", p.linear_tempo_limite_s);
  f("linear_refile_mm", p.linear_refile_mm);
  f("linear_sobra_minima_mm", p.linear_sobra_minima_mm);
  f("linear_priorizar_sobras", p.linear_priorizar_sobras);
  f("ferramenta_id", p.ferramenta_id);
  f("profundidade_passe_mm", p.profundidade_passe_mm);
  f("passes", p.passes);
  f("folga_fundo_mm", p.folga_fundo_mm);
  f("z_seguranca_mm", p.z_seguranca_mm);
  f("abas_ativas", p.abas_ativas);
  f("abas_automatico", p.abas_automatico);
  f("abas_quantidade", p.abas_quantidade);
  f("abas_comprimento_mm", p.abas_comprimento_mm);
  f("abas_espessura_mm", p.abas_espessura_mm);
  f("abas_em_furos", p.abas_em_furos);
}

// The store hands back a typed value or its text, depending on the platform.
bool eh_texto(const QVariant& v) {
  return v.typeId() == QMetaType::QString || v.typeId() == QMetaType::QByteArray;
}

// Bool is left out on purpose of the number readers: a stored true does not become the figure 1.
bool eh_inteiro(const QVariant& v) {
  switch (v.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
      return true;
    default:
      return false;
  }
}

std::string texto_de(const QVariant& v) { return texto_utf8(v.toString()); }

// Gives nullopt for a missing key, a bool, or a stored infinity or NaN. Integers pass through
// double, which is exact for int but not for large 64-bit values; that is why id_de reads integers
// by its own path.
std::optional<double> numero_de(const QVariant& v) {
  if (eh_texto(v)) return ler_numero(texto_de(v));
  if (v.typeId() != QMetaType::Double && v.typeId() != QMetaType::Float && !eh_inteiro(v)) return std::nullopt;
  const double x = v.toDouble();
  if (!std::isfinite(x)) return std::nullopt;
  return x;
}

// Truncated toward zero; a value beyond int is unreadable, never a wrapped conversion.
std::optional<int> inteiro_de(const QVariant& v) {
  const std::optional<double> x = numero_de(v);
  if (!x) return std::nullopt;
  // Truncating before the range check keeps a value just past the limit: 2147483647.5 becomes
  // 2147483647 and is accepted, while 3e9 gives nullopt. Likewise 3.9 gives 3 and -3.9 gives -3.
  const double t = std::trunc(*x);
  if (t < std::numeric_limits<int>::min() || t > std::numeric_limits<int>::max()) return std::nullopt;
  return static_cast<int>(t);
}

// A missing key or a number gives nullopt, so the field keeps its default. Text is compared
// trimmed and in lower case, and text other than the four words reads as false, so " Sim " is true
// and "0" is false.
std::optional<bool> sim_nao_de(const QVariant& v) {
  if (v.typeId() == QMetaType::Bool) return v.toBool();
  if (!eh_texto(v)) return std::nullopt;
  const std::string t = minusculas(aparar(texto_de(v)));
  return t == "1" || t == "sim" || t == "yes" || t == "true";
}

// Ids are positive, so zero and negatives mean no id. That includes the -1 Escritor stores for an
// unset field, which therefore reads back as unset.
std::optional<std::int64_t> id_de(const QVariant& v) {
  std::optional<std::int64_t> id;
  if (eh_texto(v)) {
    id = ler_inteiro(texto_de(v));
  } else if (eh_inteiro(v)) {
    bool ok = false;
    const qlonglong x = v.toLongLong(&ok);
    if (ok) id = x;
  } else if (v.typeId() == QMetaType::Double) {
    // A store may hand an id back as a double: 12.0 is taken as 12, while 12.5 is refused rather
    // than rounded to some other tool's id.
    const double x = v.toDouble();
    // Whole and well inside int64, so the conversion is defined.
    if (std::isfinite(x) && x == std::trunc(x) && std::fabs(x) < 9.0e18) id = static_cast<std::int64_t>(x);
  }
  if (id && *id > 0) return id;
  return std::nullopt;
}

// Compares the stored text as it is, with no trimming or case folding, unlike the theme and text
// size names. A missing key converts to empty text and goes through the same comparison.
template <class E>
std::optional<E> membro_exato(const QVariant& v) {
  const std::string t = texto_de(v);
  for (E e : membros<E>())
    if (valor(e) == t) return e;
  return std::nullopt;
}

// The reading visitor: the field's type selects the overload. The operators are const because
// visitar receives a const Leitor, hence the mutable list of warnings. It keeps a reference to the
// store, which must outlive it and already be in the preferences group.
class Leitor {
 public:
  explicit Leitor(const QSettings& s) : s_(s) {}

  void operator()(const char* chave, std::string& campo, NomeValido valido) const {
    ler(chave, [&](const QVariant& v) {
      // The normalised name is what gets checked and kept, so " Escuro " is looked up as "escuro".
      // An unknown name leaves the default.
      const std::string nome = minusculas(aparar(texto_de(v)));
      if (valido(nome)) campo = nome;
    });
  }
  void operator()(const char* chave, NestingQuality& campo) const {
    ler(chave, [&](const QVariant& v) { campo = membro_exato<NestingQuality>(v).value_or(campo); });
  }
  void operator()(const char* chave, std::optional<RotationPolicy>& campo) const {
    // No value_or here: nullopt is a valid state of this field, so text that names no policy
    // clears it.
    ler(chave, [&](const QVariant& v) { campo = membro_exato<RotationPolicy>(v); });
  }
  void operator()(const char* chave, double& campo) const {
    ler(chave, [&](const QVariant& v) { campo = numero_de(v).value_or(campo); });
  }
  void operator()(const char* chave, int& campo) const {
    ler(chave, [&](const QVariant& v) { campo = inteiro_de(v).value_or(campo); });
  }
  void operator()(const char* chave, bool& campo) const {
    ler(chave, [&](const QVariant& v) { campo = sim_nao_de(v).value_or(campo); });
  }
  void operator()(const char* chave, std::optional<std::int64_t>& campo) const {
    ler(chave, [&](const QVariant& v) { campo = id_de(v); });
  }
  void operator()(const char* chave, double& campo, const Faixa& faixa) const {
    (*this)(chave, campo);
    // The clamp runs on whatever the field holds after reading, the default included when the key
    // was missing or unreadable. A correction adds its text to avisos_.
    campo = no_limite_da_faixa(campo, faixa, chave, avisos_);
  }
  void operator()(const char* chave, int& campo, const Faixa& faixa) const {
    (*this)(chave, campo);
    campo = static_cast<int>(contagem_no_limite(campo, faixa, chave, avisos_));
  }

  // What was loaded as the nearest limit of its range.
  const std::vector<std::string>& avisos() const { return avisos_; }

 private:
  // One key's trouble never reaches the others, nor the caller.
  template <class F>
  void ler(const char* chave, F&& atribuir) const {
    // A missing key comes back from QSettings as an invalid QVariant, which the converters handle,
    // so no separate test for the key is needed. Assigning is the last step of each reader, so a
    // conversion that throws leaves the field as it was.
    try {
      atribuir(s_.value(QString::fromUtf8(chave)));
    } catch (...) {
    }
  }
  const QSettings& s_;
  mutable std::vector<std::string> avisos_;
};

// The writing visitor, with overloads matching those of Leitor. It takes the name check and the
// range only to fit the same calls and ignores both: values are stored unclamped, and the limits
// apply at the next load.
class Escritor {
 public:
  explicit Escritor(QSettings& s) : s_(s) {}

  void operator()(const char* chave, const std::string& campo, NomeValido) const { gravar(chave, qtexto(campo)); }
  void operator()(const char* chave, NestingQuality campo) const { gravar(chave, qtexto(valor(campo))); }
  void operator()(const char* chave, const std::optional<RotationPolicy>& campo) const {
    gravar(chave, campo ? qtexto(valor(*campo)) : QString());
  }
  void operator()(const char* chave, double campo) const { gravar(chave, campo); }
  void operator()(const char* chave, int campo) const { gravar(chave, campo); }
  void operator()(const char* chave, bool campo) const { gravar(chave, campo); }
  void operator()(const char* chave, const std::optional<std::int64_t>& campo) const {
    // The cast names a type QVariant can be built from without ambiguity, since std::int64_t is
    // long on some platforms.
    gravar(chave, static_cast<qlonglong>(campo.value_or(-1)));
  }
  // Drops the range and forwards to the plain overload for double or int.
  template <class T>
  void operator()(const char* chave, const T& campo, const Faixa&) const {
    (*this)(chave, campo);
  }

 private:
  void gravar(const char* chave, const QVariant& v) const { s_.setValue(QString::fromUtf8(chave), v); }
  QSettings& s_;
};

// The group is closed again (and the store flushed, when asked) on every way out, so the
// store's other users (the window geometry) find it as they left it.
class Grupo {
 public:
  // The group prefixes the keys used until endGroup, so "tema" is stored as "preferencias/tema".
  Grupo(QSettings& s, bool gravar) : s_(s), gravar_(gravar) { s_.beginGroup(qtexto(Preferencias::GRUPO)); }
  ~Grupo() {
    s_.endGroup();
    if (gravar_) s_.sync();
  }
  Grupo(const Grupo&) = delete;
  Grupo& operator=(const Grupo&) = delete;

 private:
  QSettings& s_;
  bool gravar_;
};

// f on the group of the given store, or of the default one opened for this call only.
template <class F>
void no_grupo(QSettings* settings, bool gravar, F&& f) {
  // Declared before grupo so that it is destroyed after it: the destructor of Grupo still calls
  // endGroup and perhaps sync on this store.
  std::unique_ptr<QSettings> propria;
  if (!settings) {
    propria = std::make_unique<QSettings>(qtexto(Preferencias::ORGANIZACAO), qtexto(Preferencias::APLICACAO));
    settings = propria.get();
  }
  Grupo grupo(*settings, gravar);
  f(*settings);
}

}  // namespace

// Each field starts at its default, so an exception at any point still leaves a usable record,
// with the fields read before it kept.
Preferencias Preferencias::carregar(QSettings* settings) {
  Preferencias p;
  try {
    no_grupo(settings, false, [&](QSettings& s) {
      // Named rather than temporary, because the warnings it gathered are read after the visit.
      const Leitor leitor(s);
      visitar(p, leitor);
      for (const std::string& aviso : leitor.avisos())
        obter_logger("ravelin.ui.preferencias").warning("Preferência " + aviso);
    });
  } catch (...) {
    // Start-up goes on with what could be read.
  }
  return p;
}

// Unlike carregar, lets exceptions through to the caller; the unwinding still closes the group and
// syncs.
void Preferencias::salvar(QSettings* settings) const {
  no_grupo(settings, true, [&](QSettings& s) { visitar(*this, Escritor(s)); });
}

// The kerf comes from the job and is not a preference. A new nesting field must be added here as
// well as in visitar, or the optimiser never receives it.
NestingConfig Preferencias::config_nesting(double kerf_mm) const {
  return NestingConfig({.kerf_mm = kerf_mm,
                        .separacao_mm = separacao_mm,
                        .distancia_borda_mm = distancia_borda_mm,
                        .qualidade = qualidade,
                        .rotacao_forcada = rotacao_forcada,
                        .tempo_limite_s = tempo_limite_s,
                        .corte_guilhotinado = corte_guilhotinado,
                        .preferir_sobras = preferir_sobras,
                        .area_minima_sobra_mm2 = area_minima_sobra_mm2,
                        .lado_minimo_sobra_mm = lado_minimo_sobra_mm,
                        .maximo_sobras_por_chapa = maximo_sobras_por_chapa,
                        .razao_maxima_sobra = razao_maxima_sobra,
                        .sobras_irregulares = sobras_irregulares});
}

// Shared by config_usinagem and config_abas, so the tab settings are the same for both kinds of
// machine.
TabConfig Preferencias::config_abas_apenas() const {
  return TabConfig({.ativas = abas_ativas,
                    .automatico = abas_automatico,
                    .quantidade = abas_quantidade,
                    .comprimento_mm = abas_comprimento_mm,
                    .espessura_mm = abas_espessura_mm,
                    .em_furos = abas_em_furos});
}

// The store holds plain numbers, where 0 stands for unset; the configuration wants nullopt for
// that. A pass depth of 0 becomes nullopt and 2.5 stays 2.5. Only an exact zero is translated, so
// other values go on unchanged.
MachiningConfig Preferencias::config_usinagem(const std::optional<Tool>& tool) const {
  return MachiningConfig({.tool = tool,
                          .folga_fundo_mm = folga_fundo_mm,
                          .profundidade_passe_mm =
                              profundidade_passe_mm == 0.0 ? std::nullopt : std::optional(profundidade_passe_mm),
                          .passes = passes == 0 ? std::nullopt : std::optional(passes),
                          .z_seguranca_mm = z_seguranca_mm,
                          .abas = config_abas_apenas()});
}

// Tool, depths and passes are not passed on, so they stay at the configuration's own defaults
// whatever the preferences hold.
MachiningConfig Preferencias::config_abas() const {
  return MachiningConfig({.abas = config_abas_apenas(), .apenas_abas = true});
}

// The saw thickness is the per-job value here, and the rest comes from the fields prefixed
// linear_, independent of the sheet settings.
LinearConfig Preferencias::config_linear(double espessura_serra_mm) const {
  return LinearConfig({.espessura_serra_mm = espessura_serra_mm,
                       .refile_mm = linear_refile_mm,
                       .comprimento_minimo_sobra_mm = linear_sobra_minima_mm,
                       .qualidade = linear_qualidade,
                       .tempo_limite_s = linear_tempo_limite_s,
                       .priorizar_sobras = linear_priorizar_sobras});
}

}  // namespace ravelin
