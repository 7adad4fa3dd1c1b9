/*
 * Drives the main window's outputs end to end: G-code, DXF, PDF, the combined export, the text and
 * CSV report, print preview and job confirmation. The shared fixture opens a window on a small
 * nested plan; a test queues the file picker's reply in `respostas`, triggers a menu entry, and a
 * `RespostaDeCaixa` armed beforehand answers the box that reports the outcome. Checks then go past
 * the box's wording to the files on disk, outside checkers and rows read from the database. Picker
 * requests pile up in `pedidos`, so a test can tell what was asked, or that nothing was.
 */
#include <gtest/gtest.h>

#include <QAction>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QMessageBox>
#include <QTest>
#include <fstream>
#include <iterator>

#include "../core/programa_externo.h"
#include "apoio.h"
#include "core/avisos_de_processo.h"
#include "main_window_apoio.h"
#include "services/services.h"

namespace ravelin {
namespace {

namespace fs = std::filesystem;
using teste::JanelaIsolada;
using teste::RespostaDeCaixa;

using teste::u8;

using teste::ler;

// Holds what the tests share: a ready plan, a machine factory, menu lookup by text, and counts
// taken from the database rather than from the window's own objects.
class MainWindowSaidas : public JanelaIsolada {
 protected:
  // A stored sheet with stock 5 and a plan of two sheets of it, nested with the least budget.
  MainWindow& com_plano(const std::string& nome = "Armário") {
    // The sizes force a second sheet. Two 700 x 500 sides cannot share a 1000 x 800 sheet: turned
    // upright side by side they need 500 + 2 + 500 = 1002 mm with the kerf, and stacked flat they
    // need over 1000 mm of height. Changing a part, the sheet or the kerf can break the tests that
    // count on two layouts.
    MainWindow& j = abrir();
    j.projeto.nome = nome;
    j.projeto.add_part(peca("Lateral", 700, 500, 2));
    j.projeto.add_part(peca("Prateleira", 300, 200, 3));
    // Saved before it joins the project, so that the plan uses a stored sheet; `valor_estoque`
    // later reads its stock through `chapa->id`.
    chapa = j.chapas->salvar(Sheet::criar({.largura_mm = 1000, .altura_mm = 800, .espessura_mm = 15, .quantidade = 5}));
    j.projeto.add_sheet(chapa);
    // The least budget the panel and the store take: a confirmation saves the plan with it.
    j.projeto.config = NestingConfig({.kerf_mm = 2, .qualidade = NestingQuality::RAPIDA, .tempo_limite_s = 1});
    j.spin_kerf->setValue(2);  // the kerf the plan is nested with, as the panel had it
    // Nested directly by the service, without the window's worker, so the plan is there when this
    // call returns.
    NestingService().otimizar_projeto(j.projeto);
    EXPECT_TRUE(j.projeto.result && j.projeto.result->completo());
    // The project was filled behind the window's back, so its tables and its enabled actions are
    // brought up to date by hand.
    j._atualizar_tabelas();
    j._atualizar_disponibilidade();
    return j;
  }
  // The parameter is set only when an extension is given; without it the machine has no say and
  // the export falls back to .nc.
  MachinePtr maquina(const std::string& extensao = {}) {
    auto m = std::make_shared<Machine>(Machine{.nome = "Router", .tipo_processo = ProcessType::ROUTER_CNC});
    if (!extensao.empty()) m->parametros.definir("extensao_saida", extensao);
    return m;
  }
  // Matches the whole text, with the `&` of the mnemonic and the trailing dots, so rewording a
  // menu entry fails here with the text that was looked for.
  static QAction* entrada(MainWindow& j, const char* texto) {
    for (QAction* a : j.findChildren<QAction*>())
      if (a->text() == u8(texto)) return a;
    ADD_FAILURE() << texto;
    return nullptr;
  }
  // Triggers the entry; the box it ends with (its worker done) is answered and returned.
  std::pair<QString, QString> disparar(QAction* a) {
    // Armed before the trigger, because a box may open and wait for its answer inside `trigger()`
    // itself; other exports finish in a worker, hence the wait of up to 60 s after it.
    RespostaDeCaixa caixa(QMessageBox::Ok);
    a->trigger();
    EXPECT_TRUE(QTest::qWaitFor([&] { return caixa.atendida(); }, 60000));
    return {caixa.titulo(), caixa.texto()};
  }
  // Reads the column in a session of its own, so the test sees what was committed and not the
  // quantity held by the `Sheet` in memory.
  std::int64_t valor_estoque() {
    Sessao s = obter_database()->sessao();
    return std::get<std::int64_t>(s.conexao_livre().consultar_valor(
        "SELECT quantidade_estoque FROM chapa WHERE id_chapa = " + std::to_string(*chapa->id)));
  }
  std::int64_t sobras_guardadas() { return quantas("chapa", "eh_sobra = 1"); }

  // The program as the rs274 interpreter reads it, in a home of its own.
  teste::SaidaDoPrograma rs274(const fs::path& programa) {
    // The folder is named after the program and lies in the test's root, apart from the export
    // folders whose contents are counted.
    return teste::ler_com_rs274(programa, pasta / ("leitura_" + programa.filename().string()));
  }

  // Set by `com_plano`; `valor_estoque` dereferences its id, so it needs a plan made first.
  SheetPtr chapa;
};

// Which extension wins: one typed in the name beats the chosen type, as peca.cnc stays .cnc with
// .nc chosen; otherwise a known chosen type is added; otherwise the machine's own, or .nc. The
// ".5mm" of "Suporte 2.5mm" is part of the name, so the file still receives .ngc.
TEST_F(MainWindowSaidas, DialogoDoGcodeEExtensaoGravada) {
  struct Caso {
    const char* nome;
    std::string extensao_maquina;
    std::string digitado;
    QString tipo;  // the type chosen; empty: the dialog gives none back
    std::string sufixo_esperado;
    std::string no_nome;
  };
  const Caso casos[] = {
      {"maquina .tap, so Salvar", ".tap", "job", {}, ".tap", "job"},
      {"tipo .nc escolhido, .cnc digitado", "", "peca.cnc", u8("G-code .nc (*.nc)"), ".cnc", "peca"},
      {"nome com ponto mas sem extensao", "", "Suporte 2.5mm", u8("G-code .ngc (*.ngc)"), ".ngc", "Suporte 2.5mm"},
      {"tipo desconhecido fica no padrao", ".tap", "outro", u8("G-code .xyz (*.xyz)"), ".tap", "outro"},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    // Both path separators are in the name, and the proposed file name must turn each into an
    // underscore: "Porta a_b_c".
    MainWindow& j = com_plano("Porta a/b\\c");
    j.projeto.machine = maquina(c.extensao_maquina);
    // Requests pile up over the cases of one test, and the check below expects exactly one.
    pedidos.clear();
    const fs::path destino = pasta / c.nome / c.digitado;
    // A folder per case, so that listing it gives this case's programs and no others.
    fs::create_directories(destino.parent_path());
    // The picker's reply is the path, followed by the chosen type when there is one; a reply of
    // one item stands for a dialog that names no type.
    QStringList resposta{qcaminho(destino)};
    if (!c.tipo.isEmpty()) resposta << c.tipo;
    respostas.push_back(resposta);
    const auto [titulo, texto] = disparar(j.acoes_exportar.at("gcode"));

    ASSERT_EQ(pedidos.size(), 1u);
    EXPECT_EQ(pedidos[0].titulo, u8("Exportar G-code"));
    EXPECT_EQ(pedidos[0].proposto, u8("Porta a_b_c"));
    const QStringList tipos = pedidos[0].filtro.split(u8(";;"));
    ASSERT_EQ(tipos.size(), 7);
    const std::string padrao = c.extensao_maquina.empty() ? ".nc" : c.extensao_maquina;
    EXPECT_EQ(tipos[0], u8("G-code %1 (*%1)").arg(qtexto(padrao)));
    // The machine's extension leads the list and must not appear a second time further down, even
    // when it is one of the usual ones, as .nc is.
    EXPECT_EQ(tipos.filter(u8("(*") + qtexto(padrao) + u8(")")).size(), 1);

    EXPECT_EQ(titulo, u8("Exportação concluída"));
    const std::size_t folhas = j.projeto.result->layouts.size();
    std::vector<fs::path> gravados;
    for (const auto& e : fs::directory_iterator(destino.parent_path())) gravados.push_back(e.path());
    // One program per layout. This stops the test on a mismatch, since the loop below would pass
    // without checking anything on an empty folder.
    ASSERT_EQ(gravados.size(), folhas);
    EXPECT_TRUE(texto.startsWith(u8("%1 arquivo(s) gerado(s):\n\n• ").arg(folhas))) << texto.toStdString();
    for (const fs::path& g : gravados) {
      EXPECT_EQ(g.extension().string(), c.sufixo_esperado) << g;
      EXPECT_NE(g.filename().string().find(c.no_nome), std::string::npos) << g;
      EXPECT_TRUE(texto.contains(u8("• ") + qcaminho(g.filename())));
      const auto leitura = rs274(g);
      EXPECT_EQ(leitura.status, 0) << g << "\n" << leitura.texto;
    }
  }
}

// What the programs written will cut otherwise than the screen shows (here a firmware that cuts
// the holding tabs through) is said in the box that reports the export, after the files, for
// one format and for every format; the files are written all the same.
TEST_F(MainWindowSaidas, AvisosDosProgramasGravadosNaCaixaDaExportacao) {
  MainWindow& j = com_plano();
  auto laser = std::make_shared<Machine>(Machine{.nome = "Laser da oficina", .tipo_processo = ProcessType::LASER});
  laser->dialeto_controlador = "RRF";
  j._guardar_maquina_nova(laser);
  j.preferencias.abas_ativas = true;
  // Chosen in the panel, as a person does.
  j.combo_maquina->setCurrentIndex(j.combo_maquina->findText(u8("Laser da oficina"), Qt::MatchStartsWith));
  // `findText` gives -1 when the machine is not listed, which would leave the combo with no
  // choice; the test stops here instead of exporting with another machine.
  ASSERT_TRUE(j.maquina_atual() && j.maquina_atual()->nome == "Laser da oficina");
  const QString aviso = u8("• ") + qtexto(aviso_de_micro_juncoes_cortadas("RepRapFirmware / Duet"));
  const std::size_t folhas = j.projeto.result->layouts.size();

  respostas.push_back({qcaminho(pasta / "um" / "job")});
  fs::create_directories(pasta / "um");
  // The icon is checked while the box is open, as the callback receives the live widget; title and
  // text are kept by the helper and read afterwards.
  RespostaDeCaixa um(QMessageBox::Ok, [](QWidget& caixa) {
    EXPECT_EQ(static_cast<QMessageBox&>(caixa).icon(), QMessageBox::Warning);
  });
  j.acoes_exportar.at("gcode")->trigger();
  ASSERT_TRUE(QTest::qWaitFor([&] { return um.atendida(); }, 60000));
  EXPECT_EQ(um.titulo(), u8("Exportação concluída"));
  EXPECT_TRUE(um.texto().startsWith(u8("%1 arquivo(s) gerado(s):").arg(folhas))) << um.texto().toStdString();
  EXPECT_TRUE(um.texto().endsWith(u8("Atenção ao que os programas gravados vão cortar:\n") + aviso))
      << um.texto().toStdString();
  // The distance from a directory iterator to the default-made one, which is the end, is the
  // number of entries in the folder.
  EXPECT_EQ(static_cast<std::size_t>(std::distance(fs::directory_iterator(pasta / "um"), fs::directory_iterator())),
            folhas);

  fs::create_directories(pasta / "tudo");
  respostas.push_back({qcaminho(pasta / "tudo")});
  const auto [titulo, texto] = disparar(entrada(j, "&Tudo (DXF + SVG + G-code)..."));
  EXPECT_EQ(titulo, u8("Exportação concluída"));
  EXPECT_TRUE(texto.contains(u8("• GCODE: %1 arquivo(s)").arg(folhas))) << texto.toStdString();
  // The plan has several sheets, yet the same warning is listed once and not once per program.
  EXPECT_EQ(texto.count(aviso), 1) << texto.toStdString();
}

TEST_F(MainWindowSaidas, DxfEPdfPassamNosVerificadores) {
  MainWindow& j = com_plano("Mesa/Tampo");
  const std::size_t folhas = j.projeto.result->layouts.size();
  // With a single sheet the count below could not tell one file per sheet from one file per
  // export.
  ASSERT_GE(folhas, 2u);

  respostas.push_back({qcaminho(pasta / "dxf" / "mesa")});
  fs::create_directories(pasta / "dxf");
  auto [titulo, texto] = disparar(j.acoes_exportar.at("dxf"));
  EXPECT_EQ(pedidos.back().titulo, u8("Exportar DXF"));
  EXPECT_EQ(pedidos.back().proposto, u8("Mesa_Tampo"));
  // DXF has a single extension to offer, so its picker gets no list of types, unlike the G-code
  // one.
  EXPECT_TRUE(pedidos.back().filtro.isEmpty());
  EXPECT_EQ(titulo, u8("Exportação concluída"));
  int dxf = 0;
  for (const auto& e : fs::directory_iterator(pasta / "dxf")) {
    ++dxf;
    // The audit is given a path outside the folder being walked, so nothing written there can be
    // counted as a drawing.
    const auto auditoria = teste::auditar_dxf(e.path(), pasta / "auditoria.txt");
    EXPECT_EQ(auditoria.status, 0) << e.path() << "\n" << auditoria.texto;
  }
  EXPECT_EQ(dxf, static_cast<int>(folhas));

  // Typed without an extension; the box must report relatorio_pdf.pdf, so the export adds it.
  respostas.push_back({qcaminho(pasta / "relatorio_pdf")});
  std::tie(titulo, texto) = disparar(entrada(j, "&Exportar em PDF..."));
  EXPECT_EQ(pedidos.back().titulo, u8("Exportar PDF"));
  EXPECT_EQ(titulo, u8("Exportação concluída"));
  EXPECT_TRUE(texto.startsWith(u8("1 arquivo(s) gerado(s):\n\n• relatorio_pdf.pdf"))) << texto.toStdString();
  const auto qpdf = teste::rodar_programa({"qpdf", "--check", (pasta / "relatorio_pdf.pdf").string()},
                                          pasta / "qpdf.txt");
  // qpdf exits with 2 on errors and 3 on warnings, so 0 means it found neither.
  EXPECT_EQ(qpdf.status, 0) << qpdf.texto;
}

// A failed export names its cause in the box's main text: a file the disk refused (other
// files may remain), or a refusal before anything was written (no machine for G-code, a
// machine parameter that cannot be read).
TEST_F(MainWindowSaidas, FalhaDeExportacaoDizACausaECancelamento) {
  MainWindow& j = com_plano();
  // A plain file where the first case needs a folder: no path below it can be created, whatever
  // the user's permissions.
  std::ofstream(pasta / "arquivo") << "x";
  auto plasma = std::make_shared<Machine>(Machine{.nome = "Plasma", .tipo_processo = ProcessType::PLASMA});
  plasma->parametros.definir("lead_forma", std::string("torto"));
  // The two advice texts part the failures by when they happen: during writing some sheets may
  // already be on disk, while a refusal beforehand leaves nothing.
  const QString restos = u8("Pode não ter sobrado arquivo nenhum, ou só parte das chapas. O plano na tela não foi alterado.");
  const QString nada = u8("Nenhum arquivo foi gravado. O plano na tela não foi alterado.");
  struct Caso {
    const char* nome;
    std::string formato;
    MachinePtr maquina;
    fs::path destino;
    QString comeco, fim, o_que_fazer;
  };
  const Caso casos[] = {
      {"o disco recusa o arquivo", "svg", nullptr, pasta / "arquivo" / "dentro", u8("Falha ao gravar '"),
       u8("\n\n") + restos,
       u8("Confira o destino: pasta em que você grave, espaço em disco, e nenhum arquivo do mesmo nome aberto na "
          "máquina de corte.")},
      {"G-code sem máquina", "gcode", nullptr, pasta / "sem_maquina" / "mesa",
       u8("Selecione a máquina do projeto: o dialeto de G-code vem do cadastro dela."), u8("qualquer CAM importa."),
       nada},
      {"parâmetro da máquina ilegível", "gcode", plasma, pasta / "plasma" / "mesa",
       u8("O parâmetro 'lead_forma' da máquina 'Plasma' deve ser 'reto' ou 'arco'"), u8("'torto'."), nada},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    j.projeto.machine = c.maquina;
    // The first case's parent exists already as a plain file and must stay one; the others get an
    // empty folder, so that a stray file would show.
    if (!fs::exists(c.destino.parent_path())) fs::create_directories(c.destino.parent_path());
    respostas.push_back({qcaminho(c.destino)});
    QString informativo, detalhe;
    // The informative and detailed texts are copied while the box is open, since the helper hands
    // back title and main text alone.
    RespostaDeCaixa caixa(QMessageBox::Ok, [&](QWidget& w) {
      auto& box = dynamic_cast<QMessageBox&>(w);
      informativo = box.informativeText();
      detalhe = box.detailedText();
    });
    j.acoes_exportar.at(c.formato)->trigger();
    // The disk's refusal comes back from the export's worker.
    ASSERT_TRUE(QTest::qWaitFor([&] { return caixa.atendida(); }, 60000));
    EXPECT_EQ(caixa.titulo(), u8("A exportação em %1 não terminou").arg(qtexto(c.formato).toUpper()));
    EXPECT_TRUE(caixa.texto().startsWith(c.comeco)) << caixa.texto().toStdString();
    EXPECT_TRUE(caixa.texto().endsWith(c.fim)) << caixa.texto().toStdString();
    EXPECT_EQ(informativo, c.o_que_fazer);
    EXPECT_TRUE(detalhe.isEmpty()) << "a causa não fica só nos detalhes";
    // Holds for the two cases refused before writing; the disk case has a file as its parent, so
    // there is no folder to look into.
    if (c.o_que_fazer == nada) {
      EXPECT_TRUE(fs::is_empty(c.destino.parent_path()));
    }
  }

  // Cancelled pickers end the command quietly.
  const std::size_t antes = pedidos.size();
  // No reply is queued for these four, so the pickers come back empty. Each entry must have asked
  // once, which makes the count rise by 4, and no box is armed because none should open.
  for (QAction* a : {j.acoes_exportar.at("svg"), j.acoes_exportar.at("gcode"), entrada(j, "&Tudo (DXF + SVG + G-code)..."),
                     entrada(j, "&Relatório (TXT + CSV)...")})
    a->trigger();
  EXPECT_EQ(pedidos.size(), antes + 4);
}

TEST_F(MainWindowSaidas, TudoSemMaquinaContaOGcodeComoNaoGerado) {
  MainWindow& j = com_plano();
  // A missing machine fails a plain G-code export, but here it must not cost the user the other
  // two formats.
  j.projeto.machine = nullptr;
  fs::create_directories(pasta / "tudo");
  respostas.push_back({qcaminho(pasta / "tudo")});
  const auto [titulo, texto] = disparar(entrada(j, "&Tudo (DXF + SVG + G-code)..."));
  EXPECT_EQ(pedidos.back().tipo, PedidoAoSistema::Tipo::ESCOLHER_PASTA);
  EXPECT_EQ(pedidos.back().titulo, u8("Pasta de destino"));
  const std::size_t folhas = j.projeto.result->layouts.size();
  EXPECT_EQ(titulo, u8("Exportação concluída"));
  // `arg` fills both `%1` places with the same count, as DXF and SVG write one file per sheet.
  EXPECT_EQ(texto, u8("• DXF: %1 arquivo(s)\n• SVG: %1 arquivo(s)\n• GCODE: não gerado").arg(folhas));
}

// Confirming saves the project, lowers the stock and stores the remnants as one unit: either all
// of it is in the database afterwards or none. Each case is checked on the rows, on the window's
// own state and on the wording of its boxes.
TEST_F(MainWindowSaidas, ConfirmarJob) {
  struct Caso {
    const char* nome;
    bool ja_guardadas;
    bool recusar_sobras;
    QMessageBox::StandardButton resposta;
    const char* trecho;  // of the question
  };
  const Caso casos[] = {
      {"baixa e guarda as sobras", false, false, QMessageBox::Yes, "Também serão guardadas %1 sobra(s)"},
      {"sobras guardadas antes: so o estoque", true, false, QMessageBox::Yes, "As sobras já foram guardadas no painel"},
      {"falha ao guardar uma sobra", false, true, QMessageBox::Yes, "Também serão guardadas"},
      {"nao", false, false, QMessageBox::No, "Confirmar?"},
  };
  int loja_nova = 0;
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    // The window goes before its data folder is switched, and a fresh store per case lets the
    // counts start from zero projects and a stock of 5.
    janela.reset();
    trocar_pasta_de_dados("dados_" + std::to_string(++loja_nova));
    MainWindow& j = com_plano();
    const auto folhas = static_cast<std::int64_t>(j.projeto.result->layouts.size());
    j.sobras_detectadas = j.chapas->identificar_sobras(j.projeto.result->layouts, j.projeto.config);
    // Plays the part of the panel's store button: when true, the remnants count as stored already
    // and confirming must not add them again.
    j._sobras_guardadas = c.ja_guardadas;
    const std::int64_t sobras_antes = sobras_guardadas();
    // Set up after `com_plano`, whose own sheet is an insertion into the same table and would be
    // refused too.
    if (c.recusar_sobras) recusar_insercao("chapa");  // only remnants are inserted

    // The project has no row yet: its name is asked first, and it is saved with the stock. Each
    // box's answer is armed as the one before it is answered, so none can take another's box.
    QString pergunta;
    // Declared outside the callbacks so that the boxes' answers outlive the callback that creates
    // them and can be inspected once the chain has ended.
    std::unique_ptr<RespostaDeCaixa> caixa, fim;
    // The chain runs inside the trigger below: answering the name arms the question, and answering
    // the question arms the closing box.
    RespostaDeCaixa nome(QMessageBox::Ok, [&](QWidget&) {
      caixa = std::make_unique<RespostaDeCaixa>(c.resposta, [&](QWidget& w) {
        pergunta = static_cast<QMessageBox&>(w).text();
        fim = std::make_unique<RespostaDeCaixa>(QMessageBox::Ok);
      });
    });
    entrada(j, "Con&firmar job")->trigger();
    ASSERT_TRUE(nome.atendida());
    EXPECT_EQ(nome.titulo(), u8("Salvar projeto"));
    ASSERT_TRUE(caixa && caixa->atendida() && fim);
    EXPECT_EQ(caixa->titulo(), u8("Confirmar job"));
    // With two sheets this reads "1000x800x15mm (x2)"; a single sheet carries no multiplier.
    const QString usadas = u8("1000x800x15mm%1").arg(folhas > 1 ? u8(" (x%1)").arg(folhas) : QString());
    EXPECT_TRUE(pergunta.startsWith(u8("O projeto 'Armário' será salvo no banco de dados junto com a baixa do "
                                       "estoque.\n\nIsto vai dar baixa no estoque das chapas usadas: %1.\n\n")
                                        .arg(usadas)))
        << pergunta.toStdString();
    EXPECT_TRUE(pergunta.endsWith(u8("\n\nConfirmar?")));
    QString trecho = u8(c.trecho);
    // Only some excerpts have a place for the count, and `arg` on a string without one prints a
    // warning.
    if (trecho.contains(u8("%1"))) trecho = trecho.arg(j.sobras_detectadas.size());
    EXPECT_TRUE(pergunta.contains(trecho)) << pergunta.toStdString();

    if (c.resposta == QMessageBox::No || c.recusar_sobras) {
      // The closing box is armed in both cases. After "No" it must stay unanswered, as nothing
      // more is shown; after a refused insertion it must carry the error.
      EXPECT_EQ(fim->atendida(), c.recusar_sobras);
      if (c.recusar_sobras) {
        EXPECT_EQ(fim->titulo(), u8("O job não foi confirmado"));
      }
      EXPECT_EQ(valor_estoque(), 5);
      EXPECT_EQ(sobras_guardadas(), sobras_antes);
      // The flag must go back with the rows, or a second attempt would skip remnants that were not
      // stored.
      EXPECT_EQ(j._sobras_guardadas, c.ja_guardadas);
      EXPECT_EQ(quantas("projeto"), 0);  // the save was part of the unit of work
      // An id left over from the undone save would make the project pass for a stored one.
      EXPECT_FALSE(j.projeto.id);
      continue;
    }
    ASSERT_TRUE(fim->atendida());
    EXPECT_EQ(fim->titulo(), u8("Job confirmado"));
    EXPECT_EQ(quantas("projeto"), 1);
    EXPECT_EQ(quantas("plano_confirmacao"), 1);
    // One unit of stock per layout: two layouts take it from 5 to 3.
    EXPECT_EQ(valor_estoque(), 5 - folhas);
    EXPECT_TRUE(j._sobras_guardadas);
    // Counted from the database as a difference, then compared with the number the box tells the
    // user.
    const std::int64_t novas = sobras_guardadas() - sobras_antes;
    const QString baixadas = u8("Estoque baixado: 1000x800x15mm%1.\n\n")
                                 .arg(folhas > 1 ? u8(" (x%1)").arg(folhas) : QString());
    if (c.ja_guardadas) {
      EXPECT_EQ(novas, 0);
      EXPECT_EQ(fim->texto(), baixadas + u8("Nenhuma sobra cadastrada.")) << fim->texto().toStdString();
    } else {
      EXPECT_GT(novas, 0);
      EXPECT_EQ(fim->texto(), baixadas + u8("%1 sobra(s) cadastrada(s) para reuso.").arg(novas)) << fim->texto().toStdString();
    }
  }
}

TEST_F(MainWindowSaidas, RelatorioEmTextoECsv) {
  MainWindow& j = com_plano();
  const teste::MascaraComum mascara;
  fs::create_directories(pasta / "rel");
  // An older report is in the way; the comparison of the whole contents below fails if the new
  // text is appended or the file is left as it was.
  std::ofstream(pasta / "rel" / "relatorio.txt") << "antigo";
  respostas.push_back({qcaminho(pasta / "rel")});
  const auto [titulo, texto] = disparar(entrada(j, "&Relatório (TXT + CSV)..."));
  EXPECT_EQ(titulo, u8("Relatório"));
  EXPECT_EQ(texto, u8("relatorio.txt e relatorio.csv gerados."));
  const teste::PercursoDoTeste aqui;
  // Built from the window's own plan, name, settings and machining, so the files must match the
  // service's output to the last character.
  const RelatorioJob esperado = ReportService().gerar(
      *j.projeto.result, {.nome_projeto = j.projeto.nome, .config = j.projeto.config, .usinagem = j._usinagem_atual()});
  EXPECT_EQ(ler(pasta / "rel" / "relatorio.txt"), esperado.texto());
  EXPECT_EQ(ler(pasta / "rel" / "relatorio.csv"), esperado.csv());
  // Shared as the exports are, not the owner's alone.
  for (const char* nome : {"relatorio.txt", "relatorio.csv"})
    EXPECT_EQ(teste::modo_de(pasta / "rel" / nome), teste::MODO_DAS_SAIDAS) << nome;

  // A folder that cannot take the files: the error box, nothing reported as written.
  std::ofstream(pasta / "nao_e_pasta") << "x";
  // The chosen destination is a plain file, so neither report can be created inside it.
  respostas.push_back({qcaminho(pasta / "nao_e_pasta")});
  const auto [titulo2, texto2] = disparar(entrada(j, "&Relatório (TXT + CSV)..."));
  EXPECT_EQ(titulo2, u8("O relatório não foi gravado"));
  EXPECT_TRUE(texto2.contains(qcaminho(pasta / "nao_e_pasta")));
}

TEST_F(MainWindowSaidas, ImprimirAbreAVisualizacaoDoJob) {
  MainWindow& j = com_plano("Estante");
  QAction* imprimir = entrada(j, "Im&primir relatório...");
  EXPECT_EQ(imprimir->shortcut(), QKeySequence(u8("Ctrl+P")));
  // Answered by a key and not a button: Escape closes the preview without printing.
  RespostaDeCaixa previa(Qt::Key_Escape);
  imprimir->trigger();
  // The pages' figures are made by a worker first: the preview opens when they are.
  ASSERT_TRUE(QTest::qWaitFor([&] { return previa.atendida(); }, 60000));
  EXPECT_EQ(previa.titulo(), u8("Visualizar impressão — Estante"));
  // Printing goes through the preview alone and must not ask for a file or folder.
  EXPECT_TRUE(pedidos.empty());
}

// Without a result every output must return before asking anything. The handlers are called
// directly because Qt ignores `trigger()` on a disabled action, so going through the DXF entry
// would not reach the handler's own check.
TEST_F(MainWindowSaidas, SemPlanoNadaAcontece) {
  MainWindow& j = abrir();
  j._confirmar_job();
  j._exportar("dxf");
  j._exportar_tudo();
  j._exportar_relatorio();
  j._imprimir();
  EXPECT_TRUE(pedidos.empty());
  EXPECT_FALSE(j.acoes_exportar.at("dxf")->isEnabled());
}

}  // namespace
}  // namespace ravelin
