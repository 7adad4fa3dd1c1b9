#pragma once
// What the sheet and bar remnant widgets share: the panel of the remnants a run found (a
// ticked table, a summary, storing the marked rows) and the library of stored remnants (a
// table, a summary, choosing or discarding one). Each pair only supplies its rows and texts.
#include <QDialog>
#include <QString>
#include <QStringList>
#include <QWidget>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

class QLabel;
class QPushButton;
class QTableWidget;

namespace ravelin::sobras_ui {

// Two digits at least: the sheet or bar number as the cells show it.
QString numero_de_dois_digitos(int numero);

// Cells after the check column (panel) or of the whole row (library), and their tool tip.
struct Linha {
  QStringList celulas;
  QString dica;
};

struct TextosDoPainel {
  QStringList colunas;  // column 0 holds the check mark
  std::vector<int> colunas_elasticas;
  std::vector<int> colunas_a_direita;
  QString marcar_todas;
  QString guardar;
  QString dica_guardar;
  QString titulo;  // boxes of the store step
  QString nenhuma_marcada;
  QString titulo_guardadas;
  QString nota_vazia;  // shown in the secondary text colour
};

class PainelDeSobras : public QWidget {
  Q_OBJECT
 public:
  QTableWidget& tabela() const { return *tabela_; }
  QLabel& resumo() const { return *resumo_; }
  QPushButton& botao_guardar() const { return *guardar_; }

 signals:
  void sobras_cadastradas(int quantidade);

 protected:
  PainelDeSobras(QWidget* parent, TextosDoPainel textos);

  virtual int quantidade() const = 0;
  virtual Linha linha(int indice) const = 0;
  virtual QString resumo_com_itens() const = 0;
  // Stores the ticked remnants; the number of records the store returned.
  virtual int registrar_marcadas() = 0;
  virtual QString texto_das_guardadas(int registros) const = 0;
  virtual void solicitar(int indice) = 0;

  // Rebuilds the table with every row ticked and writes the summary again.
  void reconstruir();
  std::vector<int> linhas_marcadas() const;

 private:
  void marcar(bool marcada);
  void guardar_marcadas();

  TextosDoPainel textos_;
  QLabel* resumo_;
  QTableWidget* tabela_;
  QPushButton* guardar_;
};

struct TextosDaBiblioteca {
  QString titulo;  // window title
  QString titulo_das_caixas;
  int largura = 0;
  int altura = 0;
  bool resumo_quebra = false;
  QStringList colunas;
  int coluna_elastica = 0;
  std::vector<int> colunas_a_esquerda;
  QString usar;
  QString dica_usar;  // may be empty
  QString selecione;
  QString titulo_descartar;
  QString vazia;
};

class BibliotecaDeSobras : public QDialog {
  Q_OBJECT
 public:
  // Reads the stored remnants again and rebuilds table and summary; a list that cannot be
  // read shows empty.
  void recarregar();

  QTableWidget& tabela() const { return *tabela_; }
  QLabel& resumo() const { return *resumo_; }
  QPushButton& botao_usar() const { return *usar_; }
  QPushButton& botao_descartar() const { return *descartar_; }

 protected:
  explicit BibliotecaDeSobras(QWidget* parent, TextosDaBiblioteca textos);

  // Replaces the list with the store's; returns its size.
  virtual int ler() = 0;
  virtual void esvaziar() = 0;
  virtual Linha linha(int indice) const = 0;
  virtual QString resumo_com_itens() const = 0;
  virtual bool tem_id(int indice) const = 0;
  virtual QString pergunta_de_descarte(int indice) const = 0;
  virtual void excluir(int indice) = 0;
  virtual void escolher(int indice) = 0;

 private:
  void usar();
  void descartar();

  TextosDaBiblioteca textos_;
  QLabel* resumo_;
  QTableWidget* tabela_;
  QPushButton* usar_;
  QPushButton* descartar_;
  int quantidade_ = 0;
};

// The panel over a list of found remnants (Item), each carrying its stock record.
template <class Item, class Registro, Registro Item::*registro>
class PainelComLista : public PainelDeSobras {
 public:
  // Replaces the list; every row is ticked again.
  void definir_sobras(std::vector<Item> sobras) {
    sobras_ = std::move(sobras);
    reconstruir();
  }
  // The stock record of each ticked row, in row order.
  std::vector<Registro> sobras_marcadas() const {
    std::vector<Registro> marcadas;
    for (int i : linhas_marcadas()) marcadas.push_back(item(i).*registro);
    return marcadas;
  }

 protected:
  using PainelDeSobras::PainelDeSobras;

  // The store step.
  virtual std::vector<Registro> registrar(const std::vector<Registro>& marcadas) = 0;

  const Item& item(int indice) const { return sobras_.at(static_cast<std::size_t>(indice)); }
  const std::vector<Item>& sobras() const { return sobras_; }
  int quantidade() const override { return static_cast<int>(sobras_.size()); }
  int registrar_marcadas() override { return static_cast<int>(registrar(sobras_marcadas()).size()); }

 private:
  std::vector<Item> sobras_;
};

// The library over the stored records (shared pointers with an optional store identifier).
template <class Registro>
class BibliotecaComLista : public BibliotecaDeSobras {
 public:
  // The record chosen with the use button; absent until then.
  const std::optional<Registro>& sobra_escolhida() const { return escolhida_; }

 protected:
  using BibliotecaDeSobras::BibliotecaDeSobras;

  virtual std::vector<Registro> listar() = 0;
  virtual void excluir_id(std::int64_t id) = 0;

  const Registro& registro(int indice) const { return sobras_.at(static_cast<std::size_t>(indice)); }
  const std::vector<Registro>& sobras() const { return sobras_; }
  int ler() override {
    sobras_ = listar();
    return static_cast<int>(sobras_.size());
  }
  void esvaziar() override { sobras_.clear(); }
  bool tem_id(int indice) const override { return registro(indice)->id.has_value(); }
  void excluir(int indice) override { excluir_id(*registro(indice)->id); }
  void escolher(int indice) override { escolhida_ = registro(indice); }

 private:
  std::vector<Registro> sobras_;
  std::optional<Registro> escolhida_;
};

}  // namespace ravelin::sobras_ui
