#pragma once
// The sheet remnants of the last nesting run (found, not yet stock) and the library of the
// stored ones (stock, with a quantity).
#include <memory>

#include "core/sheet.h"
#include "nesting/sobra.h"
#include "ui/remnants/comum.h"

namespace ravelin {

class SheetService;

// An alias keeps the template arguments away from moc.
using PainelDeChapas = sobras_ui::PainelComLista<Sobra, SheetPtr, &Sobra::sheet>;

class SobrasPanel : public PainelDeChapas {
  Q_OBJECT
 public:
  // Without a service, one over the process-wide store.
  explicit SobrasPanel(QWidget* parent = nullptr, std::shared_ptr<SheetService> chapas = nullptr);
  ~SobrasPanel() override;

 signals:
  void chapa_solicitada(int numero_chapa);

 protected:
  std::vector<SheetPtr> registrar(const std::vector<SheetPtr>& marcadas) override;
  sobras_ui::Linha linha(int indice) const override;
  QString resumo_com_itens() const override;
  QString texto_das_guardadas(int registros) const override;
  void solicitar(int indice) override { emit chapa_solicitada(item(indice).numero_chapa); }

 private:
  std::shared_ptr<SheetService> chapas_;
};

class BibliotecaSobrasDialog : public sobras_ui::BibliotecaComLista<SheetPtr> {
  Q_OBJECT
 public:
  explicit BibliotecaSobrasDialog(QWidget* parent = nullptr, std::shared_ptr<SheetService> chapas = nullptr);
  ~BibliotecaSobrasDialog() override;

 protected:
  std::vector<SheetPtr> listar() override;
  void excluir_id(std::int64_t id) override;
  sobras_ui::Linha linha(int indice) const override;
  QString resumo_com_itens() const override;
  QString pergunta_de_descarte(int indice) const override;

 private:
  std::shared_ptr<SheetService> chapas_;
};

}  // namespace ravelin
