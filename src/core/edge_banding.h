#pragma once
// Edge banding a list of parts needs: metres glued, metres to buy, and rolls, where an
// edge is never made of two pieces of banding.
#include <array>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace ravelin {

class Part;

inline constexpr double SOBRA_PADRAO_MM = 20.0;   // extra per applied edge
inline constexpr double PERDA_PADRAO_PCT = 5.0;   // loss, percent of the total
inline constexpr double ROLO_PADRAO_M = 50.0;     // roll length
// The C edges run along the part's length, the L edges along its width.
inline const std::array<std::string, 4> BORDAS = {"C1", "C2", "L1", "L2"};

// One part of the list. Mutable: the calculator ticks edges and changes quantities in place.
struct ItemFita {
  // ValidationError for a size of 0 or less, a negative quantity or an unknown edge name.
  ItemFita(std::string nome, double comprimento_mm, double largura_mm, int quantidade = 1,
           std::vector<std::string> bordas = {BORDAS.begin(), BORDAS.end()});

  std::string nome;
  double comprimento_mm;  // the longer side
  double largura_mm;      // the shorter side
  int quantidade;
  std::vector<std::string> bordas;  // empty: no banding, but the item stays visible

  double borda_mm(std::string_view borda) const;
  double fita_por_peca_mm(double sobra_mm = SOBRA_PADRAO_MM) const;
  double fita_total_mm(double sobra_mm = SOBRA_PADRAO_MM) const;
  // The piece a roll must be able to hold; 0 without edges.
  double maior_borda_mm(double sobra_mm = SOBRA_PADRAO_MM) const;
};

struct ResumoFita {
  double metros_liquidos = 0.0;   // glued, extras included
  double metros_com_perda = 0.0;  // to buy
  int rolos = 0;
  double sobra_do_ultimo_rolo_m = 0.0;
  std::optional<double> custo;
  int aplicacoes = 0;  // edges banded, counted per unit
  std::vector<std::pair<std::string, double>> por_item;  // name and metres, in item order
};

struct RolosNecessarios {
  int rolos = 0;
  double sobra_m = 0.0;  // left on the last roll
};

// Rolls are used up in order; the rest of a roll too short for the next piece is lost.
RolosNecessarios rolos_necessarios(const std::vector<double>& pedacos_mm,
                                   double rolo_m = ROLO_PADRAO_M);

ResumoFita resumo(const std::vector<ItemFita>& itens, double sobra_mm = SOBRA_PADRAO_MM,
                  double perda_pct = PERDA_PADRAO_PCT, double rolo_m = ROLO_PADRAO_M,
                  std::optional<double> preco_por_metro = std::nullopt);

// One item per part, measured by its bounding box, with the same edges on every item.
std::vector<ItemFita> itens_de_pecas(const std::vector<std::shared_ptr<Part>>& pecas,
                                     const std::vector<std::string>& bordas = {BORDAS.begin(),
                                                                               BORDAS.end()});

}  // namespace ravelin
