/*
 * Gives the shared remnant panel and library dialog their bar version: the texts, the cells and
 * tooltip of a row, the summaries, and the calls into BarService. The panel shows the offcuts of
 * one optimisation and registers the ticked ones; the dialog lists, totals and deletes the stored
 * ones. Both constructors end by loading a list, once the class's own overrides can be reached.
 */
#include <algorithm>

#include "core/numeros.h"
#include "services/bar_service.h"
#include "ui/linear_remnants_panel.h"
#include "ui/qtexto.h"

namespace ravelin {

namespace {

QString mm_inteiros(double mm) { return qtexto(texto_fixo(mm, 0)); }

QString curto(double v) { return qtexto(texto_curto(v)); }

// A negative (unlimited) quantity counts as none in the totals.
int pecas_de(const Bar& barra) { return std::max(barra.quantidade, 0); }

// Column numbers count the tick box as 0, so {1, 2, 4} right-aligns Barra, Comprimento and
// Posição, and {3} stretches Perfil. Reordering the headings means changing these lists and the
// cell order in linha together.
sobras_ui::TextosDoPainel textos_do_painel() {
  return {
      .colunas = {"Guardar", "Barra", "Comprimento", "Perfil", "Posição"},
      .colunas_elasticas = {3},
      .colunas_a_direita = {1, 2, 4},
      .marcar_todas = "Marcar todos",
      .guardar = "Guardar os marcados no estoque",
      .dica_guardar =
          "Cadastra os retalhos marcados na biblioteca, para serem consumidos automaticamente nos "
          "próximos jobs do mesmo perfil.",
      .titulo = "Retalhos",
      .nenhuma_marcada = "Marque ao menos um retalho para guardar no estoque.",
      .titulo_guardadas = "Retalhos guardados",
      .nota_vazia =
          "Nenhum retalho aproveitável nesta otimização — o que sobrou nas pontas está abaixo do "
          "comprimento mínimo configurado.",
  };
}

// There is no tick column here, so numbering starts at Comprimento. The alignment list names the
// left-aligned exceptions, the reverse of the panel's list.
sobras_ui::TextosDaBiblioteca textos_da_biblioteca() {
  return {
      .titulo = "Biblioteca de retalhos — barras",
      .titulo_das_caixas = "Biblioteca de retalhos",
      .largura = 640,
      .altura = 440,
      .resumo_quebra = true,
      .colunas = {"Comprimento", "Perfil", "Qtd.", "Total"},
      .coluna_elastica = 1,
      .colunas_a_esquerda = {1},
      .usar = "Usar no job",
      .dica_usar = "Carrega este retalho como a barra de matéria-prima da tela de corte.",
      .selecione = "Selecione um retalho.",
      .titulo_descartar = "Descartar retalho",
      .vazia =
          "Nenhum retalho guardado ainda. Eles aparecem aqui depois de otimizar um job e guardar os retalhos "
          "identificados.",
  };
}

}  // namespace

QString _metros(double mm) {
  if (mm >= 1000.0) return qtexto(texto_fixo(mm / 1000.0, 2)) + QStringLiteral(" m");
  return mm_inteiros(mm) + QStringLiteral(" mm");
}

SobrasLinearesPanel::SobrasLinearesPanel(QWidget* parent, std::shared_ptr<BarService> barras)
    : PainelComLista(parent, textos_do_painel()), barras_(std::move(barras)) {
  definir_sobras({});
}

SobrasLinearesPanel::~SobrasLinearesPanel() = default;

// Creates the service on first use and keeps it for later calls. barras_ may be null until then,
// so go through this function instead of the pointer.
BarService& SobrasLinearesPanel::barras() {
  if (!barras_) barras_ = std::make_shared<BarService>();
  return *barras_;
}

std::vector<BarPtr> SobrasLinearesPanel::registrar(const std::vector<BarPtr>& marcadas) {
  return barras().registrar_sobras_selecionadas(marcadas);
}

// The four cells fill columns 1 to 4, after the tick box. The tooltip repeats the length in
// millimetres because the cell rounds long ones: 1234 mm appears there as 1.23 m.
sobras_ui::Linha SobrasLinearesPanel::linha(int indice) const {
  const SobraLinear& sobra = item(indice);
  const std::string perfil = sobra.perfil();
  return {
      .celulas = {sobras_ui::numero_de_dois_digitos(sobra.numero_barra), _metros(sobra.comprimento_mm),
                  perfil.empty() ? QStringLiteral("—") : qtexto(perfil),
                  QStringLiteral("%1 → %2 mm").arg(mm_inteiros(sobra.inicio_mm), mm_inteiros(sobra.fim_mm()))},
      .dica = QStringLiteral(
                  "Retalho de %1 mm na ponta da barra %2.\nMeça a partir da ponta bruta: o pedaço começa em %3 mm.\n"
                  "Duplo clique mostra a barra no plano de corte.")
                  .arg(curto(sobra.comprimento_mm), QString::number(sobra.numero_barra), mm_inteiros(sobra.inicio_mm)),
  };
}

QString SobrasLinearesPanel::resumo_com_itens() const {
  double total = 0.0;
  for (const SobraLinear& sobra : sobras()) total += sobra.comprimento_mm;
  return QStringLiteral(
             "<b>%1 retalho(s) aproveitável(is)</b> identificado(s) automaticamente — <b>%2</b> de material que pode "
             "voltar para o estoque em vez de virar sucata.")
      .arg(QString::number(quantidade()), _metros(total));
}

QString SobrasLinearesPanel::texto_das_guardadas(int registros) const {
  return QStringLiteral(
             "%1 retalho(s) na biblioteca. Nos próximos jobs eles entram na frente das barras inteiras, quando o "
             "perfil bater.")
      .arg(registros);
}

BibliotecaSobrasLinearesDialog::BibliotecaSobrasLinearesDialog(QWidget* parent, std::shared_ptr<BarService> barras)
    : BibliotecaComLista(parent, textos_da_biblioteca()),
      barras_(barras ? std::move(barras) : std::make_shared<BarService>()) {
  // Reads the stock during construction, so barras_ has to be set by the initialiser list before
  // this call.
  recarregar();
}

BibliotecaSobrasLinearesDialog::~BibliotecaSobrasLinearesDialog() = default;

std::vector<BarPtr> BibliotecaSobrasLinearesDialog::listar() { return barras_->listar_sobras(); }

// One record stands for all pieces of a measure, so a single deletion removes the whole quantity,
// as pergunta_de_descarte warns.
void BibliotecaSobrasLinearesDialog::excluir_id(std::int64_t id) { barras_->excluir(id); }

// The last cell is the length of all pieces together: 4 pieces of 1500 mm give 6000 mm, shown in
// metres. The tooltip falls back to the description when the record has no name.
sobras_ui::Linha BibliotecaSobrasLinearesDialog::linha(int indice) const {
  const Bar& sobra = *registro(indice);
  const std::string perfil = sobra.perfil ? sobra.perfil->nome : std::string();
  return {
      .celulas = {_metros(sobra.comprimento_mm), perfil.empty() ? QStringLiteral("—") : qtexto(perfil),
                  QString::number(sobra.quantidade), _metros(sobra.comprimento_mm * pecas_de(sobra))},
      .dica = qtexto(sobra.nome.empty() ? sobra.descricao() : sobra.nome),
  };
}

// The first figure counts records, the second pieces. With 4 × 1500 mm and 2 × 800 mm it reports 2
// measures, 6 pieces and 7600 mm, written in metres.
QString BibliotecaSobrasLinearesDialog::resumo_com_itens() const {
  long long pecas = 0;
  double total = 0.0;
  for (const BarPtr& sobra : sobras()) {
    pecas += pecas_de(*sobra);
    total += sobra->comprimento_mm * pecas_de(*sobra);
  }
  return QStringLiteral("%1 medida(s) · %2 peça(s) guardada(s) · %3 em estoque")
      .arg(QString::number(sobras().size()), QString::number(pecas), _metros(total));
}

QString BibliotecaSobrasLinearesDialog::pergunta_de_descarte(int indice) const {
  const Bar& sobra = *registro(indice);
  return QStringLiteral("Remover '%1 mm' do estoque de retalhos?\nHá %2 peça(s) desta medida — todas serão removidas.")
      .arg(curto(sobra.comprimento_mm), QString::number(sobra.quantidade));
}

}  // namespace ravelin
