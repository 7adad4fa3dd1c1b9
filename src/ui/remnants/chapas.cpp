/*
 * Gives the shared remnant panel and library dialog their sheet version, working with areas,
 * thickness and material where the bar version has lengths and profiles. The panel presents the
 * leftovers of one optimisation and hands the ticked ones to SheetService; the dialog shows what
 * that service has stored and deletes from it. Both set up the service before loading their first
 * list.
 */
#include "core/numeros.h"
#include "core/units.h"
#include "services/sheet_service.h"
#include "ui/qtexto.h"
#include "ui/remnants_panel.h"

namespace ravelin {

namespace {

// Takes mm² and shows m² with three decimals, so the last digit is worth 1000 mm²: a 300 × 200 mm
// piece is 60000 mm², or 0.06 m².
QString m2(double area_mm2) { return qtexto(texto_fixo(mm2_to_m2(area_mm2), 3)) + QStringLiteral(" m²"); }

QString curto(double v) { return qtexto(texto_curto(v)); }

// Takes the pointer because both the sheet and its material may be null; either case gives a dash.
QString material_de(const SheetPtr& chapa) {
  return chapa && chapa->material ? qtexto(chapa->material->nome) : QStringLiteral("—");
}

QString medida(const Sheet& chapa) {
  return QStringLiteral("%1 × %2 mm").arg(curto(chapa.largura_mm), curto(chapa.altura_mm));
}

// With the tick box as column 0, Medida and Material share the spare width, and Chapa and Área are
// right-aligned. The headings after the first must keep the order of the cells in linha.
sobras_ui::TextosDoPainel textos_do_painel() {
  return {
      .colunas = {"Guardar", "Chapa", "Medida", "Área", "Material"},
      .colunas_elasticas = {2, 4},
      .colunas_a_direita = {1, 3},
      .marcar_todas = "Marcar todas",
      .guardar = "Guardar as marcadas no estoque",
      .dica_guardar =
          "Cadastra as sobras marcadas na biblioteca, para serem consumidas automaticamente nos próximos jobs.",
      .titulo = "Sobras",
      .nenhuma_marcada = "Marque ao menos uma sobra para guardar no estoque.",
      .titulo_guardadas = "Sobras guardadas",
      .nota_vazia =
          "Nenhuma sobra aproveitável nesta otimização — o que restou está abaixo da área ou do lado "
          "mínimo configurados.",
  };
}

// Only Medida is left-aligned; columns not listed go to the right. The empty dica_usar leaves the
// use button without a tooltip.
sobras_ui::TextosDaBiblioteca textos_da_biblioteca() {
  return {
      .titulo = "Biblioteca de sobras",
      .titulo_das_caixas = "Biblioteca de sobras",
      .largura = 680,
      .altura = 460,
      .resumo_quebra = false,
      .colunas = {"Medida", "Espessura", "Material", "Qtd.", "Área"},
      .coluna_elastica = 2,
      .colunas_a_esquerda = {0},
      .usar = "Usar no projeto",
      .dica_usar = {},
      .selecione = "Selecione uma sobra.",
      .titulo_descartar = "Descartar sobra",
      .vazia =
          "Nenhuma sobra guardada ainda. Elas aparecem aqui depois de otimizar um job e guardar as sobras "
          "identificadas.",
  };
}

}  // namespace

// A service is made at once when none is given, so registrar can use chapas_ without a null check.
SobrasPanel::SobrasPanel(QWidget* parent, std::shared_ptr<SheetService> chapas)
    : PainelComLista(parent, textos_do_painel()),
      chapas_(chapas ? std::move(chapas) : std::make_shared<SheetService>()) {
  // Starts with no leftovers. The call belongs here because, while the base constructor runs,
  // virtual calls do not yet reach this class.
  definir_sobras({});
}

SobrasPanel::~SobrasPanel() = default;

std::vector<SheetPtr> SobrasPanel::registrar(const std::vector<SheetPtr>& marcadas) {
  return chapas_->registrar_sobras_selecionadas(marcadas);
}

// A leftover may have no sheet attached; thickness and material then show a dash, while the
// description, area and sheet number come from the leftover itself.
sobras_ui::Linha SobrasPanel::linha(int indice) const {
  const Sobra& sobra = item(indice);
  const QString descricao = qtexto(sobra.descricao());
  const QString espessura = sobra.sheet ? curto(sobra.sheet->espessura_mm) : QStringLiteral("—");
  return {
      .celulas = {sobras_ui::numero_de_dois_digitos(sobra.numero_chapa), descricao, m2(sobra.area_mm2()),
                  material_de(sobra.sheet)},
      .dica = QStringLiteral("%1 · espessura %2 mm\nChapa %3 — duplo clique mostra onde fica.")
                  .arg(descricao, espessura, QString::number(sobra.numero_chapa)),
  };
}

// Areas are added in mm² and converted once, so small pieces are not rounded away: three of 400
// mm² make 1200 mm², shown as 0.001 m², where each alone would round to zero.
QString SobrasPanel::resumo_com_itens() const {
  double area = 0.0;
  for (const Sobra& sobra : sobras()) area += sobra.area_mm2();
  return QStringLiteral(
             "<b>%1 sobra(s) aproveitável(is)</b> identificada(s) automaticamente — <b>%2</b> que podem voltar para o "
             "estoque em vez de virar refugo.")
      .arg(QString::number(quantidade()), m2(area));
}

QString SobrasPanel::texto_das_guardadas(int registros) const {
  return QStringLiteral(
             "%1 sobra(s) na biblioteca. Nos próximos jobs elas entram na frente das chapas inteiras, quando a "
             "espessura e o material baterem.")
      .arg(registros);
}

BibliotecaSobrasDialog::BibliotecaSobrasDialog(QWidget* parent, std::shared_ptr<SheetService> chapas)
    : BibliotecaComLista(parent, textos_da_biblioteca()),
      chapas_(chapas ? std::move(chapas) : std::make_shared<SheetService>()) {
  recarregar();
}

BibliotecaSobrasDialog::~BibliotecaSobrasDialog() = default;

std::vector<SheetPtr> BibliotecaSobrasDialog::listar() { return chapas_->listar_sobras(); }

void BibliotecaSobrasDialog::excluir_id(std::int64_t id) { chapas_->excluir(id); }

// The area cell is for one piece, whatever the quantity beside it; resumo_com_itens is where
// pieces are multiplied in.
sobras_ui::Linha BibliotecaSobrasDialog::linha(int indice) const {
  const Sheet& sobra = *registro(indice);
  return {
      .celulas = {medida(sobra), curto(sobra.espessura_mm) + QStringLiteral(" mm"), material_de(registro(indice)),
                  QString::number(sobra.quantidade), m2(sobra.largura_mm * sobra.altura_mm)},
      .dica = qtexto(sobra.nome),
  };
}

// Counts each record's area times its quantity: 3 pieces of 1000 × 500 mm add 1.5 m² here, though
// their row shows 0.5 m².
QString BibliotecaSobrasDialog::resumo_com_itens() const {
  long long pecas = 0;
  double area = 0.0;
  for (const SheetPtr& sobra : sobras()) {
    pecas += sobra->quantidade;
    area += sobra->largura_mm * sobra->altura_mm * sobra->quantidade;
  }
  return QStringLiteral("%1 medida(s) · %2 peça(s) guardada(s) · %3 em estoque")
      .arg(QString::number(sobras().size()), QString::number(pecas), m2(area));
}

QString BibliotecaSobrasDialog::pergunta_de_descarte(int indice) const {
  return QStringLiteral("Remover '%1' do estoque de sobras?").arg(medida(*registro(indice)));
}

}  // namespace ravelin
