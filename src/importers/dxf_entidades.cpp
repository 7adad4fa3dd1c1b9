/*
 * Reads a DXF tag stream into entities in two stages: ler_documento_dxf loads the header unit and
 * the block definitions and only notes where ENTITIES starts, then percorrer_entidades seeks back
 * there and streams model space through one reused record. Within a section ler_ate takes each
 * code 0 as the start of an entity, and ler_entidade clears the record and picks the group handler
 * for its kind. A tag that belongs to what follows is handed back with devolver, so the next loop
 * sees it again.
 */
#include "importers/dxf_entidades.h"

#include "core/texto.h"

namespace ravelin {

namespace {

std::string_view sem_brancos(std::string_view t) {
  while (!t.empty() && (t.front() == ' ' || t.front() == '\t')) t.remove_prefix(1);
  while (!t.empty() && (t.back() == ' ' || t.back() == '\t')) t.remove_suffix(1);
  return t;
}

std::string maiusculas_ascii(std::string_view t) {
  std::string out(sem_brancos(t));
  for (char& c : out)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return out;
}

// The code is tested too, since the same text under another code is plain data: a layer called
// ENDSEC (code 8) closes no section.
bool eh(const TagDXF& tag, std::string_view valor) { return tag.codigo == 0 && sem_brancos(tag.valor) == valor; }

// The record is reused from one entity to the next, so a new field of EntidadeDXF has to be reset
// here as well; otherwise an entity that omits its group inherits the previous entity's value.
void limpar(EntidadeDXF& e, std::string tipo) {
  e.tipo = std::move(tipo);
  e.camada.clear();
  e.espaco_papel = false;
  e.p10 = e.p11 = {};
  // The default normal is +Z, not zero: an entity without groups 210 to 230 lies in the world XY
  // plane.
  e.extrusao = {0.0, 0.0, 1.0};
  e.v38 = e.v40 = e.v41 = e.v42 = e.v43 = e.v44 = e.v45 = e.v50 = e.v51 = 0.0;
  e.tem_41 = e.tem_42 = e.tem_43 = e.tem_71 = false;
  e.v70 = e.v71 = e.v72 = e.v73 = e.v74 = 0;
  e.nome.clear();
  e.vertices.clear();
  e.nos.clear();
  e.pesos.clear();
  e.controle.clear();
  e.ajuste.clear();
}

// The groups every kind shares; true when the tag was one of them.
bool grupo_comum(EntidadeDXF& e, const TagDXF& t, std::size_t linha) {
  switch (t.codigo) {
    case 8: e.camada = texto_dxf(t.valor); return true;
    case 67: e.espaco_papel = inteiro_dxf(t, linha) == 1; return true;
    case 210: e.extrusao.x = real_dxf(t, linha); return true;
    case 220: e.extrusao.y = real_dxf(t, linha); return true;
    case 230: e.extrusao.z = real_dxf(t, linha); return true;
    default: return false;
  }
}

void grupo_da_polilinha_leve(EntidadeDXF& e, const TagDXF& t, std::size_t linha) {
  switch (t.codigo) {
    // Code 10 opens a vertex and 20 and 42 complete the latest one: 10=0, 20=0, 10=5, 20=0, 42=1
    // gives (0,0) and (5,0) with the bulge on the second. A 20 or 42 before the first 10 is
    // dropped.
    case 10: e.vertices.push_back({{real_dxf(t, linha), 0.0, 0.0}, 0.0, 0}); break;
    case 20: if (!e.vertices.empty()) e.vertices.back().p.y = real_dxf(t, linha); break;
    case 42: if (!e.vertices.empty()) e.vertices.back().bulge = real_dxf(t, linha); break;
    case 38: e.v38 = real_dxf(t, linha); break;
    case 70: e.v70 = inteiro_dxf(t, linha); break;
    default: break;
  }
}

void grupo_da_spline(EntidadeDXF& e, const TagDXF& t, std::size_t linha) {
  // Null for an empty list, so a stray Y or Z is dropped instead of calling back() on an empty
  // vector.
  auto ultimo = [](std::vector<Vec3>& v) -> Vec3* { return v.empty() ? nullptr : &v.back(); };
  switch (t.codigo) {
    case 10: e.controle.push_back({real_dxf(t, linha), 0.0, 0.0}); break;
    case 20: if (auto* p = ultimo(e.controle)) p->y = real_dxf(t, linha); break;
    case 30: if (auto* p = ultimo(e.controle)) p->z = real_dxf(t, linha); break;
    case 11: e.ajuste.push_back({real_dxf(t, linha), 0.0, 0.0}); break;
    case 21: if (auto* p = ultimo(e.ajuste)) p->y = real_dxf(t, linha); break;
    case 31: if (auto* p = ultimo(e.ajuste)) p->z = real_dxf(t, linha); break;
    // Codes 40 and 41 repeat in a spline and must be appended; grupo_simples would keep just the
    // last of each.
    case 40: e.nos.push_back(real_dxf(t, linha)); break;
    case 41: e.pesos.push_back(real_dxf(t, linha)); break;
    case 70: e.v70 = inteiro_dxf(t, linha); break;
    case 71: e.v71 = inteiro_dxf(t, linha); e.tem_71 = true; break;
    default: break;
  }
}

void grupo_simples(EntidadeDXF& e, const TagDXF& t, std::size_t linha) {
  switch (t.codigo) {
    case 2: e.nome = texto_dxf(sem_brancos(t.valor)); break;
    case 10: e.p10.x = real_dxf(t, linha); break;
    case 20: e.p10.y = real_dxf(t, linha); break;
    case 30: e.p10.z = real_dxf(t, linha); break;
    case 11: e.p11.x = real_dxf(t, linha); break;
    case 21: e.p11.y = real_dxf(t, linha); break;
    case 31: e.p11.z = real_dxf(t, linha); break;
    case 38: e.v38 = real_dxf(t, linha); break;
    case 40: e.v40 = real_dxf(t, linha); break;
    // The flag tells an absent group from a written 0, which v41 alone cannot: an INSERT without a
    // scale is not one scaled to zero.
    case 41: e.v41 = real_dxf(t, linha); e.tem_41 = true; break;
    case 42: e.v42 = real_dxf(t, linha); e.tem_42 = true; break;
    case 43: e.v43 = real_dxf(t, linha); e.tem_43 = true; break;
    case 44: e.v44 = real_dxf(t, linha); break;
    case 45: e.v45 = real_dxf(t, linha); break;
    case 50: e.v50 = real_dxf(t, linha); break;
    case 51: e.v51 = real_dxf(t, linha); break;
    case 70: e.v70 = inteiro_dxf(t, linha); break;
    case 71: e.v71 = inteiro_dxf(t, linha); e.tem_71 = true; break;
    case 72: e.v72 = inteiro_dxf(t, linha); break;
    case 73: e.v73 = inteiro_dxf(t, linha); break;
    case 74: e.v74 = inteiro_dxf(t, linha); break;
    default: break;
  }
}

// Groups up to the next code 0, which is left for the caller.
template <class Grupo>
void ler_grupos(LeitorDeTags& leitor, EntidadeDXF& e, Grupo grupo) {
  TagDXF t;
  while (leitor.proximo(t)) {
    if (t.codigo == 0) {
      leitor.devolver();
      return;
    }
    // The shared groups are tried first, so the handlers of the kinds never see codes 8, 67, 210,
    // 220 or 230.
    if (!grupo_comum(e, t, leitor.linha())) grupo(e, t, leitor.linha());
  }
}

// The VERTEX entities of a POLYLINE, or the ATTRIB entities of an INSERT, up to SEQEND.
void ler_seguintes(LeitorDeTags& leitor, EntidadeDXF* dono, std::string_view filho) {
  TagDXF t;
  EntidadeDXF vertice;
  while (leitor.proximo(t)) {
    if (t.codigo != 0) continue;
    const std::string tipo = maiusculas_ascii(t.valor);
    if (tipo == "SEQEND") {
      // SEQEND has groups of its own; they go to the scratch record and are dropped, leaving the
      // reader at the next code 0.
      ler_grupos(leitor, vertice, [](EntidadeDXF&, const TagDXF&, std::size_t) {});
      return;
    }
    if (tipo != filho) {
      leitor.devolver();  // a writer that left SEQEND out
      return;
    }
    limpar(vertice, tipo);
    ler_grupos(leitor, vertice, grupo_simples);
    // A null `dono` means the children are read just to get past them, as with ATTRIB.
    if (dono) dono->vertices.push_back({vertice.p10, vertice.v42, static_cast<int>(vertice.v70)});
  }
}

// The entity whose "0" line was just read, with what belongs to it.
void ler_entidade(LeitorDeTags& leitor, std::string tipo, EntidadeDXF& e) {
  limpar(e, std::move(tipo));
  if (e.tipo == "LWPOLYLINE")
    ler_grupos(leitor, e, grupo_da_polilinha_leve);
  else if (e.tipo == "SPLINE")
    ler_grupos(leitor, e, grupo_da_spline);
  else
    ler_grupos(leitor, e, grupo_simples);
  if (e.tipo == "POLYLINE") ler_seguintes(leitor, &e, "VERTEX");
  // Attributes of a block reference: texts of the reference, not entities of their own.
  if (e.tipo == "INSERT") {
    // Looks one tag ahead and hands it back before deciding, so the entity after an INSERT without
    // attributes is not lost and ler_seguintes meets the first ATTRIB itself.
    TagDXF t;
    if (leitor.proximo(t)) {
      leitor.devolver();
      if (eh(t, "ATTRIB")) ler_seguintes(leitor, nullptr, "ATTRIB");
    }
  }
}

// Calls `cada` with each entity up to the 0 line named `fim`, which is consumed.
template <class Cada>
void ler_ate(LeitorDeTags& leitor, std::string_view fim, Cada cada) {
  TagDXF t;
  // `cada` receives this same record each time, so a callback that keeps an entity must copy it,
  // as ler_blocos does.
  EntidadeDXF e;
  while (leitor.proximo(t)) {
    if (t.codigo != 0) continue;
    std::string tipo = maiusculas_ascii(t.valor);
    if (tipo == fim) return;
    ler_entidade(leitor, std::move(tipo), e);
    cada(e);
  }
}

std::optional<std::string> ler_cabecalho(LeitorDeTags& leitor) {
  std::optional<std::string> insunits;
  TagDXF t;
  while (leitor.proximo(t)) {
    if (eh(t, "ENDSEC")) break;
    if (t.codigo != 9 || sem_brancos(t.valor) != "$INSUNITS") continue;
    if (!leitor.proximo(t)) break;
    // A code 0 or 9 here means the variable came without a value; the tag goes back so the loop
    // can recognise ENDSEC or the next variable.
    if (t.codigo == 0 || t.codigo == 9) {
      leitor.devolver();
      continue;
    }
    insunits = std::string(sem_brancos(t.valor));
  }
  return insunits;
}

void ler_blocos(LeitorDeTags& leitor, DocumentoDXF& doc) {
  TagDXF t;
  while (leitor.proximo(t)) {
    if (eh(t, "ENDSEC")) return;
    if (!eh(t, "BLOCK")) continue;
    EntidadeDXF cabeca;
    ler_entidade(leitor, "BLOCK", cabeca);
    auto bloco = std::make_shared<BlocoDXF>();
    bloco->nome = cabeca.nome;
    bloco->base = cabeca.p10;
    // Tests one bit of the flags: 70=6 (4+2) is external, 70=2 is not.
    bloco->externo = (cabeca.v70 & 4) != 0;
    ler_ate(leitor, "ENDBLK", [&](EntidadeDXF& e) { bloco->entidades.push_back(e); });
    // The first definition of a name holds, as CAD programs read it.
    doc.blocos.emplace(maiusculas(bloco->nome), std::move(bloco));
  }
}

}  // namespace

// The name is upper-cased as it was on insertion, so "Porta" finds "PORTA". The map keeps
// ownership: the pointer is good while the document lives, and null when the name is undefined.
const BlocoDXF* DocumentoDXF::bloco(const std::string& nome) const {
  auto it = blocos.find(maiusculas(nome));
  return it == blocos.end() ? nullptr : it->second.get();
}

DocumentoDXF ler_documento_dxf(LeitorDeTags& leitor) {
  const std::vector<SecaoDXF> secoes = mapear_secoes(leitor);
  DocumentoDXF doc;
  for (const auto& s : secoes) {
    const std::string nome = maiusculas_ascii(s.nome);
    if (nome == "HEADER") {
      leitor.ir_para(s.inicio);
      doc.insunits = ler_cabecalho(leitor);
    } else if (nome == "BLOCKS") {
      leitor.ir_para(s.inicio);
      ler_blocos(leitor, doc);
    } else if (nome == "ENTITIES" && !doc.entidades) {
      // Just the position is kept, so model space is never held in memory as a whole; the first
      // ENTITIES section wins.
      doc.entidades = s.inicio;
    }
  }
  return doc;
}

void percorrer_entidades(LeitorDeTags& leitor, const DocumentoDXF& documento,
                         const std::function<void(EntidadeDXF&)>& cada) {
  // A drawing without an ENTITIES section yields no entities rather than an error.
  if (!documento.entidades) return;
  leitor.ir_para(*documento.entidades);
  ler_ate(leitor, "ENDSEC", [&](EntidadeDXF& e) {
    if (!e.espaco_papel) cada(e);
  });
}

}  // namespace ravelin
