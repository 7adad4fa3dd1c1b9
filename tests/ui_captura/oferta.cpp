// The start-up update offer: a downloaded release ready to install here, and a mandatory one
// on a system that installs by hand.
#include <QMessageBox>
#include <QWidget>
#include <memory>

#include "captura.h"
#include "ui/app.h"

namespace ravelin::captura {

namespace {

std::unique_ptr<QWidget> oferta(bool instalavel, bool obrigatoria) {
  // The box's parent outlives every scene.
  static QWidget fundo;
  AjustesDoServico ajustes{.suportado = [instalavel] { return instalavel; },
                           .instalado_do_pacote = [instalavel] { return instalavel; }};
  UpdateService servico(UpdateClient(std::string()), std::nullopt, "0.3.0", std::move(ajustes));
  Lancamento l;
  l.versao = "0.4.0";
  l.notas = "Corte mais rápido nas chapas finas.\nO relatório mostra o custo por peça.";
  l.obrigatoria = obrigatoria;
  const QString pacote = instalavel ? QStringLiteral("/dados/Ravelin-0.4.0.exe") : QString();
  return std::move(app::montar_oferta(fundo, servico, l, QStringLiteral("0.4.0"), pacote).caixa);
}

}  // namespace

void registrar_cenas_da_oferta(std::vector<Cena>& cenas) {
  cenas.push_back({"oferta_pronta", [] { return oferta(true, false); }});
  cenas.push_back({"oferta_obrigatoria_manual", [] { return oferta(false, true); }});
}

}  // namespace ravelin::captura
