#pragma once
// Form fields found the way the user finds them: by the caption of their row, or by the
// text of a check box or button.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QDialog>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QFormLayout>
#include <QLabel>
#include <QRegularExpression>
#include <QString>
#include <QWidget>

namespace ravelin::teste {

// The caption as read on screen: tags and the required-field mark left out.
inline QString texto_visivel(const QLabel& rotulo) {
  QString t = rotulo.text();
  t.remove(QRegularExpression(QStringLiteral("<[^>]*>")));
  t = t.trimmed();
  if (t.startsWith(QStringLiteral("* "))) t = t.mid(2);
  return t;
}

// The row's label widget, or null when no form row has that caption.
inline QLabel* rotulo(QWidget& raiz, const QString& legenda) {
  for (auto* form : raiz.findChildren<QFormLayout*>())
    for (int i = 0; i < form->rowCount(); ++i)
      if (auto* item = form->itemAt(i, QFormLayout::LabelRole))
        if (auto* r = qobject_cast<QLabel*>(item->widget()); r && texto_visivel(*r) == legenda) return r;
  return nullptr;
}

// The field of the row with that caption: the widget itself, else the first T inside it
// (a field with its help mark is a row widget holding both).
template <class T>
T* campo(QWidget& raiz, const QString& legenda) {
  for (auto* form : raiz.findChildren<QFormLayout*>())
    for (int i = 0; i < form->rowCount(); ++i) {
      auto* item = form->itemAt(i, QFormLayout::LabelRole);
      auto* r = item ? qobject_cast<QLabel*>(item->widget()) : nullptr;
      if (!r || texto_visivel(*r) != legenda) continue;
      QWidget* w = form->itemAt(i, QFormLayout::FieldRole)->widget();
      if (auto* t = qobject_cast<T*>(w)) return t;
      return w->findChild<T*>();
    }
  return nullptr;
}

// A check box or button by its text, mnemonic marks left out.
template <class T = QAbstractButton>
T* botao(QWidget& raiz, const QString& texto) {
  for (auto* b : raiz.findChildren<T*>())
    if (b->text().remove('&') == texto) return b;
  return nullptr;
}

// Shows the dialog, types a name of blanks and presses OK: the dialog stays open with the
// message under the field, the field focused and its blanks selected.
inline void recusa_nome_em_branco(QDialog& dialogo, const QString& mensagem) {
  dialogo.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialogo));
  auto* nome = campo<QLineEdit>(dialogo, "Nome:");
  nome->setText("   ");
  dialogo.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click();
  EXPECT_TRUE(dialogo.isVisible());
  EXPECT_NE(dialogo.result(), QDialog::Accepted);
  // The one error line shown (a form may have more, for other fields).
  QList<QLabel*> avisos;
  for (QLabel* l : dialogo.findChildren<QLabel*>("rotuloErro"))
    if (l->isVisible()) avisos << l;
  ASSERT_EQ(avisos.size(), 1);
  EXPECT_EQ(avisos[0]->text(), mensagem);
  EXPECT_TRUE(nome->hasFocus());
  EXPECT_EQ(nome->selectedText(), "   ");
}

}  // namespace ravelin::teste
