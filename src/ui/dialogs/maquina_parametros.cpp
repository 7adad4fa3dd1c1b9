// The machine form read back: the parameter map it stands for, the machine, and the checks
// of OK.
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSpinBox>
#include <algorithm>
#include <array>
#include <nlohmann/json.hpp>
#include <string_view>

#include "core/exceptions.h"
#include "exporters/gcode/base_post_processor.h"
#include "persistence/formas_json.h"
#include "ui/dialogs/maquina.h"
#include "ui/guarda.h"
#include "ui/qtexto.h"

namespace ravelin {

using namespace maquina_form;

namespace {

using Json = nlohmann::ordered_json;

// A parameter that gains its own field must be added here too. Otherwise json_livre also lists it
// in the JSON box, and that copy overrides the field on saving. The order is irrelevant because
// the lookup is linear, but the declared size must match the entries: a larger size would leave
// empty views that match an empty key.
constexpr std::array<std::string_view, 24> CHAVES_PROMOVIDAS{"rpm",
                                                             "usar_thc",
                                                             "z_giro_mm",
                                                             "canto_faca",
                                                             "forca_faca",
                                                             "lead_forma",
                                                             "lead_in_mm",
                                                             "overcut_mm",
                                                             "lead_out_mm",
                                                             "passes_faca",
                                                             "extensao_saida",
                                                             "laser_dinamico",
                                                             "pierce_delay_s",
                                                             "z_seguranca_mm",
                                                             "altura_corte_mm",
                                                             "codigo_thc_liga",
                                                             "offset_lamina_mm",
                                                             "codigo_tocha_liga",
                                                             "metodo_perfuracao",
                                                             "codigo_thc_desliga",
                                                             "altura_perfuracao_mm",
                                                             "codigo_tocha_desliga",
                                                             "velocidade_faca_cm_s",
                                                             "profundidade_lamina_mm"};

// Line and column (from 1, in characters) of a byte offset of a UTF-8 text.
std::pair<int, int> linha_e_coluna(std::string_view texto, std::size_t deslocamento) {
  // Clamped so that an offset past the end gives the position just after the last character.
  deslocamento = std::min(deslocamento, texto.size());
  int linha = 1, coluna = 1;
  for (std::size_t i = 0; i < deslocamento; ++i) {
    const auto c = static_cast<unsigned char>(texto[i]);
    if (c == '\n') {
      ++linha;
      coluna = 1;
    } else if ((c & 0xC0) != 0x80) {
      ++coluna;
    }
  }
  return {linha, coluna};
}

// The reader's own description, without its "[json.exception...] parse error at line L,
// column C: " prefix: the position is given again, counted on the box's text.
std::string descricao_do_erro(const Json::parse_error& e) {
  const std::string_view texto = e.what();
  const std::size_t fim_do_nome = texto.find("] ");
  const std::size_t inicio = texto.find(": ", fim_do_nome == std::string_view::npos ? 0 : fim_do_nome);
  return std::string(inicio == std::string_view::npos ? texto : texto.substr(inicio + 2));
}

}  // namespace

namespace maquina_form {

bool chave_promovida(std::string_view chave) {
  return std::find(CHAVES_PROMOVIDAS.begin(), CHAVES_PROMOVIDAS.end(), chave) != CHAVES_PROMOVIDAS.end();
}

QString json_livre(const Parametros& parametros) {
  Parametros livres;
  for (const auto& [chave, valor] : parametros)
    if (!chave_promovida(chave)) livres.definir(chave, valor);
  // Without this return the box would open with "{}" instead of blank.
  if (livres.empty()) return {};
  // The last argument turns off ASCII escaping, so accented letters stay readable in the box.
  return qtexto(parametros_para_objeto(livres).dump(2, ' ', false));
}

Parametros ler_json_livre(const QString& texto) {
  // Leading blanks are not read but count for the position shown.
  qsizetype inicio = 0;
  while (inicio < texto.size() && texto[inicio].isSpace()) ++inicio;
  const QString aparado = texto.trimmed();
  if (aparado.isEmpty()) return {};
  const std::string utf8 = texto_utf8(aparado);
  Json lido;
  try {
    lido = Json::parse(utf8);
  } catch (const Json::parse_error& e) {
    const std::string inteiro = texto_utf8(texto);
    // The index counts UTF-16 units while the parser counts bytes, so the skipped prefix is
    // measured again in UTF-8.
    const std::size_t antes = static_cast<std::size_t>(texto.left(inicio).toUtf8().size());
    const auto [linha, coluna] = linha_e_coluna(inteiro, antes + (e.byte > 0 ? e.byte - 1 : 0));
    throw ValidationError("O texto em 'Outros parâmetros' não é JSON válido: " + descricao_do_erro(e) + " (linha " +
                          std::to_string(linha) + ", coluna " + std::to_string(coluna) +
                          ").\n\nCorrija ou apague o texto antes de salvar — gravar assim apagaria os parâmetros já "
                          "cadastrados nesta máquina.");
  }
  // Valid JSON such as [1, 2] or 5 parses without error but has no keys to store.
  if (!lido.is_object())
    throw ValidationError(
        "'Outros parâmetros' precisa ser um objeto JSON entre chaves, no formato {\"chave\": valor}.");
  return parametros_de_objeto(lido);
}

}  // namespace maquina_form

// A hidden row adds no entry at all, which differs from an entry without a value:
// parametros_informados leaves the stored parameter alone in the first case and deletes it in the
// second.
std::vector<std::pair<std::string, std::optional<ValorParametro>>> MaquinaDialog::Partes::valores_dos_campos() const {
  const PerfilDeProcesso& p = perfil();
  std::set<std::string> mostradas;
  for (CampoMaquina c : p.campos) mostradas.insert(std::string(valor(c)));
  std::vector<std::pair<std::string, std::optional<ValorParametro>>> valores;
  // Zero in a numeric box means "not set", so the key is removed instead of being stored as 0.
  auto numero = [](double v) { return v == 0.0 ? std::nullopt : std::optional<ValorParametro>(v); };
  auto escolha = [](const QComboBox* lista) -> std::optional<ValorParametro> {
    const QVariant dado = lista->currentData();
    if (!dado.isValid()) return std::nullopt;
    // Tested before the conversion to text, which would turn false into the non-empty string
    // "false" and store a string instead of a boolean.
    if (dado.typeId() == QMetaType::Bool) return ValorParametro(dado.toBool());
    const QString texto = dado.toString();
    return texto.isEmpty() ? std::nullopt : std::optional<ValorParametro>(texto_utf8(texto));
  };
  auto codigo = [](const QLineEdit* linha) {
    const QString texto = linha->text().trimmed();
    return texto.isEmpty() ? std::nullopt : std::optional<ValorParametro>(texto_utf8(texto));
  };

  for (const auto& [chave, caixa] : numericas)
    if (mostradas.contains(chave)) valores.emplace_back(chave, numero(caixa->value()));
  // Kept apart from the other numeric boxes so that the count is stored as an integer, not as a
  // double.
  if (mostradas.contains("passes_faca"))
    valores.emplace_back("passes_faca", passes_faca->value() == 0
                                            ? std::nullopt
                                            : std::optional<ValorParametro>(std::int64_t{passes_faca->value()}));
  for (const auto& [chave, lista] : {std::pair{"lead_forma", lead_forma}, std::pair{"laser_dinamico", laser_dinamico},
                                     std::pair{"usar_thc", usar_thc}, std::pair{"metodo_perfuracao", metodo_perfuracao},
                                     std::pair{"canto_faca", canto_faca}})
    if (mostradas.contains(chave)) valores.emplace_back(chave, escolha(lista));
  // Here one row key covers two parameters, so the visibility test uses the row's name and the
  // entries use the parameters' names.
  if (mostradas.contains("codigos_tocha")) {
    valores.emplace_back("codigo_tocha_liga", codigo(tocha_liga));
    valores.emplace_back("codigo_tocha_desliga", codigo(tocha_desliga));
  }
  if (mostradas.contains("codigos_thc")) {
    valores.emplace_back("codigo_thc_liga", codigo(thc_liga));
    valores.emplace_back("codigo_thc_desliga", codigo(thc_desliga));
  }
  // The process profile names the parameter that receives the power. Without such a name the value
  // goes only to potencia_padrao, in maquina().
  if (mostradas.contains("potencia") && p.chave_potencia)
    valores.emplace_back(*p.chave_potencia, numero(potencia->value()));
  return valores;
}

// Builds the map in layers, later ones winning: stored values, profile defaults, visible fields,
// JSON box, extension. If rpm is stored as 12000, it survives while its row is hidden, is removed
// when the visible box is at 0, and becomes 9000 if the JSON box says so. Stored parameters
// without a field are not copied, so deleting one from the JSON box deletes it from the machine.
// Throws ValidationError when that box cannot be read.
Parametros MaquinaDialog::Partes::parametros_informados() const {
  Parametros saida;
  for (const auto& [chave, valor] : parametros_originais)
    if (chave_promovida(chave)) saida.definir(chave, valor);
  // Defaults fill gaps only. They come before the fields so that a visible field left empty still
  // removes its key.
  for (const auto& [chave, valor] : perfil().parametros_iniciais)
    if (!saida.contem(chave)) saida.definir(chave, valor);
  for (const auto& [chave, valor] : valores_dos_campos()) {
    if (valor)
      saida.definir(chave, *valor);
    else
      saida.remover(chave);
  }
  // The JSON box wins over the fields.
  for (const auto& [chave, valor] : ler_json_livre(json->toPlainText())) saida.definir(chave, valor);
  // Applied last, so the extension list decides this key even when the JSON box also contains it.
  const QString ext = extensao->currentText().trimmed();
  if (ext.isEmpty())
    saida.remover("extensao_saida");
  else
    saida.definir("extensao_saida", texto_utf8(ext));
  return saida;
}

// Stops at the first failed check, so the operator sees one problem at a time, with the focus
// moved to the box at fault for the JSON and the extension.
bool MaquinaDialog::Partes::conferir() {
  if (!widgets::exigir_preenchido(*nome, *aviso_nome,
                                  QString::fromUtf8("Dê um nome à máquina — é por ele que você a escolhe antes de "
                                                    "otimizar, e ele vai no cabeçalho do G-code.")))
    return false;
  try {
    // The result is discarded; only the exception matters. maquina() parses the same text again
    // and does not catch the error itself.
    ler_json_livre(json->toPlainText());
  } catch (const ValidationError& e) {
    detalhe_guarda::mostrar(&dialogo, "Parâmetros inválidos", e.what());
    json->setFocus(Qt::OtherFocusReason);
    return false;
  }
  const std::string ext = texto_utf8(extensao->currentText().trimmed());
  // Blank is accepted and means the dialect's default. The normalised form serves only as a test
  // here: parametros_informados stores the trimmed text as typed.
  if (!ext.empty() && !normalizar_extensao(std::string_view(ext))) {
    detalhe_guarda::mostrar(&dialogo, "Extensão inválida",
                            extensao_recusada(ext) + "\n\nDeixe em branco para usar a extensão padrão do dialeto.");
    extensao->setFocus(Qt::OtherFocusReason);
    return false;
  }
  return true;
}

// Each call builds a new Machine from the current state of the form and leaves the one held in
// p_->machine untouched. Call it after conferir() has accepted the form, since unreadable JSON
// makes it throw.
MachinePtr MaquinaDialog::maquina() const {
  const PerfilDeProcesso& perfil = p_->perfil();
  auto m = std::make_shared<Machine>();
  m->nome = texto_utf8(p_->nome->text().trimmed());
  m->fabricante = texto_utf8(p_->fabricante->text().trimmed());
  m->tipo_processo = perfil.processo;
  // Takes the data attached to the list entry, not the label the operator sees.
  m->dialeto_controlador = texto_utf8(p_->dialeto->currentData().toString());
  // The box may still hold a kerf from another process, so a process with a fixed zero kerf
  // ignores it.
  m->kerf_padrao_mm = perfil.kerf_fixo_zero ? 0.0 : p_->kerf->value();
  m->velocidade_corte_mm_min = p_->velocidade_corte->value();
  m->velocidade_deslocamento_mm_min = p_->velocidade_deslocamento->value();
  m->potencia_padrao = p_->potencia->value();
  m->parametros = p_->parametros_informados();
  m->observacoes_mcodes_proprietarios = texto_utf8(p_->mcodes->toPlainText().trimmed());
  return m;
}

}  // namespace ravelin
