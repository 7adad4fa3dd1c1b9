#pragma once
// The manifest's members read leniently, as the reader of the project file reads them: a
// member of another kind than the writer gives it takes its default or is dropped, and each
// such outcome is said once, with how many and the first few; only a value no version could
// write is refused. Included by the reader's sources only.
#include <cstddef>
#include <functional>
#include <nlohmann/json.hpp>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "core/data_hora.h"

namespace ravelin::arquivo_projeto {

using Json = nlohmann::ordered_json;

// One phrase in the singular (for one case) and in the plural (for several).
struct Formas {
  std::string um;
  std::string varios;
};

// What the reader replaced or dropped, gathered by what was done, so that twenty bad
// placements make one warning. Each warning reads "<sujeito> (<casos>): <desfecho>." with the
// count ahead of the plural subject ("20 posições do plano … (…): foram descartadas.").
class Desvios {
 public:
  // `soma` adds up a second count of the group (the placements of dropped layouts), which
  // `sufixo` puts after the outcome; both may be left out.
  void anotar(const Formas& sujeito, const Formas& desfecho, std::string caso, std::size_t soma = 0,
              std::function<std::string(std::size_t casos, std::size_t soma)> sufixo = {});
  // "1 valor de '<membro>' não é <esperado>" / "valores de '<membro>' não são <esperado>".
  void valor(std::string_view membro, const Formas& esperado, const Formas& desfecho, std::string caso);
  // The warnings, in the order their groups first arose.
  std::vector<std::string> avisos() const;

 private:
  struct Grupo {
    Formas sujeito, desfecho;
    std::function<std::string(std::size_t, std::size_t)> sufixo;
    std::vector<std::string> casos;  // the first few
    std::size_t quantos = 0, soma = 0;
  };
  std::vector<Grupo> grupos_;
};

// "lido como <x>" / "lidos como <x>".
Formas lido_como(std::string_view como);

extern const Formas NUMERO, INTEIRO, TEXTO, DATA, LOGICO, LISTA, OBJETO;

// Where an object lies, said in the warnings ("na chapa 2") and in refusals ("da chapa 2").
struct Lugar {
  bool feminino;
  std::string nome;  // "chapa 2", "peça 'Tampa'", "posição 3 do layout 1"
  std::string em() const { return (feminino ? "na " : "no ") + nome; }
  std::string de() const { return (feminino ? "da " : "do ") + nome; }
};

// One object of the manifest (anything else has no members) and where it lies.
class Objeto {
 public:
  Objeto(const Json& j, Lugar lugar, Desvios& desvios) : j_(j), lugar_(std::move(lugar)), desvios_(desvios) {}

  const Json* membro(const char* nome) const;
  const Lugar& lugar() const { return lugar_; }
  Desvios& desvios() const { return desvios_; }
  // "<valor> <onde>", as a warning cites a case.
  std::string caso(const Json& valor) const;

  // A JSON number, or a text of one with a decimal comma or point; `padrao` when it is absent,
  // zero or, with a warning, of another kind.
  double numero(const char* nome, double padrao) const;
  // The same, where zero stays zero and only an absent member or null leaves it unset.
  std::optional<double> opcional(const char* nome) const;
  // A whole number, truncated with a warning when it has a fraction; `padrao` when absent or
  // zero, or of another kind with a warning that says it was read as `como` (the default's
  // figure when empty). Beyond what an int holds no version wrote it: ForaDaFaixa naming it.
  int inteiro(const char* nome, int padrao, std::string_view como = {}) const;
  // A stock: as `inteiro`, but a stored 0 stays 0.
  int estoque(const char* nome, int padrao) const;
  // A text; `padrao` when absent or empty, or with a warning when null, false, zero or empty of
  // another kind (saying it was read as `como`, the default quoted when empty); any other value
  // is kept as its JSON text.
  std::string texto(const char* nome, const std::string& padrao, std::string_view como = {}) const;
  // true or false; other values, with a warning, by whether they count as missing.
  bool logico(const char* nome, bool padrao) const;
  // An ISO 8601 local time; now when absent, and with a warning when it is no date.
  DataHora data(const char* nome) const;

 private:
  void desvio(const char* nome, const Json& v, const Formas& esperado, const Formas& desfecho) const;

  const Json& j_;
  Lugar lugar_;
  Desvios& desvios_;
};

// The number a value holds: a JSON number unchanged, a text read after "," becomes ".".
std::optional<double> numero_de(const Json& v);
// Missing as the manifest's defaults count it: absent, null, false, zero or empty.
bool ausente(const Json* v);
// The position when the value is an integer within a list of `tamanho`.
std::optional<std::size_t> posicao(const Json* v, std::size_t tamanho);
// A list member: none when missing or null; Corrompido when it is anything else.
const Json& lista(const Json& objeto, const char* nome);

// A fault of the file's content, reported with the "corrompido" message.
struct Corrompido : std::runtime_error {
  using std::runtime_error::runtime_error;
};

}  // namespace ravelin::arquivo_projeto
