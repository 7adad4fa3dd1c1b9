/*
 * Finds which pieces to put on one bar so that their summed length is as large as possible.
 * melhor_padrao orders the lengths longest first and sets up the search; buscar then settles one
 * length per level and passes free space and load down the recursion. atual is the pattern being
 * built and melhor the best one seen, which is returned even when the node budget runs out.
 */
#include "linear/melhor_padrao.h"

#include <algorithm>
#include <cmath>
#include <numeric>
#include <stdexcept>

#include "core/linear_models.h"

namespace ravelin {

namespace {

constexpr double TOL = TOL_MM;

struct Busca {
  double util;
  const std::vector<double>& comprimentos;
  const std::vector<int>& disponiveis;
  double serra;
  std::int64_t limite;
  std::vector<std::size_t> ordem;
  std::vector<int> atual;
  std::vector<int> melhor;
  double melhor_carga = 0.0;
  std::int64_t nos = 0;
  bool truncada = false;

  void buscar(std::size_t p, double livre, double carga) {
    // Noted before the exits below, so a pattern counts at whatever depth it is reached. A gain
    // within the tolerance does not replace the earlier pattern.
    if (carga > melhor_carga + TOL) {
      melhor = atual;
      melhor_carga = carga;
    }
    if (p == ordem.size()) return;
    // Even filling everything that is free could not beat the best.
    if (livre <= TOL || carga + livre <= melhor_carga + TOL) return;
    if (nos >= limite) {
      truncada = true;
      return;
    }
    ++nos;
    const std::size_t i = ordem[p];
    const double custo = comprimentos[i] + serra;
    int maximo = disponiveis[i];
    if (custo > 0.0) {
      // Compared as a double before the cast, since a quotient beyond the int range could not be
      // converted.
      const double cabem = std::floor((livre + TOL) / custo);
      if (cabem < static_cast<double>(maximo)) maximo = static_cast<int>(cabem);
    }
    maximo = std::max(maximo, 0);
    // Largest count first tends to give a heavy pattern early, which lets the bound above cut more
    // branches.
    for (int n = maximo; n >= 0; --n) {
      atual[i] = n;
      buscar(p + 1, livre - n * custo, carga + n * comprimentos[i]);
      if (melhor_carga >= util - TOL) break;  // the bar is full
    }
    // Back to 0 so that the caller's next branch does not inherit this count.
    atual[i] = 0;
  }
};

}  // namespace

int Padrao::total_pecas() const { return std::accumulate(quantidades.begin(), quantidades.end(), 0); }

Padrao melhor_padrao(double util_mm, const std::vector<double>& comprimentos,
                     const std::vector<int>& disponiveis, double serra_mm, std::int64_t limite_nos) {
  if (comprimentos.size() != disponiveis.size())
    throw std::invalid_argument("melhor_padrao: comprimentos e quantidades de tamanhos diferentes");
  Padrao padrao;
  padrao.quantidades.assign(comprimentos.size(), 0);
  if (comprimentos.empty() || util_mm <= 0.0) return padrao;

  Busca busca{util_mm, comprimentos, disponiveis, serra_mm, limite_nos, {}, {}, {}, 0.0, 0, false};
  busca.ordem.resize(comprimentos.size());
  std::iota(busca.ordem.begin(), busca.ordem.end(), std::size_t{0});
  std::stable_sort(busca.ordem.begin(), busca.ordem.end(),
                   [&](std::size_t a, std::size_t b) { return comprimentos[a] > comprimentos[b]; });
  // Lengths cut from the search keep a count of 0, so the result still matches comprimentos index
  // by index.
  if (busca.ordem.size() > static_cast<std::size_t>(MAX_DISTINTOS)) busca.ordem.resize(MAX_DISTINTOS);
  busca.atual.assign(comprimentos.size(), 0);
  busca.melhor = busca.atual;
  // Pieces in a row need one gap fewer than their number, hence the extra saw width. On 1000 mm
  // with a 3 mm saw, pieces of 500 and 497 cost 503 + 500 = 1003 and just fit.
  busca.buscar(0, util_mm + serra_mm, 0.0);

  padrao.quantidades = std::move(busca.melhor);
  padrao.carga_mm = busca.melhor_carga;
  padrao.truncada = busca.truncada;
  return padrao;
}

}  // namespace ravelin
