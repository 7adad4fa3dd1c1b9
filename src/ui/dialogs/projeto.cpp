// The picker of a stored project.
#include <QDialogButtonBox>
#include <QLabel>
#include <QListWidget>
#include <QVBoxLayout>

#include "persistence/repositorios.h"
#include "ui/dialogs.h"
#include "ui/guarda.h"
#include "ui/qtexto.h"
#include "ui/widgets.h"

namespace ravelin {

SelecionarProjetoDialog::SelecionarProjetoDialog(QWidget* parent, const std::vector<ResumoDeProjeto>& projetos)
    : QDialog(parent) {
  setWindowTitle(QStringLiteral("Abrir projeto"));
  widgets::tamanho_inicial(*this, {520, 380});
  auto* coluna = new QVBoxLayout(this);
  coluna->addWidget(new QLabel(QStringLiteral("Projetos salvos:")));
  lista_ = new QListWidget;
  // Rows take their height from the style sheet's padding only once the list is polished.
  lista_->ensurePolished();
  for (const auto& p : projetos) {
    // Two projects of one name differ only by their update time: the id tells them apart.
    auto* linha = new QListWidgetItem(qtexto(p.nome) + QStringLiteral("    —    ") + qtexto(p.atualizado_em));
    linha->setData(Qt::UserRole, QVariant::fromValue<qint64>(p.id));
    lista_->addItem(linha);
  }
  // The newest project is current (and selected) from the start, so that Enter opens it
  // and the arrows move from it.
  if (lista_->count() > 0) lista_->setCurrentRow(0);
  coluna->addWidget(lista_);
  auto* botoes = new QDialogButtonBox(QDialogButtonBox::Open | QDialogButtonBox::Cancel);
  coluna->addWidget(botoes);
  connect(botoes, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(botoes, &QDialogButtonBox::rejected, this, &QDialog::reject);
  connect(lista_, &QListWidget::itemDoubleClicked, this, [this](QListWidgetItem* linha) {
    guardar(this, [&] {
      lista_->setCurrentItem(linha);
      accept();
    });
  });
}

std::optional<std::int64_t> SelecionarProjetoDialog::projeto_selecionado() const {
  const QListWidgetItem* linha = lista_->currentItem();
  if (!linha) return std::nullopt;
  return linha->data(Qt::UserRole).value<qint64>();
}

}  // namespace ravelin
