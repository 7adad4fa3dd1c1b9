/*
 * Exercises the atomic writer on a real file system: content goes to a temporary file beside the
 * target and is then renamed over it, so a reader finds one whole version. The tests replace the
 * rename and wait steps through OpcoesEscritaAtomica to refuse, pause or kill a writer at the
 * exact moment of the swap. They then look at the target's content and at the temporaries left in
 * its folder. File locks tell a live writer's temporary from an abandoned one, and Trava plays the
 * part of a foreign holder.
 */
#include "security/escrita_atomica.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <condition_variable>
#include <fstream>
#include <mutex>
#include <thread>
#include <sstream>
#include <vector>

#include "pasta_temporaria.h"

namespace ravelin {
namespace {

namespace fs = std::filesystem;
using teste::modo;
using teste::PastaTemporaria;

// Binary mode keeps the bytes as stored. A file that cannot be opened reads as an empty string, so
// comparing with non-empty text also proves that the file exists.
std::string ler(const fs::path& p) {
  std::ifstream f(p, std::ios::binary);
  std::ostringstream s;
  s << f.rdbuf();
  return s.str();
}

// The match is deliberately wider than the writer's own naming: ".estado.json.copia.tmp" is found
// too, so tests can see that such lookalikes survive. The names are sorted because directory order
// is unspecified.
std::vector<std::string> temporarios_de(const fs::path& pasta, const std::string& alvo) {
  std::vector<std::string> achados;
  for (const auto& e : fs::directory_iterator(pasta)) {
    std::string nome = e.path().filename().string();
    if (nome.starts_with("." + alvo) && nome.ends_with(".tmp")) achados.push_back(nome);
  }
  std::sort(achados.begin(), achados.end());
  return achados;
}

// Another writer's hold on a file: its own descriptor and lock, as another process has them.
class Trava {
 public:
  // An flock belongs to the open file description, so this separate open conflicts with the
  // writer's lock even within one process. LOCK_NB makes an already held file fail the test at
  // once instead of blocking it.
  explicit Trava(const fs::path& p) : fd_(::open(p.c_str(), O_RDONLY | O_CLOEXEC)) {
    EXPECT_GE(fd_, 0);
    EXPECT_EQ(::flock(fd_, LOCK_EX | LOCK_NB), 0);
  }
  ~Trava() { soltar(); }
  // Closing the descriptor drops the lock. Setting it to -1 lets the destructor run after an
  // explicit release without closing a number that may have been reused.
  void soltar() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
  }

 private:
  int fd_;
};

TEST(EscritaAtomica, TextoEBytesGravadosComoSaoEmPastaNova) {
  PastaTemporaria pasta;
  fs::path alvo = pasta / "a" / "b" / "estado.json";
  EXPECT_EQ(escrever_atomico(alvo, "abc"), alvo);
  EXPECT_EQ(ler(alvo), "abc");
  EXPECT_EQ(fs::file_size(alvo), 3u);

  // A zero byte would cut a C string short, CR LF would show newline translation, and the last
  // three bytes are a UTF-8 byte-order mark that must not be stripped. The six-byte text written
  // next is shorter than these seven, so a leftover tail would show.
  std::vector<std::uint8_t> bytes{0x00, 0xff, 0x0d, 0x0a, 0xef, 0xbb, 0xbf};
  escrever_atomico(alvo, std::span<const std::uint8_t>(bytes));
  std::string lido = ler(alvo);
  EXPECT_EQ(std::vector<std::uint8_t>(lido.begin(), lido.end()), bytes);

  EXPECT_EQ(escrever_atomico(alvo, "ação"), alvo);
  EXPECT_EQ(ler(alvo), "a\xc3\xa7\xc3\xa3o");  // UTF-8, no byte-order mark
  EXPECT_TRUE(temporarios_de(alvo.parent_path(), "estado.json").empty());
}

TEST(EscritaAtomica, AlvoFicaSoDoDonoComOuSemRestricao) {
  PastaTemporaria pasta;
  // The umask belongs to the whole process, so the old value is put back at the end.
  mode_t antiga = ::umask(0);  // even a permissive umask must not open the file to others
  for (bool restrito : {false, true}) {
    fs::path alvo = pasta / (restrito ? "restrito.txt" : "livre.txt");
    escrever_atomico(alvo, "x", {.restrito = restrito});
    EXPECT_EQ(modo(alvo), 0600u) << restrito;
  }
  // Nor does it take the mode of a file it replaces.
  const fs::path aberto = pasta / "aberto.txt";
  std::ofstream(aberto) << "y";
  fs::permissions(aberto, fs::perms(0664));
  escrever_atomico(aberto, "x");
  EXPECT_EQ(modo(aberto), 0600u);
  ::umask(antiga);
}

struct Recusas {
  int recusas;             // rename refused this many times, then accepted
  bool sucesso;
  // The expected pauses, in seconds, in the order in which the writer asks for them.
  std::vector<double> esperas;
};

class EscritaAtomicaRecusada : public ::testing::TestWithParam<Recusas> {};

TEST_P(EscritaAtomicaRecusada, EsperaCrescenteEntreTentativas) {
  const Recusas caso = GetParam();
  PastaTemporaria pasta;
  fs::path alvo = pasta / "estado";
  escrever_atomico(alvo, "antigo");

  int chamadas = 0;
  std::vector<double> esperas;
  OpcoesEscritaAtomica opcoes;
  opcoes.renomear = [&](const fs::path& de, const fs::path& para) -> std::error_code {
    // The first refusals report permission_denied, the error the writer retries. Later calls do
    // the real rename, so success can be checked on disk.
    if (++chamadas <= caso.recusas) return std::make_error_code(std::errc::permission_denied);
    fs::rename(de, para);
    return {};
  };
  // Pauses are recorded instead of slept, which keeps the test quick and makes their lengths exact
  // to check.
  opcoes.esperar = [&](std::chrono::duration<double> d) { esperas.push_back(d.count()); };

  if (caso.sucesso) {
    EXPECT_EQ(escrever_atomico(alvo, "novo", opcoes), alvo);
    EXPECT_EQ(ler(alvo), "novo");
  } else {
    try {
      escrever_atomico(alvo, "novo", opcoes);
      ADD_FAILURE() << "a recusa final deveria chegar ao chamador";
    } catch (const fs::filesystem_error& e) {
      EXPECT_EQ(e.code(), std::errc::permission_denied);
    }
    EXPECT_EQ(ler(alvo), "antigo");
  }
  ASSERT_EQ(esperas.size(), caso.esperas.size());
  for (std::size_t i = 0; i < esperas.size(); ++i) EXPECT_NEAR(esperas[i], caso.esperas[i], 1e-12);
  EXPECT_TRUE(temporarios_de(pasta.caminho(), "estado").empty());
}

// Pauses grow by 0.05 s per refusal. With two refusals the third attempt succeeds after 0.05 and
// 0.10. With three, a fourth attempt would have been accepted by the fake, so the expected failure
// shows that the writer stops after three attempts; the 0.15 pause follows the last refusal.
INSTANTIATE_TEST_SUITE_P(Casos, EscritaAtomicaRecusada,
                         ::testing::Values(Recusas{0, true, {}}, Recusas{2, true, {0.05, 0.10}},
                                           Recusas{3, false, {0.05, 0.10, 0.15}}));

TEST(EscritaAtomica, OutroErroDeSubstituicaoNaoSeRepete) {
  PastaTemporaria pasta;
  fs::path alvo = pasta / "estado";
  int chamadas = 0;
  OpcoesEscritaAtomica opcoes;
  // An I/O error is not expected to clear by waiting, so it must reach the caller after one
  // attempt, with no pause, no target and no temporary.
  opcoes.renomear = [&](const fs::path&, const fs::path&) {
    ++chamadas;
    return std::make_error_code(std::errc::io_error);
  };
  opcoes.esperar = [](std::chrono::duration<double>) { ADD_FAILURE() << "sem espera"; };
  EXPECT_THROW(escrever_atomico(alvo, "novo", opcoes), fs::filesystem_error);
  EXPECT_EQ(chamadas, 1);
  EXPECT_FALSE(fs::exists(alvo));
  EXPECT_TRUE(temporarios_de(pasta.caminho(), "estado").empty());
}

// A leftover of a crashed save, or a link planted under the fixed name, is replaced, never
// written through; a failed swap leaves nothing under that name either.
TEST(EscritaAtomica, NomeTemporarioFixo) {
  PastaTemporaria pasta;
  const fs::path alvo = pasta / "plano.ravelin";
  const fs::path parcial = pasta / "plano.ravelin.parcial";
  std::ofstream(pasta / "alheio") << "intocado";
  // If the writer opened the fixed name and followed the link, its bytes would land in "alheio",
  // which is why that file is read afterwards.
  fs::create_symlink(pasta / "alheio", parcial);
  OpcoesEscritaAtomica opcoes{.nome_temporario = "plano.ravelin.parcial"};
  escrever_atomico(alvo, "novo", opcoes);
  EXPECT_EQ(ler(alvo), "novo");
  EXPECT_EQ(ler(pasta / "alheio"), "intocado");
  // symlink_status looks at the link itself. Without it, a link left with a missing target would
  // pass as absent.
  EXPECT_FALSE(fs::exists(fs::symlink_status(parcial)));

  // Another writer's, held while it writes, is neither replaced nor written through.
  std::ofstream(parcial) << "de um escritor vivo";
  {
    // The lock lasts until the end of this block. After that the same name counts as a leftover
    // that nobody holds and may be replaced.
    Trava vivo(parcial);
    try {
      escrever_atomico(alvo, "outro", opcoes);
      ADD_FAILURE() << "o temporário de um escritor vivo foi tomado";
    } catch (const fs::filesystem_error& e) {
      // A held temporary has its own error code, so a caller can tell a busy file from a failed
      // write.
      EXPECT_EQ(e.code(), std::errc::device_or_resource_busy);
    }
    EXPECT_EQ(ler(parcial), "de um escritor vivo");
    EXPECT_EQ(ler(alvo), "novo");
  }

  std::ofstream(parcial) << "sobra de uma queda";
  // The swap now fails after the leftover has been replaced: the target keeps its old content and
  // the fixed name must be gone.
  opcoes.renomear = [](const fs::path&, const fs::path&) { return std::make_error_code(std::errc::io_error); };
  EXPECT_THROW(escrever_atomico(alvo, "outro", opcoes), fs::filesystem_error);
  EXPECT_EQ(ler(alvo), "novo");
  EXPECT_FALSE(fs::exists(parcial));
}

TEST(EscritaAtomica, AlvoQueEhPastaFalhaSemDeixarTemporario) {
  PastaTemporaria pasta;
  fs::path alvo = pasta / "ocupado";
  // A non-empty folder cannot be replaced by renaming a file over it, so the failure comes from
  // the real rename and not from a fake.
  fs::create_directories(alvo / "dentro");
  EXPECT_THROW(escrever_atomico(alvo, "novo"), fs::filesystem_error);
  EXPECT_TRUE(fs::is_directory(alvo / "dentro"));
  EXPECT_TRUE(temporarios_de(pasta.caminho(), "ocupado").empty());
}

TEST(EscritaAtomica, DoisEscritoresAoMesmoTempoNaoSeMisturam) {
  PastaTemporaria pasta;
  fs::path alvo = pasta / "compartilhado.bin";
  // Both versions have the same length, so a mixture could not be noticed by size; the contents
  // must equal one of them entirely.
  const std::string versao_a(256 * 1024, 'a');
  const std::string versao_b(256 * 1024, 'b');
  auto escrever = [&](const std::string& versao) {
    for (int i = 0; i < 20; ++i) escrever_atomico(alvo, versao);
  };
  std::thread a(escrever, std::cref(versao_a));
  std::thread b(escrever, std::cref(versao_b));
  a.join();
  b.join();
  std::string lido = ler(alvo);
  EXPECT_TRUE(lido == versao_a || lido == versao_b);
  EXPECT_TRUE(temporarios_de(pasta.caminho(), "compartilhado.bin").empty());
}

// A child rewrites the file over and over and is killed at varying moments: whatever the
// moment, the file is one whole version, and the next successful write leaves no temporary
// of the dead behind.
TEST(EscritaAtomica, ProcessoMortoNoMeioDeixaVersaoInteira) {
  PastaTemporaria pasta;
  fs::path alvo = pasta / "dados.bin";
  const std::string antigo = "versao antiga";
  const std::string versao_a(1 << 20, 'a');
  const std::string versao_b(1 << 20, 'b');
  escrever_atomico(alvo, antigo);

  // The delay before the kill grows from 300 microseconds in round 0 to 300 + 11 * 1700 = 19000 in
  // round 11, to hit different stages of the write.
  for (int rodada = 0; rodada < 12; ++rodada) {
    pid_t filho = ::fork();
    ASSERT_GE(filho, 0);
    if (filho == 0) {
      // The child has no normal way out of this loop. A failed write ends it with _exit, which
      // skips the exit handlers and static destructors of the copied test process.
      for (int i = 0;; ++i) {
        try {
          escrever_atomico(alvo, (i % 2) ? versao_b : versao_a);
        } catch (...) {
          ::_exit(3);
        }
      }
    }
    ::usleep(static_cast<useconds_t>(300 + rodada * 1700));
    ::kill(filho, SIGKILL);
    int estado = 0;
    ::waitpid(filho, &estado, 0);
    // A child that ended through _exit(3) was not signalled, so its own write failure is not
    // mistaken for a kill.
    ASSERT_TRUE(WIFSIGNALED(estado)) << "o filho falhou antes de ser morto";
    // The child has been reaped by now, so nothing writes while the file is read.
    std::string lido = ler(alvo);
    EXPECT_TRUE(lido == antigo || lido == versao_a || lido == versao_b)
        << "rodada " << rodada << ": " << lido.size() << " bytes misturados";
  }
  // Some are killed for certain with their temporary whole and unrenamed.
  for (int i = 0; i < 3; ++i) {
    pid_t filho = ::fork();
    ASSERT_GE(filho, 0);
    if (filho == 0) {
      OpcoesEscritaAtomica morrer;
      // The signal is raised in place of the rename: the temporary is complete, but the target has
      // not been touched.
      morrer.renomear = [](const fs::path&, const fs::path&) -> std::error_code {
        ::raise(SIGKILL);
        return {};
      };
      escrever_atomico(alvo, versao_a, morrer);
      ::_exit(3);
    }
    int estado = 0;
    ::waitpid(filho, &estado, 0);
    ASSERT_TRUE(WIFSIGNALED(estado));
  }
  // At least three, because the timed kills above may have left temporaries too.
  EXPECT_GE(temporarios_de(pasta.caminho(), "dados.bin").size(), 3u);
  // A dead process holds no lock any more, so this successful write can clear what the killed
  // children left.
  escrever_atomico(alvo, "depois");
  EXPECT_EQ(ler(alvo), "depois");
  EXPECT_EQ(temporarios_de(pasta.caminho(), "dados.bin"), std::vector<std::string>{});
}

// A writer still at work keeps its temporary through another's successful write; leftovers
// nobody holds go, and only names of this target's temporaries are looked at.
TEST(EscritaAtomica, TemporarioDeEscritorVivoFicaIntocado) {
  PastaTemporaria pasta;
  const fs::path alvo = pasta / "estado.json";
  // Each name misses the writer's pattern in one way: a short ending, no leading dot, capitals in
  // place of lower case, another target. Two of them still match temporarios_de and so appear in
  // the lists below.
  const std::vector<std::string> alheios = {".estado.json.copia.tmp", "estado.json.abcdefghijkl.tmp",
                                            ".estado.json.ABCDEFGHIJKL.tmp", ".outro.json.abcdefghijkl.tmp"};
  for (const auto& nome : alheios) std::ofstream(pasta / nome) << "alheio";
  std::ofstream(pasta / ".estado.json.000000000000.tmp") << "abandonado";
  std::ofstream(pasta / ".estado.json.111111111111.tmp") << "de outro processo";
  Trava outro_processo(pasta / ".estado.json.111111111111.tmp");

  // A writer paused between its last byte and its rename.
  std::mutex m;
  std::condition_variable cv;
  bool pronto = false, seguir = false;
  OpcoesEscritaAtomica pausa;
  pausa.renomear = [&](const fs::path& de, const fs::path& para) {
    // The pause is a handshake: pronto tells the test that the temporary is complete, and seguir
    // lets the rename go on. Waiting releases the mutex, so the test can take it. The 30-second
    // limits turn a lost step into a failed check instead of a hang.
    std::unique_lock l(m);
    pronto = true;
    cv.notify_all();
    cv.wait_for(l, std::chrono::seconds(30), [&] { return seguir; });
    // errno is read only when rename has reported failure; 0 makes an error_code that means
    // success.
    return std::error_code(std::rename(de.c_str(), para.c_str()) ? errno : 0, std::generic_category());
  };
  std::thread vivo([&] { escrever_atomico(alvo, "do escritor vivo", pausa); });
  {
    std::unique_lock l(m);
    // The predicate covers the case where the writer signalled before this wait began.
    EXPECT_TRUE(cv.wait_for(l, std::chrono::seconds(30), [&] { return pronto; }));
  }
  // Taken while the writer is paused, this list holds five names: the abandoned one, the one held
  // by Trava, two lookalikes and the writer's own.
  const auto durante = temporarios_de(pasta.caminho(), "estado.json");

  escrever_atomico(alvo, "primeiro");
  auto depois = temporarios_de(pasta.caminho(), "estado.json");
  {
    std::lock_guard l(m);
    seguir = true;
    cv.notify_all();
  }
  vivo.join();
  // Kept in sorted order, capitals before lower case, because it is compared directly with the
  // output of temporarios_de at the end.
  const std::vector<std::string> de_outros = {".estado.json.ABCDEFGHIJKL.tmp", ".estado.json.copia.tmp"};
  // Takes the list by value, so durante and depois stay whole for later comparisons.
  auto sem = [](std::vector<std::string> v, const std::vector<std::string>& tirar) {
    std::erase_if(v, [&](const std::string& n) { return std::count(tirar.begin(), tirar.end(), n) > 0; });
    return v;
  };
  // Of this target's names only the abandoned one went: the paused writer's and the one
  // another process holds stayed.
  const auto do_vivo = sem(durante, {".estado.json.000000000000.tmp", ".estado.json.111111111111.tmp",
                                     de_outros[0], de_outros[1]});
  ASSERT_EQ(do_vivo.size(), 1u);
  EXPECT_EQ(sem(depois, de_outros), sem(durante, {".estado.json.000000000000.tmp", de_outros[0], de_outros[1]}));
  EXPECT_EQ(ler(alvo), "do escritor vivo");  // its rename came last

  outro_processo.soltar();
  // With the lock released, the "111111111111" file has become an abandoned leftover, and the next
  // successful write removes it.
  escrever_atomico(alvo, "enfim");
  EXPECT_EQ(temporarios_de(pasta.caminho(), "estado.json"), de_outros);
  for (const auto& nome : alheios) EXPECT_EQ(ler(pasta / nome), "alheio") << nome;
}

}  // namespace
}  // namespace ravelin
