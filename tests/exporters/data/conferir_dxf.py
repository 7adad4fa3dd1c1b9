"""Reads a DXF with ezdxf and prints, as JSON, what the export tests compare: the audit's
errors and fixes, the header units, the layers, the model-space entities and, for every
INSERT, the entities it places (its virtual entities)."""
import json
import sys

import ezdxf


def pontos(e):
    t = e.dxftype()
    if t == "LWPOLYLINE":
        return [list(p) for p in e.get_points("xy")]
    if t == "LINE":
        return [[e.dxf.start.x, e.dxf.start.y], [e.dxf.end.x, e.dxf.end.y]]
    if t in ("TEXT", "INSERT"):
        return [[e.dxf.insert.x, e.dxf.insert.y]]
    return []


def entidade(e):
    d = {"tipo": e.dxftype(), "camada": e.dxf.layer, "pontos": pontos(e), "tipo_de_linha": e.dxf.get("linetype", "")}
    if e.dxftype() == "TEXT":
        d["texto"] = e.plain_text()
        d["bruto"] = e.dxf.text
        d["altura"] = e.dxf.height
    if e.dxftype() == "LWPOLYLINE":
        d["fechada"] = e.closed
    if e.dxftype() == "INSERT":
        d["bloco"] = e.dxf.name
        d["rotacao"] = e.dxf.get("rotation", 0.0)
        d["virtuais"] = [entidade(v) for v in e.virtual_entities()]
    return d


doc = ezdxf.readfile(sys.argv[1])
saida = {
    "versao": doc.dxfversion,
    "insunits": doc.header.get("$INSUNITS"),
    "measurement": doc.header.get("$MEASUREMENT"),
    "camadas": [{"nome": c.dxf.name, "cor": c.dxf.color, "descricao": c.description} for c in doc.layers],
    "tipos_de_linha": [t.dxf.name for t in doc.linetypes],
    "blocos": [b.name for b in doc.blocks if not b.name.startswith("*")],
    "entidades": [entidade(e) for e in doc.modelspace()],
}
auditoria = doc.audit()
saida["erros"] = [str(e.message) for e in auditoria.errors]
saida["correcoes"] = [str(f.message) for f in auditoria.fixes]
print(json.dumps(saida, ensure_ascii=False))
