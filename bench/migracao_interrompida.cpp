// Kills a program with SIGKILL at random moments while it opens a store of the previous revision
// (the copy beside the store, then the migration), and checks after each kill what the next
// opening relies on: under a copy's name only a whole copy at the old revision, an older copy
// never replaced, and the store at the old revision or the newest. Prints the counts.
//   migracao_interrompida [mortes=300] [megas=8]
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <thread>
#include <variant>

#include "persistence/dados.h"
#include "persistence/database.h"
#include "persistence/migracoes.h"
#include "persistence/sqlite/conexao.h"

using namespace ravelin;
namespace fs = std::filesystem;

namespace {

std::string ler(const fs::path& p) {
  std::ifstream f(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(f), {}};
}

std::string texto(sqlite::Conexao& c, const std::string& sql) {
  auto v = c.consultar_valor(sql);
  if (auto t = std::get_if<std::string>(&v)) return *t;
  return "";
}

// The opening in a process of its own; the parent kills it after `espera` (never, when none).
int abrir_num_filho(const fs::path& banco, std::optional<std::chrono::microseconds> espera) {
  const pid_t filho = ::fork();
  if (filho == 0) {
    try {
      Database(url_sqlite(banco)).criar_schema();
    } catch (...) {
      ::_exit(2);
    }
    ::_exit(0);
  }
  if (espera) {
    std::this_thread::sleep_for(*espera);
    ::kill(filho, SIGKILL);
  }
  int status = 0;
  ::waitpid(filho, &status, 0);
  return status;
}

}  // namespace

int main(int argc, char** argv) {
  const int mortes = argc > 1 ? std::stoi(argv[1]) : 300;
  const int megas = argc > 2 ? std::stoi(argv[2]) : 8;
  const fs::path pasta = fs::temp_directory_path() / ("ravelin-mortes-" + std::to_string(::getpid()));
  fs::create_directories(pasta / "scripts");
  const auto cadeia = migracoes::scripts(DIRETORIO_MIGRACOES());
  const std::string antiga = cadeia.at(cadeia.size() - 2).revisao, nova = cadeia.back().revisao;
  for (const auto& s : cadeia)
    if (s.revisao <= antiga) fs::copy_file(s.arquivo, pasta / "scripts" / s.arquivo.filename());

  const fs::path modelo = pasta / "modelo.db", banco = pasta / "ravelin.db";
  {
    auto c = sqlite::Conexao::abrir(modelo.string());
    c->executar("PRAGMA journal_mode = WAL");
    migracoes::atualizar(*c, pasta / "scripts");
    const std::string bloco(1024 * 1024, 'x');
    auto cmd = c->preparar("INSERT INTO material (nome, observacoes) VALUES ('M', ?)");
    for (int i = 0; i < megas; ++i) {
      cmd.ligar(1, bloco).executar();
      cmd.reiniciar();
    }
  }
  const fs::path velha = pasta / ("ravelin-revisao-" + antiga + ".db");
  std::ofstream(velha) << "copia mais antiga";

  // How long a whole opening takes, to spread the kills over it.
  fs::copy_file(modelo, banco, fs::copy_options::overwrite_existing);
  const auto inicio = std::chrono::steady_clock::now();
  if (abrir_num_filho(banco, std::nullopt) != 0) {
    std::fprintf(stderr, "a abertura sem morte falhou\n");
    return 1;
  }
  const auto duracao = std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - inicio);

  std::mt19937_64 gerador(20260807);
  int no_meio = 0, publicadas = 0, quebradas = 0, velha_trocada = 0, banco_estranho = 0, migradas = 0;
  for (int i = 0; i < mortes; ++i) {
    // Each kill is looked at alone: what the previous one left goes first.
    for (const auto& e : fs::directory_iterator(pasta)) {
      const std::string nome = e.path().filename().string();
      if ((nome.starts_with("ravelin-revisao-") && e.path() != velha) || nome.starts_with(".ravelin-revisao-"))
        fs::remove(e.path());
    }
    for (const char* sufixo : {"", "-wal", "-shm"}) fs::remove(banco.string() + sufixo);
    fs::copy_file(modelo, banco);
    const auto espera = std::chrono::microseconds(gerador() % static_cast<std::uint64_t>(duracao.count() * 12 / 10 + 1));
    abrir_num_filho(banco, espera);

    bool deixou = false;
    for (const auto& e : fs::directory_iterator(pasta)) {
      const std::string nome = e.path().filename().string();
      deixou = deixou || nome.starts_with(".ravelin-revisao-");
      if (!nome.starts_with("ravelin-revisao-") || e.path() == velha) continue;
      ++publicadas;
      try {
        auto c = sqlite::Conexao::abrir(e.path().string(), {.acesso = sqlite::Acesso::LER});
        if (texto(*c, "PRAGMA integrity_check") != "ok" || migracoes::revisao_do_banco(*c) != antiga) ++quebradas;
      } catch (const std::exception&) {
        ++quebradas;
      }
    }
    no_meio += deixou;
    if (ler(velha) != "copia mais antiga") ++velha_trocada;
    {
      auto c = sqlite::Conexao::abrir(banco.string(), {.acesso = sqlite::Acesso::LER});
      const auto revisao = migracoes::revisao_do_banco(*c);
      if (revisao == nova) ++migradas;
      else if (revisao != antiga || texto(*c, "PRAGMA integrity_check") != "ok") ++banco_estranho;
    }
  }
  // The next opening takes every leftover away; one is left behind for it on purpose.
  std::ofstream(pasta / (".ravelin-revisao-" + antiga + ".db.0123456789abcdef.parcial")) << "pela metade";
  const int final = abrir_num_filho(banco, std::nullopt);
  int restos = 0;
  for (const auto& e : fs::directory_iterator(pasta)) restos += e.path().filename().string().starts_with(".");

  std::printf("abertura inteira: %.1f ms; banco de %d MB na revisao %s\n", duracao.count() / 1000.0, megas,
              antiga.c_str());
  std::printf("%d mortes: %d durante a copia (temporaria deixada), %d com copia publicada, %d migradas\n", mortes,
              no_meio, publicadas, migradas);
  std::printf("copias quebradas: %d; copia mais antiga substituida: %d; banco fora das duas revisoes: %d\n", quebradas,
              velha_trocada, banco_estranho);
  std::printf("abertura seguinte: %s, %d temporaria(s) restante(s)\n", final == 0 ? "abriu" : "falhou", restos);
  fs::remove_all(pasta);
  return quebradas == 0 && velha_trocada == 0 && banco_estranho == 0 && final == 0 && restos == 0 ? 0 : 1;
}
