#pragma once
// The one place where records and table rows meet. Each table has a writer (`..._para_orm`)
// that fills the row it is given, or a new one, and returns it, and a reader (`..._de_orm`)
// that builds a new record through the record's own construction, so that its checks run on
// what was read. Writers never write the row's own identifier; readers take the record's
// identifier from it. Rows handed to a reader carry their linked rows under the linked
// table's name (a sheet's "material", a bar's "perfil" with its "material", a project's
// "maquina" and "peca" rows, a layout's "chapa" with its "material" and its "layout_peca"
// rows).
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "core/cut_chart.h"
#include "core/layout.h"
#include "core/linear_models.h"
#include "core/machine.h"
#include "core/material.h"
#include "core/part.h"
#include "core/project.h"
#include "core/sheet.h"
#include "core/tooling.h"
#include "persistence/linha_do_banco.h"

namespace ravelin {

LinhaDoBanco material_para_orm(const Material& material, LinhaDoBanco linha = LinhaDoBanco("material"));
MaterialPtr material_de_orm(const LinhaDoBanco& linha);

// The material's identifier is written only when the sheet has a material with one;
// otherwise the column keeps what it held. The edge set-back is not stored.
LinhaDoBanco chapa_para_orm(const Sheet& chapa, LinhaDoBanco linha = LinhaDoBanco("chapa"));
SheetPtr chapa_de_orm(const LinhaDoBanco& linha);

LinhaDoBanco perfil_para_orm(const Profile& perfil, LinhaDoBanco linha = LinhaDoBanco("perfil"));
ProfilePtr perfil_de_orm(const LinhaDoBanco& linha);

// The remnant origin of a bar is not stored.
LinhaDoBanco barra_para_orm(const Bar& barra, LinhaDoBanco linha = LinhaDoBanco("barra"));
BarPtr barra_de_orm(const LinhaDoBanco& linha);

LinhaDoBanco maquina_para_orm(const Machine& maquina, LinhaDoBanco linha = LinhaDoBanco("maquina"));
MachinePtr maquina_de_orm(const LinhaDoBanco& linha);

LinhaDoBanco linha_de_corte_para_orm(const LinhaDeCorte& linha_de_corte,
                                     LinhaDoBanco linha = LinhaDoBanco("linha_de_corte"));
LinhaDeCorte linha_de_corte_de_orm(const LinhaDoBanco& linha);

LinhaDoBanco ferramenta_para_orm(const Tool& ferramenta, LinhaDoBanco linha = LinhaDoBanco("ferramenta"));
Tool ferramenta_de_orm(const LinhaDoBanco& linha);

// A part's outline from its WKB (either byte order, holes kept): one polygon as it is, several
// through the repair, which keeps the largest; GeometryError for bytes that are no WKB.
Polygon contorno_de_wkb(const std::vector<std::uint8_t>& wkb);
// The outline as it was stored, neither measured nor repaired: for a part whose outline the
// kernel's bounds refuse, kept as an earlier version wrote it (Part::como_gravada).
Polygon contorno_como_gravado(const std::vector<std::uint8_t>& wkb);
// "A peça '<nome>' foi aberta como estava gravada, mas fica fora do plano e do corte: <recusa>".
std::string aviso_de_peca_como_gravada(const Part& peca);

// The outline as WKB; import warnings are not stored. Without a stored outline the reader
// builds a rectangle of the stored sizes (1.0 for a size that is NULL or zero).
LinhaDoBanco peca_para_orm(const Part& peca, std::int64_t id_projeto, LinhaDoBanco linha = LinhaDoBanco("peca"));
// A part whose outline the kernel's bounds refuse opens as stored, with a warning in `avisos`.
PartPtr peca_de_orm(const LinhaDoBanco& linha, std::vector<std::string>* avisos = nullptr);

// The times are left to the store. The reader reads the parts in the order given and takes
// `chapas` as the sheet list (none: empty); result and file path stay unset. A figure of the
// configuration that only a form sets, stored beyond the form's range, is read as the nearest
// limit with one warning in `avisos`, when given.
LinhaDoBanco projeto_para_orm(const Project& projeto, LinhaDoBanco linha = LinhaDoBanco("projeto"));
Project projeto_de_orm(const LinhaDoBanco& linha, std::optional<std::vector<SheetPtr>> chapas = std::nullopt,
                       std::vector<std::string>* avisos = nullptr);

// The configuration a project's plan was nested with, in the form of the project's own; read
// the same way as the project's, warnings included.
LinhaDoBanco plano_para_orm(const NestingConfig& config, std::int64_t id_projeto,
                            LinhaDoBanco linha = LinhaDoBanco("plano"));
NestingConfig plano_de_orm(const LinhaDoBanco& linha, std::vector<std::string>* avisos = nullptr);

// Links the catalogue sheet when it has an identifier and keeps a snapshot of its sizes.
LinhaDoBanco layout_para_orm(const Layout& layout, std::int64_t id_projeto,
                             LinhaDoBanco linha = LinhaDoBanco("layout"));
// Manual tab positions are not stored.
LinhaDoBanco placement_para_orm(const Placement& placement, std::int64_t id_layout, std::int64_t id_peca);
// The layout on its sheet as saved: the catalogue sheet with each snapshot size that is set
// and not zero in place of its own, or, without a catalogue sheet, a sheet of the snapshot
// (1000 x 1000 x 1 mm where it is empty); quantity 1. Placements of parts not in
// `pecas_por_id` are dropped; the others get automatic tabs.
Layout layout_de_orm(const LinhaDoBanco& linha, const std::map<std::int64_t, PartPtr>& pecas_por_id);

}  // namespace ravelin
