#pragma once
// The box a button opens, answered and read back whole, and a real double click on a row,
// for the remnant panel and library tests.
#include <QAbstractButton>
#include <QMessageBox>
#include <QString>
#include <QTableWidget>
#include <QTest>
#include <ostream>

#include "apoio.h"

namespace ravelin::teste {

struct CaixaVista {
  bool atendida = false;
  QString titulo;
  QString texto;
  bool operator==(const CaixaVista&) const = default;
};

inline void PrintTo(const CaixaVista& c, std::ostream* os) {
  *os << (c.atendida ? "" : "(nenhuma caixa) ") << '"' << c.titulo.toStdString() << "\": \"" << c.texto.toStdString()
      << '"';
}

inline CaixaVista clicar_e_responder(QAbstractButton& botao, QMessageBox::StandardButton resposta = QMessageBox::Ok) {
  RespostaDeCaixa caixa(resposta);
  botao.click();
  return {caixa.atendida(), caixa.titulo(), caixa.texto()};
}

// The view takes a double click for the row it saw pressed: the press comes first.
inline void duplo_clique(QTableWidget& tabela, int linha, int coluna = 1) {
  QTableWidgetItem* item = tabela.item(linha, coluna);
  tabela.scrollToItem(item);
  const QPoint centro = tabela.visualItemRect(item).center();
  QTest::mouseClick(tabela.viewport(), Qt::LeftButton, {}, centro);
  QTest::mouseDClick(tabela.viewport(), Qt::LeftButton, {}, centro);
}

}  // namespace ravelin::teste
