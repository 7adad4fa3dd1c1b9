#pragma once
// One part design to cut. Shared: the project's list, the instances of a run, the
// placements of a result and the unplaced entries all refer to the same object, and the
// engines group by that identity.
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/enums.h"
#include "core/geometry.h"
#include "core/marca_atomica.h"
#include "core/rotation_memo.h"

namespace ravelin {

struct PartCampos {
  std::string nome{};
  Polygon geometry{};  // normalised at construction: its box starts at the origin
  int quantidade = 1;  // 0 allowed: listed, nothing cut
  RotationPolicy rotacao_permitida = RotationPolicy::QUARTER;
  int prioridade = 0;  // higher first
  std::string observacoes{};
  PartType tipo = PartType::CORTE;
  double profundidade_mm = 0.0;  // engraving depth; 0 for a through cut
  std::string origem{};          // where the part came from (file name)
  MarcaAtomica incluida = true;  // switched by the window while a run reads it
  std::optional<std::int64_t> id{};
  std::vector<std::string> avisos{};  // import warnings; neither compared nor printed
};

class Part;
using PartPtr = std::shared_ptr<Part>;

// The plain fields may be assigned in place by the owner (a rename, the included flag,
// the warnings); the outline is read-only, since the memos describe it: a new outline
// comes through copy, which starts fresh memos.
class Part : private PartCampos {
 public:
  // ValidationError for a negative quantity or depth, an engraving without depth, a
  // through cut with one, or no outline; an invalid outline is repaired.
  explicit Part(PartCampos campos);
  static PartPtr criar(PartCampos campos) { return std::make_shared<Part>(std::move(campos)); }
  // A part kept as it was stored although the kernel's bounds refuse its outline (`recusa`, a
  // ContornoIntratavel): an earlier version opened it, so it opens, is listed and drawn, and is
  // neither repaired, nested nor cut. The other fields are checked as always.
  static PartPtr como_gravada(PartCampos campos, std::exception_ptr recusa);
  // A rectangle of the given size; `outros` gives the other fields (name and outline
  // are taken from the arguments).
  static PartPtr retangular(std::string nome, double largura_mm, double altura_mm, PartCampos outros = {});

  Part(const Part&) = delete;
  Part& operator=(const Part&) = delete;

  using PartCampos::avisos;
  using PartCampos::id;
  using PartCampos::incluida;
  using PartCampos::nome;
  using PartCampos::observacoes;
  using PartCampos::origem;
  using PartCampos::prioridade;
  using PartCampos::profundidade_mm;
  using PartCampos::quantidade;
  using PartCampos::rotacao_permitida;
  using PartCampos::tipo;

  const Polygon& geometry() const { return PartCampos::geometry; }
  PartCampos campos() const { return *this; }
  // A new part with the changed fields (warnings carried over), built and checked again.
  PartPtr copy(const std::function<void(PartCampos&)>& mudar = {}) const;

  double largura_mm() const { return bounds(geometry()).width(); }
  double altura_mm() const { return bounds(geometry()).height(); }
  double area_mm2() const { return area(geometry()); }
  double perimetro_mm() const { return perimeter(geometry()); }
  int furos() const { return static_cast<int>(geometry().holes().size()); }
  bool eh_retangular() const { return eh_retangular_; }
  bool eh_gravacao() const { return tipo == PartType::GRAVACAO; }
  // Sheet area really used up: an engraving leaves its material on the sheet.
  double area_consumida_mm2() const { return eh_gravacao() ? 0.0 : area_mm2(); }
  std::string tipo_geometria() const { return eh_retangular() ? "retangular" : "irregular"; }

  // The outline rotated counter-clockwise about the origin and moved back so its box
  // starts at (0, 0); memoised by angle key, safe to read from two threads.
  Polygon rotated(double angulo_graus) const { return memo_.rotated(geometry(), angulo_graus); }
  Bounds rotated_bounds(double angulo_graus) const { return memo_.rotated_bounds(geometry(), angulo_graus); }
  // Where `rotated` was moved from: the corner of the outline's box turned about the origin.
  Point canto_girado(double angulo_graus) const { return memo_.canto_girado(geometry(), angulo_graus); }
  std::vector<double> angulos_candidatos(double free_steps = 8) const {
    return allowed_angles(rotacao_permitida, free_steps);
  }

  // Why the part is neither nested nor cut, naming it ("O contorno da peça 'Grade' pede mais de
  // ..."); none for a part the kernel takes.
  std::optional<std::string> recusa() const;

  // The area an outline that crossed itself lost when it was built: the repair keeps its
  // largest piece (a part in a plan is one piece), and the rest of what its rings enclose by
  // their winding is gone. 0 for an outline that needed no repair or lost nothing; absent when
  // the loss could not be measured within the kernel's bounds. Carried over by `copy` while
  // the outline stays the same.
  std::optional<double> area_perdida_no_reparo_mm2() const { return area_perdida_; }
  // "O contorno da peça 'Gravata' se cruza: ... perdeu 10000 mm² ..." wherever the part enters
  // (a project file, the store, a typed shape, a runner's set); none when nothing was lost.
  std::optional<std::string> aviso_do_reparo() const;

  // "Part('<nome>', <w>x<h>mm, qtd=<n>, <tipo_geometria>)", for logs.
  std::string texto() const;

  // Every field but the warnings and the memos.
  bool operator==(const Part& outra) const;

 private:
  struct ComoGravada {};
  Part(PartCampos campos, std::exception_ptr recusa, ComoGravada);
  void validar_campos() const;
  void normalizar();

  std::exception_ptr recusa_;
  std::optional<double> area_perdida_ = 0.0;
  bool eh_retangular_ = false;
  mutable MemoDeRotacao memo_;
};

}  // namespace ravelin
