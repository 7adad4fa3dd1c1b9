#pragma once
// The bar-end offcuts of the last bar-cutting run (found, not yet stock) and the library of
// the stored ones (stock, with a quantity).
#include <memory>

#include "core/linear_models.h"
#include "linear/sobras.h"
#include "ui/remnants/comum.h"

namespace ravelin {

class BarService;

// From 1000 mm metres with two decimals ("2.35 m"), below that whole millimetres ("1000 mm"
// for 999.6).
QString _metros(double mm);

// An alias keeps the template arguments away from moc.
using PainelDeBarras = sobras_ui::PainelComLista<SobraLinear, BarPtr, &SobraLinear::bar>;

class SobrasLinearesPanel : public PainelDeBarras {
  Q_OBJECT
 public:
  // Without a service, one over the process-wide store, made at the first store: building
  // the panel never opens the store.
  explicit SobrasLinearesPanel(QWidget* parent = nullptr, std::shared_ptr<BarService> barras = nullptr);
  ~SobrasLinearesPanel() override;

 signals:
  void barra_solicitada(int numero_barra);

 protected:
  BarService& barras();
  std::vector<BarPtr> registrar(const std::vector<BarPtr>& marcadas) override;
  sobras_ui::Linha linha(int indice) const override;
  QString resumo_com_itens() const override;
  QString texto_das_guardadas(int registros) const override;
  void solicitar(int indice) override { emit barra_solicitada(item(indice).numero_barra); }

 private:
  std::shared_ptr<BarService> barras_;
};

class BibliotecaSobrasLinearesDialog : public sobras_ui::BibliotecaComLista<BarPtr> {
  Q_OBJECT
 public:
  explicit BibliotecaSobrasLinearesDialog(QWidget* parent = nullptr, std::shared_ptr<BarService> barras = nullptr);
  ~BibliotecaSobrasLinearesDialog() override;

 protected:
  std::vector<BarPtr> listar() override;
  void excluir_id(std::int64_t id) override;
  sobras_ui::Linha linha(int indice) const override;
  QString resumo_com_itens() const override;
  QString pergunta_de_descarte(int indice) const override;

 private:
  std::shared_ptr<BarService> barras_;
};

}  // namespace ravelin
