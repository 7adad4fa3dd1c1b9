#pragma once
// DXF entities as the part reader needs them: the header's unit code, the block
// definitions, and the entities of model space read one at a time in drawing order.
// Lists inside an entity grow with what the file holds; no count field of the file sizes
// anything.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "importers/dxf_tags.h"

namespace ravelin {

struct Vec3 {
  double x = 0.0, y = 0.0, z = 0.0;
};

struct VerticeDXF {
  Vec3 p;
  double bulge = 0.0;
  int flags = 0;
};

// One entity with the groups any of the geometric kinds and INSERT use; each kind reads
// its own. Points are as written (OCS for the planar kinds).
struct EntidadeDXF {
  std::string tipo;    // upper case, as "LWPOLYLINE"
  std::string camada;  // as written; empty when the entity has none
  bool espaco_papel = false;
  Vec3 p10, p11;
  Vec3 extrusao{0.0, 0.0, 1.0};
  double v38 = 0.0;  // elevation
  double v40 = 0.0, v41 = 0.0, v42 = 0.0, v43 = 0.0, v44 = 0.0, v45 = 0.0, v50 = 0.0, v51 = 0.0;
  bool tem_41 = false, tem_42 = false, tem_43 = false;
  std::int64_t v70 = 0, v71 = 0, v72 = 0, v73 = 0, v74 = 0;
  bool tem_71 = false;
  std::string nome;                   // group 2: the block of an INSERT
  std::vector<VerticeDXF> vertices;   // LWPOLYLINE groups, POLYLINE's VERTEX entities
  std::vector<double> nos, pesos;     // SPLINE 40 and 41
  std::vector<Vec3> controle, ajuste; // SPLINE 10 and 11
};

struct BlocoDXF {
  std::string nome;
  Vec3 base;
  bool externo = false;  // an external reference: its entities live in another file
  std::vector<EntidadeDXF> entidades;
};

struct DocumentoDXF {
  std::optional<std::string> insunits;  // the header's $INSUNITS value as written
  std::map<std::string, std::shared_ptr<const BlocoDXF>> blocos;  // by upper-cased name
  std::optional<LeitorDeTags::Posicao> entidades;  // start of the ENTITIES section

  const BlocoDXF* bloco(const std::string& nome) const;
};

// Header and blocks read, the entities section located. ErroDeEstruturaDXF when the file
// is no DXF, ErroDeArquivoDXF when it cannot be read.
DocumentoDXF ler_documento_dxf(LeitorDeTags& leitor);

// Calls `cada` with each model-space entity in drawing order (paper space left out).
void percorrer_entidades(LeitorDeTags& leitor, const DocumentoDXF& documento,
                         const std::function<void(EntidadeDXF&)>& cada);

}  // namespace ravelin
